// The game as a new player meets it, headless: the loader, the start screen, level 1 played with
// scripted touches, the completion screen, level 2; then a quit and a second launch that resumes
// on level 2. And a level list with a broken level file, which skips that level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "../GameSessionFixture.h"
#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/CurrencyManager.h"
#include "game/GameManager.h"
#include "game/LevelDefinitionList.h"
#include "game/RewardManager.h"
#include "game/TestAdvert.h"
#include "game/TransformUtils.h"
#include "game/UIComplete.h"
#include "game/UITransition.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/AnalyticsLog.h"
#include "progress/ProgressManager.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"
#include "story/speech/SpeechCutScene.h"
#include "ui/BlendShapeGameOverUI.h"
#include "ui/CorvaneLoader.h"
#include "ui/UILoadingBar.h"
#include "ui/UIStart.h"

namespace playthrough {
namespace {

namespace fs = std::filesystem;

class Playthrough : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the cases of this program in parallel.
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              (std::string("playthrough_data_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  std::string loadedLevel() const {
    if (!gm() || !gm()->level) return {};
    const std::string name = gm()->level->sceneObject().name();
    return name.substr(0, name.find("(Clone)"));
  }
};

TEST_F(Playthrough, NewPlayerFinishesLevelOneAndComesBackToLevelTwo) {
  launch();
  EXPECT_NE(game::TransformUtils::findInScene<game::CorvaneLoader>(host->engine(), 1, false),
            nullptr)
      << "the loader comes first";
  ASSERT_TRUE(stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 300))
      << "no start screen";
  EXPECT_EQ(loadedLevel(), "Level1");

  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 1;
  bot.continueAfterLast = true;
  bool sawCompletion = false;
  bot.onResult = [&](const game::AutoplayBot::Result& r) {
    EXPECT_TRUE(r.solved) << r.reason;
    EXPECT_EQ(r.levelIndex, 1);
  };
  ASSERT_TRUE(stepUntil(
      [&] {
        sawCompletion = sawCompletion || dynamic_cast<game::UIComplete*>(gm()->ui.get()) != nullptr;
        bot.beforeFrame();
        return bot.done();
      },
      2000))
      << "level 1 not finished";
  EXPECT_TRUE(sawCompletion);
  ASSERT_TRUE(stepUntil([&] { return loadedLevel() == "Level2"; }, 300)) << "no level 2";
  EXPECT_EQ(gm()->levelIndex, 2);
  EXPECT_EQ(host->prefs().getInt(game::GameManager::LEVEL_INDEX_KEY, 0), 2);

  // Quit: the host flushes the store on the way out.
  host->flush();
  launch();
  ASSERT_TRUE(stepUntil([&] { return !loadedLevel().empty(); }, 300));
  EXPECT_EQ(loadedLevel(), "Level2");
  EXPECT_EQ(gm()->levelIndex, 2);
}

// Every bundled level is solvable through the input path, within the frames a player would
// spend, and the list wraps onto level 1 afterwards.
TEST_F(Playthrough, BotSolvesEveryLevelAndTheListWraps) {
  launch();
  game::AutoplayBot bot(host->engine());
  bot.continueAfterLast = true;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return bot.done();
      },
      44500));
  ASSERT_EQ(bot.mainLevelResults(), 32);
  for (const auto& r : bot.results()) EXPECT_TRUE(r.solved) << r.levelIndex << ": " << r.reason;
  // The first VIP reward fills over ten levels after level 4; the bot claims it through the
  // test advert and plays its level between the main ones.
  EXPECT_EQ(bot.rewardsClaimed(), 1);
  ASSERT_EQ(bot.results().size(), 33u);
  const auto vip = std::find_if(bot.results().begin(), bot.results().end(),
                                [](const auto& r) { return r.pack == "VIP"; });
  ASSERT_NE(vip, bot.results().end());
  ASSERT_GT(vip, bot.results().begin());
  ASSERT_NE(vip + 1, bot.results().end());
  EXPECT_EQ(vip->levelIndex, 1);
  EXPECT_EQ((vip + 1)->levelIndex, (vip - 1)->levelIndex + 1) << "back where it left the list";
  EXPECT_TRUE(game::RewardManager::Instance->isRewardClaimed(0));
  ASSERT_TRUE(stepUntil(
      [&] {
        return gm()->levelIndex == 33 && !loadedLevel().empty() && loadedLevel() != "CourseSteps";
      },
      300));
  EXPECT_EQ(loadedLevel(), "Level1");
}

