// The game as a new player meets it, headless: the loader, the start screen, level 1 played with
// scripted touches, the completion screen, level 2; then a quit and a second launch that resumes
// on level 2. And a level list with a broken level file, which skips that level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/LevelDefinitionList.h"
#include "game/TransformUtils.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/prefs/Preferences.h"
#include "ui/CorvaneLoader.h"
#include "ui/UIComplete.h"
#include "ui/UIStart.h"

namespace playthrough {
namespace {

namespace fs = std::filesystem;

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: CTest runs the cases of this program in parallel.
    dataDir = fs::path(MARIONETTE_BINARY_DIR) /
              (std::string("playthrough_data_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir);
  }
  void TearDown() override {
    if (HasFailure() && host) {
      for (const auto& e : host->engine().logger().history()) std::cerr << "  log: " << e.message << "\n";
    }
    host.reset();
  }
  void launch() {
    host.reset();
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Headless;
    host = std::make_unique<app::GameHost>(c);
    ASSERT_TRUE(host->engine().loadScene("Loader"));
  }
  // Steps until the condition holds; false after `limit` frames.
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      host->step();
    }
    return condition();
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  std::string loadedLevel() const {
    if (!gm() || !gm()->level) return {};
    const std::string name = gm()->level->sceneObject().name();
    return name.substr(0, name.find("(Clone)"));
  }

  fs::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

TEST_F(Playthrough, NewPlayerFinishesLevelOneAndComesBackToLevelTwo) {
  launch();
  EXPECT_NE(game::TransformUtils::findInScene<game::CorvaneLoader>(host->engine(), 1, false), nullptr)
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
  ASSERT_TRUE(stepUntil([&] {
    sawCompletion = sawCompletion || dynamic_cast<game::UIComplete*>(gm()->ui.get()) != nullptr;
    bot.beforeFrame();
    return bot.done();
  }, 2000)) << "level 1 not finished";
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
  ASSERT_TRUE(stepUntil([&] {
    bot.beforeFrame();
    return bot.done();
  }, 12000));
  ASSERT_EQ(bot.results().size(), 14u);
  for (const auto& r : bot.results()) EXPECT_TRUE(r.solved) << r.levelIndex << ": " << r.reason;
  ASSERT_TRUE(stepUntil([&] { return gm()->levelIndex == 15 && !loadedLevel().empty() &&
                                      loadedLevel() != "CourseSteps"; }, 300));
  EXPECT_EQ(loadedLevel(), "Level1");
}

// A level file that does not load is reported once and its place in the list is skipped.
TEST(BrokenLevel, IsReportedAndSkippedToTheNextLevel) {
  const fs::path root = fs::path(MARIONETTE_BINARY_DIR) / "playthrough_broken";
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
