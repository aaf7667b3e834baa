// The meta screens at phone size, rendered offscreen at a quarter of the reference size: the
// store on a pack tab, the pack advert screen, the story book turning to a chapter, the love
// story's shop, and the fortune wheel after the story's last chapter.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalBridge.h"
#include "meta/MetaCanvas.h"
#include "meta/SpecialLevelAdUI.h"
#include "meta/StoryScreens.h"
#include "meta/UIStore.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderSystem.h"
#include "ui/UIStart.h"

namespace fs = std::filesystem;

namespace {

class MetaScreenGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              ("meta_golden_data_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir);
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Offscreen;
    c.surfaceWidth = 270;
    c.surfaceHeight = 480;
    c.presentFrames = false;
    try {
      host = std::make_unique<app::GameHost>(c);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no offscreen GL context: " << e.what();
    }
  }
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      host->step();
    }
    return condition();
  }
  void settle(int frames) {
    for (int i = 0; i < frames; ++i) host->step();
  }
  void expectGolden(const char* name) {
    const platform::ImageData shot = host->render()->readScreen(4);
    const auto r = platform::compareWithGolden(
        shot, std::string(MARIONETTE_SOURCE_DIR) + "/tests/fixtures/screens/" + name + ".png",
        MARIONETTE_TEST_OUTPUT_DIR, name, {.channelTolerance = 16, .allowedBadPixels = 60});
    EXPECT_TRUE(r.matches) << name << ": " << r.message;
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }

  fs::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

TEST_F(MetaScreenGolden, StoreAdvertScreenAndStoryShop) {
  ASSERT_TRUE(host->engine().loadScene("Loader"));
  ASSERT_TRUE(stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 400));
  for (int i = 0; i < 300 && !gm()->isLoadingFished; ++i) host->step();
  ASSERT_TRUE(gm()->isLoadingFished);

  // The server's switch for the love and dancing content has answered once.
  ASSERT_NE(game::RegionalBridge::instance, nullptr);
  game::RegionalBridge::instance->IsShowStoryAndLoveModel();
  settle(5);
  ASSERT_TRUE(game::RegionalBridge::instance->IsShowStoryAndLoveModel());

  // The love-poses tab with its first three levels unlocked and the first one played.
  auto* love = game::LovePosesLevelPackManager::Instance;
  ASSERT_NE(love, nullptr);
  love->handleClaimReward();
  love->setCurrentRewardIndex(1);
  auto* store = dynamic_cast<game::UIStore*>(gm()->showStoreUi());
  ASSERT_NE(store, nullptr);
  store->setLevelPackSelection(game::LevelPackSelection::LovePoses);
  settle(90);
  EXPECT_EQ(store->openedTab(), game::LevelPackSelection::LovePoses);
  expectGolden("store_love_poses");

  auto* ad = dynamic_cast<game::SpecialLevelAdUI*>(gm()->showSpecialLevelPackAdUi());
  ASSERT_NE(ad, nullptr);
  ad->levelPackSelection = game::LevelPackSelection::CoupleDancing;
  settle(90);
  expectGolden("pack_advert_couple_dancing");

  auto* story = game::LoveStoryLevelPackManager::Instance;
  ASSERT_NE(story, nullptr);
  story->loadLatestLevel();
  ASSERT_TRUE(stepUntil(
      [&] { return gm()->level && dynamic_cast<game::StoryBookUI*>(gm()->ui.get()); }, 400));
  // The cover half turned over the first chapter's page.
  auto* flip = gm()->ui->sceneObject().getComponent<game::BookAutoFlip>();
  ASSERT_NE(flip, nullptr);
  platform::Transform& leaf = flip->turningPage->rectTransform->transform();
  ASSERT_TRUE(stepUntil([&] { return leaf.localScale().x < 0.6f; }, 120));
  expectGolden("story_book_turning");
  // The book starts the chapter by itself.
  ASSERT_TRUE(stepUntil([&] { return !dynamic_cast<game::StoryBookUI*>(gm()->ui.get()); }, 300));
  settle(90);
  ASSERT_NE(gm()->level->sceneObject().findChild("Meta Canvas"), nullptr);
  expectGolden("story_shop");

  // The last chapter, open at its page, then its completion.
  story->setCurrentRewardIndex(2);
  story->loadLatestLevel();
  ASSERT_TRUE(stepUntil(
      [&] {
        auto* book = dynamic_cast<game::StoryBookUI*>(gm()->ui.get());
        auto* f = book ? book->sceneObject().getComponent<game::BookAutoFlip>() : nullptr;
        return f && f->pagesTurned() == 3;
      },
      600));
  settle(10);
  expectGolden("story_book_last_chapter");
  ASSERT_TRUE(stepUntil([&] { return !dynamic_cast<game::StoryBookUI*>(gm()->ui.get()); }, 300));
  gm()->handleLevelComplete();
  settle(40);
  ASSERT_NE(dynamic_cast<game::FortuneWheelUI*>(gm()->ui.get()), nullptr);
  expectGolden("fortune_wheel");
}

}  // namespace