// The shipped scene keeps the balance: two completions give 100 coins, stored under the
// balance's key, and a second launch starts from them.
TEST_F(Playthrough, CoinsFromTwoLevelsAreStoredAndKept) {
  launch();
  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 2;
  bot.continueAfterLast = true;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return bot.done();
      },
      4000));
  ASSERT_TRUE(stepUntil([&] { return loadedLevel() == "Level3"; }, 300));
  ASSERT_NE(game::CurrencyManager::Instance, nullptr) << "the Game scene has no balance";
  EXPECT_EQ(game::CurrencyManager::Instance->count, 2 * game::UIComplete::COMPLETION_REWARD);
  EXPECT_EQ(host->prefs().getInt(game::CurrencyManager::CURRENCY_COUNT_KEY, -1),
            2 * game::UIComplete::COMPLETION_REWARD);
  host->flush();
  launch();
  ASSERT_TRUE(stepUntil([&] { return game::CurrencyManager::Instance != nullptr; }, 300));
  EXPECT_EQ(game::CurrencyManager::Instance->count, 2 * game::UIComplete::COMPLETION_REWARD);
}

// The receivers in the shipped scene hear all six level events and pass them to the SDKs,
// which write them into the data folder.
TEST_F(Playthrough, TheSixLevelEventsReachTheShippedReceivers) {
  launch();
  ASSERT_TRUE(stepUntil([&] { return gm() && gm()->level && gm()->ui; }, 300));
  EXPECT_FALSE(gm()->analyticsHelpers.empty());
  // The publisher library answers "ready" a while after start-up; the events wait for it.
  for (int i = 0; i < 3; ++i) {
    gm()->level->finishLevelWithFailure();
    host->step();
    gm()->handleRestartGame(true, false);
    ASSERT_TRUE(stepUntil([&] { return gm()->level && gm()->ui; }, 300));
    for (int k = 0; k < 10; ++k) host->step();
  }
  gm()->handleLevelSkipped();
  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 1;
  bot.continueAfterLast = true;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return bot.done();
      },
      2000));
  for (int k = 0; k < 60; ++k) host->step();
  std::ifstream in(dataDir / platform::AnalyticsLog::FILE_NAME);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* expected :
       {R"("event":"levelStarted")", R"("event":"levelFailed")", R"("event":"levelCompleted")",
        R"("message":"Level Skipped 1")", R"("message":"Level Restart 1")",
        R"("message":"Excessive Failures 1")"}) {
    EXPECT_NE(lines.find(expected), std::string::npos) << expected << " missing in\n" << lines;
  }
}

// The loader's bar hands over to the Game scene's, which fills to the end and reports it.
TEST_F(Playthrough, TheLoadingBarFinishesInTheGameScene) {
  launch();
  ASSERT_TRUE(stepUntil([&] { return gm() != nullptr; }, 300));
  auto* bar = game::TransformUtils::findInScene<game::UILoadingBar>(host->engine(), 1, false);
  ASSERT_NE(bar, nullptr) << "no loading bar in the Game scene";
  EXPECT_FALSE(gm()->isLoadingFished);
  EXPECT_GE(bar->minProgress, 0.25f) << "the bar would jump back";
  ASSERT_TRUE(stepUntil([&] { return gm()->isLoadingFished; }, 300));
}

// Pressing NEXT: the level is never missing on a frame where the overlay is not fully opaque
// (a frame without a level has no camera and shows black).
TEST_F(Playthrough, NextChangesTheLevelOnlyBehindTheOpaqueOverlay) {
  launch();
  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 1;
  bot.continueAfterLast = true;
  int framesWithoutLevel = 0;
  bool levelSeen = false;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        levelSeen = levelSeen || (gm() && gm()->level);
        if (levelSeen && !gm()->level) {
          ++framesWithoutLevel;
          auto* t = game::TransformUtils::findInScene<game::UITransition>(host->engine(), 1, false);
          EXPECT_TRUE(t && t->image && t->image->alpha() >= t->color.w)
              << "an uncovered frame between levels (alpha "
              << (t && t->image ? t->image->alpha() : -1.0f) << ")";
        }
        return loadedLevel() == "Level2";
      },
      3000));
  EXPECT_GT(framesWithoutLevel, 0);
}

