// Closest-point query on a vertex path of about 1,000 vertices (target: at most 5 us).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/path/VertexPath.h"

namespace {

platform::VertexPath makePath(int wantedVertices) {
  // A closed loop turning through 360 degrees: the angle error sets the vertex count.
  const glm::vec3 anchors[] = {{10, 0, 0}, {0, 1, 10}, {-10, 0, 0}, {0, -1, -10}};
  const platform::BezierPath bezier(anchors, true);
  // Subdivision by halves lands between angle steps: tighten until the count is reached.
  float angle = 720.0f / static_cast<float>(wantedVertices);
  for (;;) {
    platform::VertexPath p(bezier, glm::mat4(1.0f), {angle, 0.0f});
    if (p.numPoints() >= static_cast<size_t>(wantedVertices) || angle < 0.02f) return p;
    angle *= 0.97f;
  }
}

void BM_ClosestPoint(benchmark::State& state) {
  const platform::VertexPath path = makePath(static_cast<int>(state.range(0)));
  std::vector<glm::vec3> queries;
  for (int i = 0; i < 64; ++i) {
    const float a = 0.37f * static_cast<float>(i);
    queries.push_back({12.0f * std::cos(a), 0.5f * std::sin(3.0f * a), 9.0f * std::sin(a)});
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.closestPointOnPath(queries[i++ & 63]));
  }
  state.counters["vertices"] = static_cast<double>(path.numPoints());
}
BENCHMARK(BM_ClosestPoint)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PointAtDistance(benchmark::State& state) {
  const platform::VertexPath path = makePath(1000);
  float d = 0.0f;
  for (auto _ : state) {
    d += 0.731f;
    benchmark::DoNotOptimize(path.pointAtDistance(d, platform::EndOfPathInstruction::Loop));
  }
}
BENCHMARK(BM_PointAtDistance);

void BM_SampleBezier(benchmark::State& state) {
  const glm::vec3 anchors[] = {{10, 0, 0}, {0, 1, 10}, {-10, 0, 0}, {0, -1, -10}};
  const platform::BezierPath bezier(anchors, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::VertexPath(bezier, glm::mat4(1.0f), {0.3f, 0.0f}).length());
  }
}
BENCHMARK(BM_SampleBezier)->Unit(benchmark::kMicrosecond);

}  // namespace
