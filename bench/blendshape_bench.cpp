// A frame of a blend-shape stage on the null renderer (target: 0.2 ms): the generated mannequin
// with eight guide lines on eight shapes, every control point moving as if dragged, so every
// line writes weights and the mesh is morphed and skinned again each frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "authoring/CharacterGenerator.h"
#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/tween/TweenManager.h"
#include "progress/blendshape/BlendShapeProgress.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"

using namespace platform;
using namespace game;

static void BM_BlendShapeFrameEightLinesDragged(benchmark::State& state) {
  Engine engine(EngineConfig{.consoleLog = false});
  Screen screen;
  engine.setService<Screen>(&screen);
  TweenManager tweens(engine);
  NullRenderDevice device({1080, 1920});
  RenderSystem render(engine, device);
  engine.addSystem(&render);

  // The camera looks level along z from two units in front of the point (0, 1.5, 0); the guides
  // built below stand around that height, from y = 1.0 to y = 1.7.
  SceneObject* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0.0f, 1.5f, 2.0f});
  cam->transform().lookAt({0.0f, 1.5f, 0.0f});
  cam->addComponent<Camera>();

  auto asset = std::make_shared<MeshAsset>();
  const ModelData model = makeMannequin(MannequinStyle{});
  asset->mesh = model.meshes.at(0);
  asset->materials = model.materials;

  SceneObject* levelObject = engine.createObject("Level");
  // The level is built switched off and turned on only once the whole tree is wired, so no
  // component in it goes live while its references and shape names are still missing.
  levelObject->setActive(false);
  levelObject->addComponent<BlendShapeLevel>();
  engine.createObject("Input", levelObject)->addComponent<InputManager>();
  auto* body = engine.createObject("Body", levelObject)->addComponent<SkinnedMeshRenderer>();
  body->setSharedMesh(asset);
  SceneObject* planeObject = engine.createObject("Touch Plane", levelObject);
  planeObject->addComponent<TouchPlane>();
  SceneObject* stageObject = engine.createObject("Stage", levelObject);
  auto* stage = stageObject->addComponent<GuideCutScene>();
  auto* provider =
      engine.createObject("Goal", stageObject)->addComponent<BlendShapeProgressProvider>();
  stage->progressProvider.reset(provider);

  const char* shapes[8] = {"smile",      "mouthOpen", "browUp", "eyesWide",
                           "cheeksPuff", "tongueOut", "hairUp", "belly"};
  std::vector<Transform*> controls;
  for (int i = 0; i < 8; ++i) {
    // Shapes are found by name, and a name the mesh lacks is passed over in silence. The starting
    // weight is 80.
    for (int k = 0; k < body->blendShapeCount(); ++k) {
      if (body->getBlendShapeName(k) == shapes[i]) body->setBlendShapeWeight(k, 80.0f);
    }
    SceneObject* g = engine.createObject(shapes[i], planeObject);
    // The guides rise in steps of 0.1, so i = 7 stands at y = 1.7, and none shares its place with
    // another.
    g->transform().setPosition({0.3f, 1.0f + 0.1f * float(i), 0.0f});
    SceneObject* control = engine.createObject("Control", g);
    auto* point = g->addComponent<BlendShapeGuidePoint>();
    point->controlPoint.reset(&control->transform());
    SceneObject* lineObject = engine.createObject("Line", g);
    // The stroke is one unit long in its own space, so this scale makes it 0.3 wide: it runs 0.15
    // to each side of the guide object, the same reach as the control point's swing in the timed
    // loop.
    lineObject->transform().setLocalScale({0.3f, 1.0f, 1.0f});
    auto* stroke = lineObject->addComponent<LineRenderer>();
    stroke->useWorldSpace = false;
    stroke->positions = {vec3(-0.5f, 0.0f, 0.0f), vec3(0.5f, 0.0f, 0.0f)};
    auto* line = lineObject->addComponent<BlendShapeGuideLine>();
    line->skinnedMeshRenderer.reset(body);
    line->positionBlendShapeName = shapes[i];
    provider->points.emplace_back(point);
    controls.push_back(&control->transform());
  }
  levelObject->setActive(true);
  // Five untimed frames take the start-up work out of the measurement.
  for (int i = 0; i < 5; ++i) engine.step(1.0f / 60.0f);

  int frame = 0;
  // Read after those frames, so that the skins they caused do not count in the ratio at the end.
  const uint64_t skinnedBefore = body->skinnedVersion();
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < controls.size(); ++i) {
      // Each control starts i radians further along the sine, so the eight are spread over the
      // swing and do not all slow down at its ends together. A full swing takes about 126 frames,
      // 2π / 0.05.
      const float x = 0.15f * std::sin(0.05f * float(frame) + float(i));
      controls[i]->setLocalPosition({x, 0.0f, 0.0f});
    }
    engine.step(1.0f / 60.0f);
    benchmark::DoNotOptimize(provider->getProgress());
  }
  state.counters["vertices"] = double(asset->mesh.vertexCount());
  // Every frame must have morphed and skinned the mesh again (the renderer asked for it).
  state.counters["skins/frame"] = double(body->skinnedVersion() - skinnedBefore) / double(frame);
}
BENCHMARK(BM_BlendShapeFrameEightLinesDragged)->Unit(benchmark::kMicrosecond);
