// The love story's own screens in the shipped game: each chapter opens on the story book, which
// turns to the chapter's page and starts it by itself, while the main levels keep the regular
// start screen; the last chapter ends on the fortune wheel, which spins and moves on, with the
// story's progress stored as the regular completion screen stores it.

#include <algorithm>
#include <filesystem>

#include "../GameSessionFixture.h"
#include "game/GameManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/UIComplete.h"
#include "meta/ItemUI.h"
#include "meta/StoryScreens.h"
#include "meta/UIStore.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace {

namespace fs = std::filesystem;

class StoryScreens : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              ("story_screens_data_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir);
    launch();
    ASSERT_TRUE(
        stepUntil([&] { return gm() && gm()->isLoadingFished && ui<game::UIStart>(); }, 900));
    story = game::LoveStoryLevelPackManager::Instance;
    ASSERT_NE(story, nullptr);
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  template <class T>
  T* ui() const {
    return gm() ? dynamic_cast<T*>(gm()->ui.get()) : nullptr;
  }
  platform::Preferences* prefs() { return host->engine().service<platform::Preferences>(); }

  // Opens the story at its latest chapter and follows the book until the chapter is played.
  // Returns how narrow the turning page got (1 when it never turned).
  float openChapterThroughTheBook(int chapter) {
    story->loadLatestLevel();
    EXPECT_TRUE(stepUntil([&] { return ui<game::StoryBookUI>() != nullptr; }, 300));
    game::StoryBookUI* book = ui<game::StoryBookUI>();
    if (!book) return 1.0f;
    EXPECT_TRUE(gm()->level && gm()->level->isSpecialLevel);
    EXPECT_EQ(gm()->level->levelIndex, chapter);
    auto* flip = book->sceneObject().getComponent<game::BookAutoFlip>();
    EXPECT_NE(flip, nullptr);
    if (!flip) return 1.0f;
    EXPECT_EQ(flip->resolveTargetPage(), chapter - 1);
    float narrowest = 1.0f;
    for (int i = 0; i < 600 && ui<game::StoryBookUI>(); ++i) {
      if (flip->turningPage && flip->turningPage->sceneObject().activeSelf()) {
        narrowest =
            std::min(narrowest, flip->turningPage->rectTransform->transform().localScale().x);
      }
      host->step();
    }
    // The book started the chapter as the start screen's play button does.
    EXPECT_NE(ui<game::UIGameplay>(), nullptr);
    return narrowest;
  }

  // The open chapter's shop: two cards, each showing its own item's picture untinted.
  void expectCardsShowTheirPictures(int chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    ASSERT_TRUE(gm()->level);
    auto cards = gm()->level->sceneObject().getComponentsInChildren<game::ItemUI>(true);
    ASSERT_EQ(cards.size(), 2u);
    for (game::ItemUI* card : cards) {
      ASSERT_TRUE(card->itemModel);
      const auto& picture = card->itemModel->itemUIImage;
      SCOPED_TRACE(card->itemModel->itemId);
      ASSERT_TRUE(picture && picture->texture);
      EXPECT_EQ(picture->texture->width(), 256);
      ASSERT_EQ(card->itemImages.size(), 1u);
      const platform::Image* image = card->itemImages[0].get();
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->sprite, picture);
      EXPECT_EQ(image->color, platform::Color(1.0f)) << "the picture is not tinted";
    }
    EXPECT_NE(cards[0]->itemModel->itemUIImage, cards[1]->itemModel->itemUIImage);
  }

  game::LoveStoryLevelPackManager* story = nullptr;
};

TEST_F(StoryScreens, ChaptersOpenOnTheBookAndMainLevelsOnTheStartScreen) {
  ASSERT_TRUE(gm()->level);
  EXPECT_FALSE(gm()->level->isSpecialLevel);
  const int mainLevel = gm()->levelIndex;

  EXPECT_LT(openChapterThroughTheBook(1), 0.2f) << "the pages turned";
  EXPECT_EQ(gm()->level->levelIndex, 1);
  expectCardsShowTheirPictures(1);

  // Back to the main list: the regular start screen again.
  gm()->transitionToNextLevel(true, false, nullptr);
  ASSERT_TRUE(stepUntil(
      [&] { return gm()->level && !gm()->level->isSpecialLevel && ui<game::UIStart>(); }, 300));
  EXPECT_EQ(gm()->levelIndex, mainLevel);
}

TEST_F(StoryScreens, TheLastChapterEndsOnTheWheelWhichSpinsAndMovesOn) {
  const int mainLevel = gm()->levelIndex;
  // Chapter 2 ends on the regular completion screen.
  story->setCurrentRewardIndex(1);
  openChapterThroughTheBook(2);
  expectCardsShowTheirPictures(2);
  gm()->handleLevelComplete();
  ASSERT_TRUE(stepUntil([&] { return ui<game::UIComplete>() != nullptr; }, 10));
  EXPECT_EQ(ui<game::FortuneWheelUI>(), nullptr);

  // The last one on the wheel.
  story->setCurrentRewardIndex(2);
  openChapterThroughTheBook(3);
  expectCardsShowTheirPictures(3);
  gm()->handleLevelComplete();
  ASSERT_TRUE(stepUntil([&] { return ui<game::FortuneWheelUI>() != nullptr; }, 10));
  game::FortuneWheelUI* wheel = ui<game::FortuneWheelUI>();
  ASSERT_TRUE(wheel->wheelCircle);
  platform::Transform& circle = wheel->wheelCircle->transform();
  const float before = circle.localEulerAngles().z;
  bool turned = false;
  // It spins for 2 s between two short pauses, then advances by itself: the story's end leads
  // to the store, as the regular completion screen's continue button does.
  ASSERT_TRUE(stepUntil(
      [&] {
        turned = turned || std::abs(circle.localEulerAngles().z - before) > 30.0f;
        return ui<game::UIStore>() != nullptr;
      },
      60 * 4));
  EXPECT_TRUE(turned);
  EXPECT_EQ(story->currentLevelIndex, 3);
  EXPECT_EQ(prefs()->getInt("StoryCurrentLevelIndex"), 3);
  EXPECT_EQ(gm()->levelIndex, mainLevel) << "a story chapter never moves the main counter";

  // Nothing lost on the next launch.
  launch();
  ASSERT_TRUE(stepUntil([&] { return gm() && gm()->level; }, 900));
  EXPECT_EQ(game::LoveStoryLevelPackManager::Instance->currentLevelIndex, 3);
  EXPECT_EQ(gm()->levelIndex, mainLevel);
}

}  // namespace
