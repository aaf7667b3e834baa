#pragma once
// A headless scene with the tween system, a game manager and screen templates built in code.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalAds.h"
#include "game/UITransition.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "ui/UIGameplay.h"

namespace uitest {

class ScreenFixture : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::vector<std::unique_ptr<platform::SceneObject>> prototypes;
  game::GameManager* gm = nullptr;

  void SetUp() override {
    engine.setService<platform::Preferences>(&prefs);
    game::RegionalAds::resetForTests();
    // An engine tears down without running destroy hooks, so an earlier test's singletons would
    // still be registered here (and read as freed memory).
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::LoveStoryLevelPackManager::Instance = nullptr;
    auto* g = engine.createObject("GameManager");
    g->setActive(false);
    gm = g->addComponent<game::GameManager>();
    gm->loadLevelOnStart = false;
    gm->gameplayUiTemplate = screenPrototype<game::UIGameplay>("UIGameplay");
    gm->gameTransition = screenPrototype<game::UITransition>("Transition");
    g->setActive(true);
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  // A detached screen template: a canvas root with a full-screen image child.
  template <class T>
  T* screenPrototype(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    platform::SceneObject* root = prototypes.back().get();
    root->addComponent<platform::Canvas>();
    platform::SceneObject* image = engine.createObject("Overlay", root);
    image->addComponent<platform::Image>()->color = {1, 1, 1, 0.8f};
    return root->addComponent<T>();
  }

  template <class T>
  int countInScene() {
    int n = 0;
    for (platform::SceneObject* r : engine.rootObjects()) {
      if (!r->isDestroying() && r->getComponent<T>()) ++n;
    }
    return n;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
};

}  // namespace uitest
