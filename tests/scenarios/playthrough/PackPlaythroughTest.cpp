// The extra packs as the bot plays them, headless: the store opens on each pack's tab, a claim
// through the test advert unlocks three levels, each pack level is solved and leads to the next,
// and the love story's items are bought (coins earned by advert) before each chapter; then the
// challenges tab unlocks the crate challenge by advert and its six rounds follow one another
// back to the main list. On a second launch the packs and the challenge are where the player
// left them, and the main counter never moved.

#include <gtest/gtest.h>

#include <filesystem>

#include "../GameSessionFixture.h"
#include "autoplay/AutoplayBot.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/TestAdvert.h"

namespace {

namespace fs = std::filesystem;

class PackPlaythrough : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              ("pack_playthrough_data_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir);
    game::TestAdvert::durationSeconds = 0.5f;
  }
  void TearDown() override {
    game::TestAdvert::durationSeconds = 3.0f;
    GameSessionTest::TearDown();
  }
};

TEST_F(PackPlaythrough, BotPlaysEveryPackFromTheStoreAndBuysTheStory) {
  launch();
  game::AutoplayBot bot(host->engine());
  bot.playMainLevels = false;
  bot.playPacks = true;
  for (int frame = 0; frame < 30000 && !bot.done(); ++frame) {
    bot.beforeFrame();
    host->step();
  }
  ASSERT_TRUE(bot.done());
  struct Expected {
    const char* pack;
    int level;
  };
  const Expected expected[] = {{"LovePoses", 1},     {"LovePoses", 2},     {"LovePoses", 3},
                               {"PoleDancing", 1},   {"PoleDancing", 2},   {"PoleDancing", 3},
                               {"CoupleDancing", 1}, {"CoupleDancing", 2}, {"CoupleDancing", 3},
                               {"Story", 1},         {"Story", 2},         {"Story", 3},
                               {"Crate", 1},         {"Crate", 2},         {"Crate", 3},
                               {"Crate", 4},         {"Crate", 5},         {"Crate", 6}};
  ASSERT_EQ(bot.results().size(), std::size(expected));
  for (size_t i = 0; i < bot.results().size(); ++i) {
    const auto& r = bot.results()[i];
    EXPECT_TRUE(r.solved) << r.pack << " " << r.levelIndex << ": " << r.reason;
    EXPECT_EQ(r.pack, expected[i].pack);
    EXPECT_EQ(r.levelIndex, expected[i].level);
  }
  for (const auto& item : game::LoveStoryLevelPackManager::Instance->items)
    EXPECT_TRUE(item->DidPurchaseItem) << item->itemId;
  EXPECT_EQ(game::GameManager::Instance->levelIndex, 1);
  ASSERT_TRUE(game::GameManager::Instance->level);
  EXPECT_FALSE(game::GameManager::Instance->level->isSpecialLevel) << "not back on the main list";
  EXPECT_EQ(game::AutoplayBot::describe(bot.results().back()), "challenge Crate round 6");

  launch();
  ASSERT_TRUE(stepUntil(
      [] { return game::GameManager::Instance && game::GameManager::Instance->level; }, 600));
  for (game::SpecialLevelPackManager* m :
       {static_cast<game::SpecialLevelPackManager*>(game::LovePosesLevelPackManager::Instance),
        static_cast<game::SpecialLevelPackManager*>(game::PoleDancingLevelPackManager::Instance),
        static_cast<game::SpecialLevelPackManager*>(game::CoupleDancingLevelPackManager::Instance),
        static_cast<game::SpecialLevelPackManager*>(game::LoveStoryLevelPackManager::Instance)}) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentLevelIndex, 3) << m->name;
    EXPECT_EQ(m->claimedLevelIndex, 3) << m->name;
  }
  for (const auto& item : game::LoveStoryLevelPackManager::Instance->items)
    EXPECT_TRUE(item->DidPurchaseItem) << item->itemId << " after a new launch";
  const auto* challenges = game::ChallengesLevelPackManager::Instance;
  ASSERT_NE(challenges, nullptr);
  EXPECT_TRUE(challenges->crateChallengeUnlocked);
  EXPECT_EQ(challenges->numberOfCompletedCrateLevels, 6);
  EXPECT_TRUE(challenges->isCrateChallengeFinished());
  EXPECT_EQ(game::GameManager::Instance->levelIndex, 1);
}

}  // namespace
