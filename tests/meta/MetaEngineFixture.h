#pragma once
// What every meta-game test stands on: a headless engine with the tween system and an in-memory
// store, detached templates built in code, and the game's log printed when a case fails.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/RegionalAds.h"
#include "game/UITransition.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace metatest {

class MetaEngineTest : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::vector<std::unique_ptr<platform::SceneObject>> prototypes;
  game::GameManager* gm = nullptr;

  void SetUp() override {
    engine.setService<platform::Preferences>(&prefs);
    game::RegionalAds::resetForTests();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  // A game manager that loads nothing on its own, with a transition screen; `configure` fills in
  // the rest before it starts.
  template <class F>
  void makeGameManager(F&& configure) {
    auto* g = engine.createObject("GameManager");
    g->setActive(false);
    gm = g->addComponent<game::GameManager>();
    gm->loadLevelOnStart = false;
    gm->gameTransition = screen<game::UITransition>("Transition");
    configure();
    g->setActive(true);
  }

  // A detached screen template: a root with a canvas and the component.
  template <class T>
  T* screen(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    platform::SceneObject* root = prototypes.back().get();
    root->addComponent<platform::Canvas>();
    return root->addComponent<T>();
  }
  template <class T>
  T* detachedLevel(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    return prototypes.back()->addComponent<T>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
};

}  // namespace metatest
