// The meta screens at phone size, rendered offscreen at a quarter of the reference size: the
// store on a pack tab, the pack advert screen, the story book turning to a chapter, the love
// story's shop, and the fortune wheel after the story's last chapter.

#include <memory>

#include "../GoldenScreenFixture.h"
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
#include "ui/UIStart.h"

namespace {

class MetaScreenGolden : public scenario::GoldenScreenTest {
 protected:
  MetaScreenGolden() { dataPrefix = "meta_golden_data_"; }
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
