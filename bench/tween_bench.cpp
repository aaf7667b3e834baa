// One frame's advance of many active float tweens (target: 10,000 in at most 0.5 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/TweenManager.h"

namespace {

// The last argument to each tween grows with i, from 1.0 for the first to 10.999 for number 9,999,
// so the tweens do not all reach their ends on the same frame.
void BM_AdvanceFloatTweens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::TweenManager tweens;
  // Sized once and never grown: the lambdas below keep raw pointers into this storage, and a
  // reallocation would leave them dangling.
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    // Endless yoyo loops keep every tween active however long the benchmark runs.
    tweens.to<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.001f * i)
        .setLoops(-1, platform::LoopType::Yoyo);
  }
  for (auto _ : state) {
    // A fixed 1/60 step, rather than measured time, gives every iteration the same advance on any
    // machine.
    tweens.update(platform::UpdateType::Normal, 1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AdvanceSequences(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::TweenManager tweens;
  // Two floats per sequence: number 3 animates elements 6 and 7. An argument of 1,000 therefore
  // drives 2,000 tweens inside 1,000 timelines.
  std::vector<float> values(static_cast<size_t>(count) * 2, 0.0f);
  for (int i = 0; i < count; ++i) {
    float* a = &values[static_cast<size_t>(i) * 2];
    float* b = a + 1;
    platform::Timeline s = tweens.sequence();
    s.append(tweens.to<float>([a] { return *a; }, [a](float x) { *a = x; }, 1.0f, 0.5f))
        .join(tweens.to<float>([b] { return *b; }, [b](float x) { *b = x; }, 1.0f, 0.7f))
        .appendInterval(0.2f)
        .setLoops(-1, platform::LoopType::Yoyo);
  }
  for (auto _ : state) {
    tweens.update(platform::UpdateType::Normal, 1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_AdvanceSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