// The HUD's bar shows while a guide stage runs (and only then) and fills as the bot poses.
TEST_F(Playthrough, TheProgressBarShowsDuringGuideStagesAndFills) {
  launch();
  game::AutoplayBot bot(host->engine());
  bot.levelsToPlay = 1;
  bot.continueAfterLast = true;
  float fullest = 0.0f;
  int framesShown = 0;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        auto* pm =
            game::TransformUtils::findInScene<game::ProgressManager>(host->engine(), 3, false);
        auto* level = gm() ? dynamic_cast<game::BlendShapeLevel*>(gm()->level.get()) : nullptr;
        if (pm && level && pm->progressBarContainer && pm->progressBarFill) {
          const bool guiding = dynamic_cast<game::GuideCutScene*>(level->currentCutScene.get()) &&
                               level->currentCutScene->sceneObject().activeInHierarchy();
          const bool shown = pm->progressBarContainer->sceneObject().activeInHierarchy();
          EXPECT_EQ(shown, guiding);
          if (shown) {
            ++framesShown;
            const float width = pm->progressBarWidth;
            fullest = std::max(
                fullest, width > 0 ? 1.0f + pm->progressBarFill->offsetMax().x / width : 0.0f);
          }
        }
        return bot.done();
      },
      2000));
  EXPECT_GT(framesShown, 30);
  EXPECT_GT(fullest, 0.75f) << "the bar never filled";
}

// A chat level: a wrong answer shows the failure screen, its restart button brings the chat back
// from its start, and the right answers then finish it.
TEST_F(Playthrough, AWrongChatAnswerFailsAndTheRestartedChatIsSolved) {
  launch();
  // The first launch settles the store (first-launch flags), then the player is on level 13.
  ASSERT_TRUE(stepUntil([&] { return !loadedLevel().empty(); }, 300));
  host->prefs().setInt(game::GameManager::LEVEL_INDEX_KEY, 13);
  host->flush();
  launch();
  game::AutoplayBot bot(host->engine());
  auto chat = [&]() -> game::SpeechCutScene* {
    auto* story = gm() ? dynamic_cast<game::BlendShapeLevel*>(gm()->level.get()) : nullptr;
    return story ? dynamic_cast<game::SpeechCutScene*>(story->currentCutScene.get()) : nullptr;
  };
  // The bot only gets past the start screen; the first answer is ours.
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return gm() && gm()->ui && !dynamic_cast<game::UIStart*>(gm()->ui.get());
      },
      600))
      << "the start screen stayed";
  ASSERT_TRUE(stepUntil([&] { return chat() && chat()->isWaitingForAnswer(); }, 600))
      << "no answers offered";
  EXPECT_EQ(loadedLevel(), "Level13");
  for (int i = 0; i < 40; ++i) host->step();  // the buttons are laid out and seen
  // The Game scene's loading bar covers the screen until it has filled.
  ASSERT_TRUE(stepUntil([&] { return gm()->isLoadingFished; }, 300));
  const bool topIsWrong = chat()->answerFor(0)->failWhenSelected;
  platform::Button* wrong =
      topIsWrong ? chat()->topSelectionButton.get() : chat()->bottomSelectionButton.get();
  ASSERT_TRUE(bot.click(wrong->sceneObject()));
  host->step();
  bot.beforeFrame();  // the finger comes up
  ASSERT_TRUE(stepUntil(
      [&] { return dynamic_cast<game::BlendShapeGameOverUI*>(gm()->ui.get()) != nullptr; }, 600))
      << "no failure screen; screen: "
      << (gm()->ui ? gm()->ui->sceneObject().name() : std::string("none")) << ", fails "
      << gm()->numberOfLevelFailsInARow << ", waiting "
      << (chat() ? chat()->isWaitingForAnswer() : -1);
  EXPECT_EQ(gm()->numberOfLevelFailsInARow, 1);

  const platform::Ref<game::Level> failed(gm()->level.get());
  platform::SceneObject* restart = gm()->ui->sceneObject().findChild("RestartButton");
  ASSERT_NE(restart, nullptr);
  for (int i = 0; i < 60; ++i) host->step();  // the screen has faded in and takes taps
  ASSERT_TRUE(bot.click(*restart));
  host->step();
  bot.beforeFrame();
  ASSERT_TRUE(stepUntil([&] { return gm()->level && !failed && chat(); }, 300))
      << "the chat did not come back";
  EXPECT_EQ(loadedLevel(), "Level13");
  EXPECT_EQ(chat()->currentSpeechIndex, 0);

  bot.levelsToPlay = 1;
  ASSERT_TRUE(stepUntil(
      [&] {
        bot.beforeFrame();
        return bot.done();
      },
      2000));
  ASSERT_FALSE(bot.results().empty());
  EXPECT_TRUE(bot.results().back().solved) << bot.results().back().reason;
  // The completion screen moves the player on.
  EXPECT_TRUE(stepUntil(
      [&] { return dynamic_cast<game::UIComplete*>(gm()->ui.get()) && gm()->levelIndex == 14; },
      300));
}

