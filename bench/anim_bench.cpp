#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "authoring/CharacterGenerator.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/MorphSkin.h"

namespace {

using namespace platform;

// A 10,000-vertex skinned mesh: two to four influences per vertex over 23 joints, `shapes` face-
// sized blend shapes of 1,500 vertices each (overlapping once they outnumber the vertices).
MeshData benchMesh(int shapes) {
  MeshData m;
  const size_t n = 10000;
  const size_t joints = 23;
  for (size_t i = 0; i < n; ++i) {
    const float f = float(i);
    m.positions.emplace_back(std::sin(f), f * 0.0002f, std::cos(f));
    m.normals.emplace_back(glm::normalize(glm::vec3(std::sin(f), 0.1f, std::cos(f))));
    const uint16_t j = uint16_t(i % joints);
    m.skin.joints.emplace_back(j, uint16_t((j + 1) % joints), uint16_t((j + 2) % joints),
                               uint16_t((j + 3) % joints));
    switch (i % 3) {
      case 0:
        m.skin.weights.emplace_back(0.6f, 0.4f, 0.0f, 0.0f);
        break;
      case 1:
        m.skin.weights.emplace_back(0.5f, 0.3f, 0.2f, 0.0f);
        break;
      default:
        m.skin.weights.emplace_back(0.4f, 0.3f, 0.2f, 0.1f);
        break;
    }
  }
  for (size_t j = 0; j < joints; ++j) {
    m.skin.jointNames.push_back("j" + std::to_string(j));
    m.skin.inverseBindMatrices.push_back(
        glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.1f * float(j), 0)));
  }
  for (int s = 0; s < shapes; ++s) {
    BlendShape b;
    b.name = "shape" + std::to_string(s);
    const uint32_t first = uint32_t(s) * 1500 % uint32_t(n - 1500);
    for (uint32_t v = 0; v < 1500; ++v) {
      b.vertices.push_back(first + v);
      b.deltaPositions.emplace_back(0.01f, 0.02f, 0.0f);
      b.deltaNormals.emplace_back(0.0f, 0.01f, 0.0f);
    }
    m.blendShapes.push_back(std::move(b));
  }
  return m;
}

// Arg: active shapes (three for a face stage, eight for a busy one; target 100 us).
void BM_MorphAndSkin10k(benchmark::State& state) {
  const MeshData mesh = benchMesh(int(state.range(0)));
  std::vector<glm::mat4> matrices;
  for (size_t j = 0; j < mesh.skin.jointNames.size(); ++j) {
    matrices.push_back(
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.01f * float(j), 0, 0)),
                    0.05f * float(j), glm::vec3(0, 0, 1)));
  }
  std::vector<float> weights;
  for (int s = 0; s < int(state.range(0)); ++s) weights.push_back(40.0f + 20.0f * float(s % 4));
  SkinnedVertices out;
  morphAndSkin(mesh, weights, matrices, out);
  for (auto _ : state) {
    morphAndSkin(mesh, weights, matrices, out);
    benchmark::DoNotOptimize(out.positions.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(mesh.vertexCount()));
}
BENCHMARK(BM_MorphAndSkin10k)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

// The bundled controller over the generated mannequin's clips, mid-way through a fade from
// dance to wave: two clips of the full rig sampled and blended per step.
void BM_AnimatorCrossFadeEvaluate(benchmark::State& state) {
  const ModelData model = makeMannequin(MannequinStyle{});
  auto controller = std::make_shared<AnimatorController>(
      AnimatorController::fromJson(mannequinControllerJson("mannequin.glb"), "mannequin.json"));
  controller->bindClips(model.clips);
  AnimatorPlayback playback;
  playback.setController(controller);
  std::vector<BoneTRS> pose(playback.boneNames().size());
  playback.play(controller->findState("dance"), 0.3f);
  playback.crossFade(controller->findState("wave"), 1000.0f, 0.0f, 0.5f);  // stays mid-fade
  for (auto _ : state) {
    playback.advance(1.0f / 60.0f);
    playback.evaluate(pose);
    benchmark::DoNotOptimize(pose.data());
  }
}
BENCHMARK(BM_AnimatorCrossFadeEvaluate)->Unit(benchmark::kMicrosecond);

}  // namespace
