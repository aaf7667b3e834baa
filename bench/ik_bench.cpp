#include <benchmark/benchmark.h>

#include "BipedTestRig.h"
#include "platform/ik/BipedIKSolver.h"

namespace {

using platform::BipedBone;
using platform::IKEffectorType;

// Hands and feet active, as in a typical posing stage: both feet pinned, one hand dragged within
// reach, the other hand beyond it so the pull and reach paths run too.
void BM_FullBodyIKSolve(benchmark::State& state) {
  const platform::BipedPose animated =
      iktest::makeBipedPose(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)), glm::vec3(1, 0, 2));
  const platform::BipedRig rig = iktest::makeBipedRig();
  platform::BipedIKGoals goals;
  auto set = [&](IKEffectorType t, glm::vec3 offset) {
    auto& e = goals.effectors[static_cast<int>(t)];
    e.position = animated.position(platform::bipedEffectorBone(t)) + offset;
    e.rotation = glm::angleAxis(0.4f, glm::vec3(1, 0, 0));
    e.positionWeight = 1.0f;
    e.rotationWeight = 1.0f;
  };
  set(IKEffectorType::LeftHand, {0.3f, 0.2f, 0.2f});
  set(IKEffectorType::RightHand, {1.0f, 0.5f, 0.0f});
  set(IKEffectorType::LeftFoot, {0, 0, 0});
  set(IKEffectorType::RightFoot, {0, 0.1f, 0.2f});
  int frame = 0;
  for (auto _ : state) {
    platform::BipedPose pose = animated;
    // Keep the inputs changing slightly so nothing is folded away.
    goals.effectors[static_cast<int>(IKEffectorType::LeftHand)].position.y +=
        (frame++ & 1) ? 0.001f : -0.001f;
    platform::BipedIKSolver::solve(rig, goals, pose);
    benchmark::DoNotOptimize(pose);
  }
}
BENCHMARK(BM_FullBodyIKSolve);

}  // namespace