// A level file that does not load is reported once and its place in the list is skipped.
TEST(BrokenLevel, IsReportedAndSkippedToTheNextLevel) {
  const fs::path root = fs::path(MARIONETTE_TEST_OUTPUT_DIR) / "playthrough_broken";
  fs::remove_all(root);
  fs::create_directories(root / "templates/levels");
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(root / "templates/levels" / name) << text;
  };
  auto level = [](const char* name) {
    return std::string(R"({"format": "marionette-template", "version": 1, "root": {"name": ")") +
           name + R"(", "components": [{"type": "Level"}]}})";
  };
  write("First.json", level("First"));
  write("Third.json", level("Third"));
  // A reference to an object the file does not have.
  write("Second.json", R"({"format": "marionette-template", "version": 1, "root": {"name": "Second",
    "components": [{"type": "Level"}, {"type": "LevelDefinition",
      "fields": {"levelTemplate": {"path": "Missing/Child", "type": "Level"}}}]}})");

  platform::Engine engine{platform::EngineConfig{.consoleLog = false}};
  platform::Preferences prefs = platform::Preferences::inMemory();
  prefs.setInt(game::GameManager::LEVEL_INDEX_KEY, 2);
  engine.setService<platform::Preferences>(&prefs);
  platform::AssetDatabase db(engine, root.string());
  engine.setService<platform::AssetDatabase>(&db);

  platform::SceneObject* lists = engine.createObject("Levels");
  platform::SceneObject* a = engine.createObject("A", lists);
  auto* list = a->addComponent<game::LevelDefinitionList>();
  for (const char* name : {"First", "Second", "Third"}) {
    platform::SceneObject* d = engine.createObject(name, a);
    d->setActive(false);  // the path is read when the definition is created
    d->addComponent<game::LevelDefinition>()->levelTemplatePath =
        std::string("templates/levels/") + name + ".json";
    d->setActive(true);
  }
  platform::SceneObject* g = engine.createObject("GameManager");
  g->setActive(false);
  auto* gm = g->addComponent<game::GameManager>();
  gm->levelsA = list;
  gm->blackLevels = list;
  g->setActive(true);
  for (int i = 0; i < 4; ++i) engine.step();

  ASSERT_TRUE(gm->level);
  EXPECT_EQ(gm->level->sceneObject().name(), "Third(Clone)");
  EXPECT_EQ(gm->levelIndex, 3);
  EXPECT_EQ(prefs.getInt(game::GameManager::LEVEL_INDEX_KEY, 0), 3);
  EXPECT_TRUE(engine.logger().contains("Second.json"));
  EXPECT_TRUE(engine.logger().contains("Level 2 (Second) is broken; skipping to the next level"));
}

}  // namespace
}  // namespace playthrough
