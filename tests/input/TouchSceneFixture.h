/*
 * Wires a whole scene in the fixture's constructor, so that SetUp in a derived class can already
 * use it, and adds a recorder for touch plane announcements. The gesture helpers map a world point
 * through the camera to a pixel and queue it on the scripted backend; a later step() lets the
 * engine act on it.
 */
#pragma once
// A level with an input manager, a main camera ten units in front of the origin looking along +z
// and a touch plane through the origin, driven by scripted touches at screen pixels.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Level.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace touchtest {

using namespace platform;
using namespace game;

class TouchSceneFixture : public ::testing::Test {
 protected:
  TouchSceneFixture() {
    engine.logger().setKeepHistory(true);
    engine.setService<Screen>(&screen);
    auto backendOwned =
        std::make_unique<ScriptedInputBackend>(glm::ivec2(screen.width, screen.height));
    // Kept as a plain pointer because ownership moves into the input system on the next line; it
    // is valid as long as that system lives.
    backend = backendOwned.get();
    input = std::make_unique<InputSystem>(engine, std::move(backendOwned));
    engine.addSystem(input.get());

    SceneObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0.0f, 0.0f, -10.0f});
    camera = cam->addComponent<Camera>();

    levelObject = engine.createObject("Level");
    level = levelObject->addComponent<Level>();
    inputManager = engine.createObject("Input", levelObject)->addComponent<InputManager>();
    planeObject = engine.createObject("Touch Plane", levelObject);
    plane = planeObject->addComponent<TouchPlane>();
  }

  // The engine was given only a plain pointer to the input system, and input is destroyed before
  // engine, so it has to be taken out first.
  ~TouchSceneFixture() override { engine.removeSystem(input.get()); }

  // The pixel where a world point on the plane shows.
  vec2 pixel(vec3 world) const { return vec2(camera->worldToScreenPoint(world)); }

  void step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine.step(dt);
  }

  void press(vec3 world, int finger = 0) { backend->press(pixel(world), finger); }
  void moveTo(vec3 world, int finger = 0) { backend->move(pixel(world), finger); }
  void release(vec3 world, int finger = 0) { backend->release(pixel(world), finger); }

  // Declared first and therefore destroyed last, after the input system that was built with a
  // reference to it.
  Engine engine{EngineConfig{.consoleLog = false}};
  Screen screen;
  ScriptedInputBackend* backend = nullptr;
  std::unique_ptr<InputSystem> input;
  Camera* camera = nullptr;
  SceneObject* levelObject = nullptr;
  Level* level = nullptr;
  InputManager* inputManager = nullptr;
  SceneObject* planeObject = nullptr;
  TouchPlane* plane = nullptr;
};

// Records what a touch plane announces.
struct PlaneRecorder {
  struct Move {
    vec3 position, delta;
  };
  std::vector<std::pair<vec3, bool>> toggles;
  std::vector<Move> moves;
  // The callbacks capture this recorder's address, so it must stay in place for as long as the
  // plane may announce. Call it before the gesture to be recorded.
  void attach(TouchPlane& p) {
    p.toggleListeners().add(this, 1,
                            [this](vec3 pos, bool down) { toggles.emplace_back(pos, down); });
    p.movementListeners().add(this, 2, [this](vec3 pos, vec3 d) { moves.push_back({pos, d}); });
  }
};

}  // namespace touchtest
