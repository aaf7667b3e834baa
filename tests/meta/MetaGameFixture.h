#pragma once
// A headless scene with the tween system, an in-memory store and a game manager that loads
// nothing on its own, for the meta-game managers and their screens.

#include <string>

#include "MetaEngineFixture.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/Level.h"
#include "game/LevelDefinitionList.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RewardManager.h"
#include "game/TestAdvert.h"

namespace metatest {

class MetaGameFixture : public MetaEngineTest {
 protected:
  // The main list: one level.
  game::Level* mainLevel = nullptr;

  void SetUp() override {
    MetaEngineTest::SetUp();
    // An engine tears down without running destroy hooks: clear what an earlier test left.
    game::FeatureFlags::Instance = nullptr;
    game::CurrencyManager::Instance = nullptr;
    game::RewardManager::Instance = nullptr;
    game::ChallengesLevelPackManager::Instance = nullptr;
    game::LoveStoryLevelPackManager::Instance = nullptr;
    game::GameManager::Instance = nullptr;
    makeGameManager([&] {
      platform::SceneObject* main = engine.createObject("MainLevels");
      mainLevel = detachedLevel<game::Level>("Main1");
      engine.createObject("M1", main)->addComponent<game::LevelDefinition>()->levelTemplate =
          mainLevel;
      gm->levelsA = main->addComponent<game::LevelDefinitionList>();
    });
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
