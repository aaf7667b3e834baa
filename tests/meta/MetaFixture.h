#pragma once
// A headless scene with a game manager, the four pack managers over lists built in code, the
// currency and a store screen template, for the meta-game's rules.

#include "MetaEngineFixture.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/SpecialLevelDefinition.h"
#include "game/TestAdvert.h"
#include "meta/UIStore.h"
#include "platform/ui/Image.h"
#include "story/BlendShapeLevel.h"

namespace metatest {

class MetaFixture : public MetaEngineTest {
 protected:
  void SetUp() override {
    MetaEngineTest::SetUp();
    game::TestAdvert::durationSeconds = 0.2f;
    // An engine tears down without running destroy hooks: no earlier test's singletons.
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::LoveStoryLevelPackManager::Instance = nullptr;
    game::LovePosesLevelPackManager::Instance = nullptr;
    game::PoleDancingLevelPackManager::Instance = nullptr;
    game::CoupleDancingLevelPackManager::Instance = nullptr;
    makeGameManager([&] { gm->storeUiTemplate = screen<game::UIStore>("UI Store"); });
    engine.createObject("Currency")->addComponent<game::CurrencyManager>();
  }
  void TearDown() override {
    game::TestAdvert::durationSeconds = 3.0f;
    MetaEngineTest::TearDown();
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

  int balance() const { return game::CurrencyManager::Instance->count; }
  void setBalance(int coins) { game::CurrencyManager::Instance->addCurrency(coins - balance()); }
};

}  // namespace metatest
