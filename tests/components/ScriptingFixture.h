/*
 * Supplies the engine that component tests run against and steps it by hand in ticks of FRAME. A
 * test creates plain objects or configured components, activates the latter, then advances time
 * and inspects transforms or the log history.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Preferences.h"
#include "platform/tween/TweenManager.h"

namespace scripting_test {

constexpr float FRAME = 0.1f;

// An engine with tweens and an in-memory store; components are configured on an inactive object
// and enabled by activating it.
class ScriptingFixture : public ::testing::Test {
 protected:
  ScriptingFixture() {
    // Members are built before this body runs, so prefs is ready when its address is registered.
    // The kept history is what errorCount() and lastError() read back.
    engine.setService<platform::Preferences>(&prefs);
    engine.logger().setKeepHistory(true);
  }
  template <class T>
  T* add(const std::function<void(T&)>& configure = {}, platform::SceneObject* parent = nullptr) {
    platform::SceneObject* o = engine.createObject(T::TYPE_NAME, parent);
    o->setActive(false);
    T* c = o->addComponent<T>();
    if (configure) configure(*c);
    return c;
  }
  static void enable(platform::Component* c) { c->sceneObject().setActive(true); }
  platform::Transform* object(const std::string& name, platform::vec3 position = {}) {
    platform::Transform* t = &engine.createObject(name)->transform();
    t->setPosition(position);
    return t;
  }
  void run(float seconds) {
    // The tolerance absorbs rounding in the summed float, so a total landing just under the goal
    // adds no extra step: run(1.0f) makes ten.
    for (float t = 0.0f; t < seconds - 1e-4f; t += FRAME) engine.step(FRAME);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(FRAME);
  }
  int errorCount() {
    int n = 0;
    for (const auto& e : engine.logger().history()) n += e.type == platform::LogType::Error;
    return n;
  }
  std::string lastError() {
    // Later errors overwrite earlier ones; without an error the result stays empty.
    std::string s;
    for (const auto& e : engine.logger().history()) {
      if (e.type == platform::LogType::Error) s = e.message;
    }
    return s;
  }

  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
};

}  // namespace scripting_test
