// A frame of a story level with 20 guide points, each under its own touch plane with its own
// provider, one of them dragged through scripted touches.
#include <benchmark/benchmark.h>

#include <memory>

#include "guides/PositionGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "progress/AndProgressProvider.h"
#include "progress/PositionProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"

using namespace platform;
using namespace game;

// Builds the level by hand, presses the first point's control and then times one touch move plus
// one engine step per iteration. Setup, settling frames and the press stay outside the timed loop.
static void BM_FrameWith20GuidePointsOneDragged(benchmark::State& state) {
  Engine engine(EngineConfig{.consoleLog = false});
  Screen screen;
  engine.setService<Screen>(&screen);
  auto owned = std::make_unique<ScriptedInputBackend>(glm::ivec2(screen.width, screen.height));
  // The input system takes ownership of the backend, so this raw pointer is kept to feed it
  // touches later.
  ScriptedInputBackend* backend = owned.get();
  InputSystem input(engine, std::move(owned));
  engine.addSystem(&input);

  SceneObject* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0.0f, 0.0f, -10.0f});
  Camera* camera = cam->addComponent<Camera>();

  SceneObject* levelObject = engine.createObject("Level");
  // The level stays inactive until every point, provider and reference below is wired, so its
  // components first become active with complete data.
  levelObject->setActive(false);
  levelObject->addComponent<BlendShapeLevel>();
  engine.createObject("Input", levelObject)->addComponent<InputManager>();
  SceneObject* stageObject = engine.createObject("Stage", levelObject);
  auto* stage = stageObject->addComponent<GuideCutScene>();
  SceneObject* goals = engine.createObject("Goals", stageObject);
  auto* all = goals->addComponent<AndProgressProvider>();
  stage->progressProvider.reset(all);
  std::vector<PositionGuidePoint*> points;
  for (int i = 0; i < 20; ++i) {
    SceneObject* planeObject = engine.createObject("Touch Plane", levelObject);
    // Planes sit 0.01 apart in depth, from z 0 for the first to 0.19 for the last, so no two
    // coincide.
    planeObject->transform().setPosition({0.0f, 0.0f, 0.01f * static_cast<float>(i)});
    planeObject->addComponent<TouchPlane>();
    SceneObject* g = engine.createObject("Guide", planeObject);
    SceneObject* control = engine.createObject("Control", g);
    // Controls form a row from x -2.0 to 1.8, in steps of 0.2, at y -1.
    control->transform().setPosition({-2.0f + 0.2f * static_cast<float>(i), -1.0f, 0.0f});
    auto* point = g->addComponent<PositionGuidePoint>();
    point->controlPoint.reset(&control->transform());
    point->goalPosition = control->transform().position() + vec3(0.0f, 3.0f, 0.0f);
    points.push_back(point);
    auto* provider = engine.createObject("Goal", goals)->addComponent<PositionProgressProvider>();
    provider->movedObject.reset(&control->transform());
    // The provider watches the same control and the same target as its guide point, 3 units above
    // the start.
    provider->targetPosition = point->goalPosition;
  }
  levelObject->setActive(true);
  for (int i = 0; i < 5; ++i) engine.step(1.0f / 60.0f);

  const vec3 from = points[0]->controlPoint->position();
  backend->press(vec2(camera->worldToScreenPoint(from)));
  // The press gets a frame of its own, so the drag is under way before the first timed move.
  engine.step(1.0f / 60.0f);
  int frame = 0;
  for (auto _ : state) {
    // Back and forth so the stage never reaches its goal.
    const float t = static_cast<float>(frame++ % 60) / 60.0f;
    // A triangle wave over 60 frames: frame 15 gives t 0.25 and y 0.2, frame 30 peaks at 0.4,
    // frame 45 is back at 0.2. The goal is 3 units up, far out of range.
    const float y = (t < 0.5f ? t : 1.0f - t) * 0.8f;
    backend->move(vec2(camera->worldToScreenPoint(from + vec3(0.0f, y, 0.0f))));
    engine.step(1.0f / 60.0f);
    benchmark::DoNotOptimize(all->getProgress());
  }
  // Locals are destroyed in reverse order, so input goes before engine; unregistering it first
  // keeps the engine from holding a dangling pointer.
  engine.removeSystem(&input);
}
BENCHMARK(BM_FrameWith20GuidePointsOneDragged);

// The same frame with nothing of the game in the scene: the engine's own cost, to subtract.
static void BM_EmptyFrame(benchmark::State& state) {
  Engine engine(EngineConfig{.consoleLog = false});
  Screen screen;
  engine.setService<Screen>(&screen);
  InputSystem input(engine, std::make_unique<ScriptedInputBackend>(glm::ivec2(1080, 1920)));
  engine.addSystem(&input);
  SceneObject* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  for (auto _ : state) engine.step(1.0f / 60.0f);
  engine.removeSystem(&input);
}
BENCHMARK(BM_EmptyFrame);
