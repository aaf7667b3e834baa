#pragma once
// A headless scene with the tween system, an in-memory store and a game manager that loads
// nothing on its own, for the meta-game managers and their screens.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/ChallengesLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelDefinitionList.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalAds.h"
#include "game/RewardManager.h"
#include "game/TestAdvert.h"
#include "game/UITransition.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace metatest {

class MetaFixture : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::vector<std::unique_ptr<platform::SceneObject>> prototypes;
  game::GameManager* gm = nullptr;
  // The main list: one level.
  game::Level* mainLevel = nullptr;

  void SetUp() override {
    engine.setService<platform::Preferences>(&prefs);
    game::RegionalAds::resetForTests();
    // An engine tears down without running destroy hooks: clear what an earlier test left.
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::RewardManager::Instance = nullptr;
    game::ChallengesLevelPackManager::Instance = nullptr;
    game::LoveStoryLevelPackManager::Instance = nullptr;
    game::GameManager::Instance = nullptr;
    auto* g = engine.createObject("GameManager");
    g->setActive(false);
    gm = g->addComponent<game::GameManager>();
    gm->loadLevelOnStart = false;
    gm->gameTransition = prototype<game::UITransition>("Transition");
    platform::SceneObject* main = engine.createObject("MainLevels");
    mainLevel = detachedLevel<game::Level>("Main1");
    engine.createObject("M1", main)->addComponent<game::LevelDefinition>()->levelTemplate =
        mainLevel;
    gm->levelsA = main->addComponent<game::LevelDefinitionList>();
    g->setActive(true);
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  // A detached template: a root with a canvas and the component.
  template <class T>
  T* prototype(const std::string& name) {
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
  void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }
  // Plays the open test advert to its end.
  void watchAdvert() {
    ASSERT_NE(game::TestAdvert::current(engine), nullptr) << "no advert is showing";
    seconds(game::TestAdvert::durationSeconds + 0.1f);
  }
  int errorsContaining(const std::string& text) {
    int n = 0;
    for (const auto& e : engine.logger().history()) {
      if (e.type == platform::LogType::Error && e.message.find(text) != std::string::npos) ++n;
    }
    return n;
  }
};

}  // namespace metatest
