#pragma once
// A headless scene with a game manager, the four pack managers over lists built in code, the
// currency and a store screen template, for the meta-game's rules.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

#include "game/CoupleDancingLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RegionalAds.h"
#include "game/SpecialLevelDefinition.h"
#include "game/TestAdvert.h"
#include "game/UITransition.h"
#include "meta/UIStore.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "story/BlendShapeLevel.h"

namespace metatest {

class MetaFixture : public ::testing::Test {
 protected:
  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::TweenManager tweens{engine};
  platform::Preferences prefs = platform::Preferences::inMemory();
  std::vector<std::unique_ptr<platform::SceneObject>> prototypes;
  game::GameManager* gm = nullptr;

  void SetUp() override {
    engine.setService<platform::Preferences>(&prefs);
    game::RegionalAds::resetForTests();
    game::TestAdvert::durationSeconds = 0.2f;
    // An engine tears down without running destroy hooks: no earlier test's singletons.
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::LoveStoryLevelPackManager::Instance = nullptr;
    game::LovePosesLevelPackManager::Instance = nullptr;
    game::PoleDancingLevelPackManager::Instance = nullptr;
    game::CoupleDancingLevelPackManager::Instance = nullptr;
    auto* g = engine.createObject("GameManager");
    g->setActive(false);
    gm = g->addComponent<game::GameManager>();
    gm->loadLevelOnStart = false;
    gm->gameTransition = screen<game::UITransition>("Transition");
    gm->storeUiTemplate = screen<game::UIStore>("UI Store");
    g->setActive(true);
    engine.createObject("Currency")->addComponent<game::CurrencyManager>();
  }
  void TearDown() override {
    game::TestAdvert::durationSeconds = 3.0f;
    if (HasFailure()) {
      for (const auto& e : engine.logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
  }

  template <class T>
  T* screen(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    platform::SceneObject* root = prototypes.back().get();
    root->addComponent<platform::Canvas>();
    return root->addComponent<T>();
  }

  // A pack of `n` level templates under a list, the manager created (and started) on it.
  template <class M>
  M* pack(const std::string& name, int n, int claimed = 0, bool unlockRest = false) {
    auto* listObject = engine.createObject(name + "List");
    auto* list = listObject->addComponent<game::LevelDefinitionList>();
    for (int i = 0; i < n; ++i) {
      prototypes.push_back(engine.createDetached(name + std::to_string(i + 1)));
      auto* level = prototypes.back()->addComponent<game::BlendShapeLevel>();
      auto* d = engine.createObject("D" + std::to_string(i), listObject)
                    ->addComponent<game::SpecialLevelDefinition>();
      d->levelTemplate = level;
    }
    auto* o = engine.createObject(name);
    o->setActive(false);
    M* m = o->addComponent<M>();
    m->name = name;
    m->currentLevelIndexPrefKey = name + "Current";
    m->claimedLevelIndexPrefKey = name + "Claimed";
    m->levelDefinitionList = list;
    m->claimedLevelIndex = claimed;
    m->unlockRemainingIfLessThan3Left = unlockRest;
    o->setActive(true);
    engine.step();
    return m;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  int balance() const { return game::CurrencyManager::Instance->count; }
  void setBalance(int coins) { game::CurrencyManager::Instance->addCurrency(coins - balance()); }
};

}  // namespace metatest
