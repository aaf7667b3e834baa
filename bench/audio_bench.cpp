// Main-thread cost of 32 overlapping sound effects (target: at most 0.05 ms a frame on the
// null device). Each frame starts all 32 again through the audio manager, the worst case, and
// runs the audio system's end-of-frame update; a second case only keeps 32 going.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"

namespace {

constexpr int SOUNDS = 32;

struct Rig {
  platform::Engine engine;
  std::unique_ptr<platform::AudioSystem> audio;
  game::AudioManager* manager = nullptr;
  std::vector<std::string> names;

  explicit Rig(platform::AudioOutput output) {
    engine.logger().setConsoleOutput(false);
    audio = std::make_unique<platform::AudioSystem>(engine, output);
    platform::SceneObject* o = engine.createObject("AudioManager");
    o->setActive(false);
    manager = o->addComponent<game::AudioManager>();
    for (int i = 0; i < SOUNDS; ++i) {
      game::SoundModel s;
      s.name = "Effect" + std::to_string(i);
      // Half a second of a quiet tone, a typical effect.
      std::vector<int16_t> samples(22050);
      for (size_t k = 0; k < samples.size(); ++k) samples[k] = int16_t((k % 100) * 10);
      s.clip = platform::AudioClip::fromSamples(std::move(samples), 1, 44100);
      names.push_back(s.name);
      manager->sounds.push_back(std::move(s));
    }
    o->setActive(true);
    for (const auto& n : names) manager->play(n);
  }
};

platform::AudioOutput outputOf(const benchmark::State& state) {
  if (state.range(0) == 0) return platform::AudioOutput::Silent;
  // OpenAL Soft's null driver: real device calls, nothing reaches a speaker.
  setenv("ALSOFT_DRIVERS", "null", 1);
  return platform::AudioOutput::Device;
}

void BM_Start32Effects(benchmark::State& state) {
  Rig rig(outputOf(state));
  for (auto _ : state) {
    for (const auto& n : rig.names) rig.manager->play(n);
    rig.audio->onEndOfFrame();
  }
  state.SetLabel(rig.audio->backend().deviceName());
}
BENCHMARK(BM_Start32Effects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Keep32EffectsPlaying(benchmark::State& state) {
  Rig rig(outputOf(state));
  for (auto _ : state) rig.audio->onEndOfFrame();
  state.SetLabel(rig.audio->backend().deviceName());
}
BENCHMARK(BM_Keep32EffectsPlaying)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
