#pragma once
// A story level built in code: input manager, touch plane, guide points whose goal is a
// position, a guide stage watching a position provider, and the stage after it. Touches are
// scripted at screen pixels and go through the input system, the main camera's ray and the plane.

#include <gtest/gtest.h>

#include <memory>

#include "camera/CameraMultiTarget.h"
#include "guides/PositionGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/tween/TweenManager.h"
#include "progress/PositionProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"
#include "story/GuideCutScene.h"

namespace guidescenario {

using namespace platform;
using namespace game;

class GuideStageFixture : public ::testing::Test {
 protected:
  static constexpr float FRAME = 1.0f / 60.0f;

  GuideStageFixture() {
    engine.logger().setKeepHistory(true);
    engine.setService<Screen>(&screen);
    auto owned = std::make_unique<ScriptedInputBackend>(glm::ivec2(screen.width, screen.height));
    backend = owned.get();
    input = std::make_unique<InputSystem>(engine, std::move(owned));
    engine.addSystem(input.get());

    SceneObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0.0f, 0.0f, -10.0f});
    camera = cam->addComponent<Camera>();
  }
  ~GuideStageFixture() override { engine.removeSystem(input.get()); }

  // Builds the level inactive, then activates it so every creation step sees the whole tree.
  void buildLevel(int guideCount = 1) {
    levelObject = engine.createObject("Level");
    levelObject->setActive(false);
    level = levelObject->addComponent<BlendShapeLevel>();
    inputManager = engine.createObject("Input", levelObject)->addComponent<InputManager>();
    SceneObject* planeObject = engine.createObject("Touch Plane", levelObject);
    plane = planeObject->addComponent<TouchPlane>();
    for (int i = 0; i < guideCount; ++i) {
      SceneObject* g = engine.createObject("Guide " + std::to_string(i), planeObject);
      SceneObject* control = engine.createObject("Control", g);
      control->transform().setPosition({-1.0f + 1.5f * static_cast<float>(i), -1.0f, 0.0f});
      auto* point = g->addComponent<PositionGuidePoint>();
      point->controlPoint.reset(&control->transform());
      point->goalPosition = control->transform().position() + vec3(2.0f, 2.0f, 0.0f);
      guides.push_back(point);
    }
    SceneObject* stageObject = engine.createObject("Stage 1", levelObject);
    stage = stageObject->addComponent<GuideCutScene>();
    provider = engine.createObject("Goal", stageObject)->addComponent<PositionProgressProvider>();
    provider->movedObject = guides[0]->controlPoint;
    provider->targetPosition = guides[0]->goalPosition;
    stage->progressProvider.reset(provider);
    SceneObject* nextObject = engine.createObject("Stage 2", levelObject);
    nextObject->setActive(false);
    next = nextObject->addComponent<CutScene>();
    stage->next.reset(next);
    levelObject->setActive(true);
  }

  vec2 pixel(vec3 world) const { return vec2(camera->worldToScreenPoint(world)); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(FRAME);
  }
  float now() const { return static_cast<float>(engine.time().time); }

  // Presses on `from` and drags to `to` in `events` moves, one per frame; the finger stays down.
  void dragTo(vec3 from, vec3 to, int events) {
    backend->press(pixel(from));
    step();
    for (int i = 1; i <= events; ++i) {
      backend->move(pixel(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(events))));
      step();
    }
  }
  // Frames stepped until the stage's object goes inactive (or the limit).
  int framesUntilAdvanced(int limit) {
    for (int i = 1; i <= limit; ++i) {
      step();
      if (!stage->sceneObject().activeSelf()) return i;
    }
    return -1;
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  Screen screen;
  ScriptedInputBackend* backend = nullptr;
  std::unique_ptr<InputSystem> input;
  TweenManager tweens{engine};
  Camera* camera = nullptr;
  SceneObject* levelObject = nullptr;
  BlendShapeLevel* level = nullptr;
  InputManager* inputManager = nullptr;
  TouchPlane* plane = nullptr;
  std::vector<PositionGuidePoint*> guides;
  GuideCutScene* stage = nullptr;
  PositionProgressProvider* provider = nullptr;
  CutScene* next = nullptr;
};

}  // namespace guidescenario
