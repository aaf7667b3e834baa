// The pack counters, what a completed pack level leads to, the teaser levels and the love
// story's reachable chapter.

#include "MetaFixture.h"
#include "game/ChallengesLevelPackManager.h"
#include "meta/SpecialLevelAdUI.h"
#include "meta/TeaserLevels.h"

using game::LevelPackSelection;
using game::LovePosesLevelPackManager;
using game::UIStore;

namespace {

// Drives the pack managers in a headless engine and checks their counters and the screens they
// lead to. The tests call the handlers directly, as a click or a finished level would, and run
// frames where a load, an advert or a screen's start needs time. What the player has unlocked sits
// in singleton managers and in the in-memory store, so both are looked at. The love pose and love
// story managers get their lists and fields while their object is inactive, and start on them once
// it is activated.
class Packs : public metatest::MetaFixture {};

// A claim adds three, and with the flag set it takes the whole pack if fewer than three levels
// would stay locked. In a pack of ten, 5 becomes 8 and leaves two, so it goes on to 10, while 4
// becomes 7 and leaves exactly three, so it stays at 7. Without the flag the counter may pass the
// end: 9 becomes 12.
TEST_F(Packs, ClaimsUnlockThreeAndTheRestWhenFewWouldStayLocked) {
  struct Case {
    int claimed;
    bool unlockRest;
    int expected;
  };
  for (const Case& c : {Case{6, true, 10}, Case{6, false, 9}, Case{9, false, 12}, Case{0, true, 3},
                        Case{5, true, 10}, Case{4, true, 7}}) {
    SCOPED_TRACE(c.claimed);
    // The managers of earlier cases still live in this engine, so the static pointer is cleared
    // before another one is created.
    LovePosesLevelPackManager::Instance = nullptr;
    // The name prefixes the store keys, and the cases share one store. The suffix keeps the two
    // cases that start from 6 apart, as P6rClaimed and P6Claimed.
    auto* m = pack<LovePosesLevelPackManager>(
        "P" + std::to_string(c.claimed) + (c.unlockRest ? "r" : ""), 10, c.claimed, c.unlockRest);
    m->handleClaimReward();
    EXPECT_EQ(m->claimedLevelIndex, c.expected);
    // Unlocked positions stop at the pack's end however far the counter went.
    EXPECT_EQ(m->isRewardClaimed(9), c.expected >= 10);
    EXPECT_FALSE(m->isRewardClaimed(10));
    EXPECT_EQ(prefs.getInt(m->claimedLevelIndexPrefKey), c.expected);
    // The claim itself has to flush the store, since nothing here saves after it.
    EXPECT_FALSE(prefs.hasUnflushedChanges());
  }
}

TEST_F(Packs, CountersNeverGoDownAndMarksPersist) {
  auto* m = pack<LovePosesLevelPackManager>("Love", 5);
  // Both setters keep the larger value: 3 then 1 stays 3, and 4 then 2 stays 4.
  m->setCurrentRewardIndex(3);
  m->setCurrentRewardIndex(1);
  m->setClaimedRewardIndex(4);
  m->setClaimedRewardIndex(2);
  EXPECT_EQ(m->currentLevelIndex, 3);
  EXPECT_EQ(m->claimedLevelIndex, 4);
  EXPECT_TRUE(m->isRewardAvailable(3));
  EXPECT_FALSE(m->isRewardAvailable(4));
  m->addExclamationMark();
  EXPECT_EQ(prefs.getInt("LoveExclamationMark"), 1);
  EXPECT_EQ(prefs.getInt("LoveEverShowedExclamationMark"), 1);
  // A claim clears the mark.
  m->setClaimedRewardIndex(5);
  EXPECT_FALSE(m->exclamationMark);
  EXPECT_EQ(prefs.getInt("LoveExclamationMark"), 0);
  EXPECT_TRUE(m->everShowedExclamationMark);

  // A damaged store reads back within range.
  prefs.setInt("LoveCurrent", -7);
  prefs.setInt("LoveClaimed", 2147483647);
  // Loading replaces the counters instead of going through the setters' keep-the-larger rule, so
  // the current index can fall from 3 to 0 here.
  m->loadState();
  EXPECT_EQ(m->currentLevelIndex, 0);
  // A ceiling far below the int limit leaves room for later claims to add three without
  // overflowing.
  EXPECT_LE(m->claimedLevelIndex, 1000000);
}

TEST_F(Packs, LevelsAreMarkedSpecialAndCompletionPlaysOnOrOpensTheStore) {
  auto* m = pack<LovePosesLevelPackManager>("Love", 10, 3);
  m->storeSelection = LevelPackSelection::LovePoses;
  for (int k = 0; k < 10; ++k) {
    game::Level* t = m->levelAt(k);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isSpecialLevel);
    EXPECT_EQ(t->specialLevelPackName, "Love");
    // Positions in the pack count from zero but a level's own index counts from one, so levelAt(1)
    // below is level 2.
    EXPECT_EQ(t->levelIndex, k + 1);
    EXPECT_TRUE(t->willInterceptCompletion);
  }
  // An arbitrary value for the main counter, compared again at the end to show that pack levels
  // leave it alone.
  gm->levelIndex = 7;
  // Level 2 of 3 unlocked: the next one loads.
  m->levelAt(1)->willInterceptCompletion();
  frames(90);
  ASSERT_NE(gm->level.get(), nullptr);
  EXPECT_EQ(gm->level->specialLevelPackName, "Love");
  EXPECT_EQ(gm->level->levelIndex, 3);
  EXPECT_EQ(m->currentLevelIndex, 2);
  // Level 3 completed with 3 unlocked: the store opens on the pack's tab.
  gm->level->willInterceptCompletion();
  EXPECT_EQ(m->currentLevelIndex, 3);
  auto* store = dynamic_cast<UIStore*>(gm->ui.get());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->levelPackSelection, LevelPackSelection::LovePoses);
  EXPECT_EQ(gm->level.get(), nullptr);
  // The main counter never moved.
  EXPECT_EQ(gm->levelIndex, 7);
}

TEST_F(Packs, LovePoseTeaserIsSkippedOnceReachedAndOpensTheAdvertScreen) {
  auto* m = pack<LovePosesLevelPackManager>("Love", 6);
  gm->specialLevelAdUI = screen<game::SpecialLevelAdUI>("Ad");
  prototypes.push_back(engine.createDetached("Teaser"));
  auto* teaserTemplate = prototypes.back()->addComponent<game::LovePoseLevel>();
  auto* teaser = engine.instantiate(*teaserTemplate);
  EXPECT_TRUE(m->allowShowingInStore);
  EXPECT_FALSE(teaser->shouldLevelBeSkipped());
  ASSERT_TRUE(teaser->willInterceptCompletion);
  // The teaser is made the current level by hand, because it was instantiated directly and not
  // loaded by the game manager.
  gm->level = teaser;
  teaser->willInterceptCompletion();
  EXPECT_EQ(m->currentLevelIndex, 1);
  EXPECT_EQ(m->claimedLevelIndex, 1);
  EXPECT_TRUE(m->exclamationMark);
  auto* ad = dynamic_cast<game::SpecialLevelAdUI*>(gm->ui.get());
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->levelPackSelection, LevelPackSelection::LovePoses);
  // A fresh copy has never been played, so its being skipped must come from the manager's progress
  // and not from state kept in the first teaser.
  auto* again = engine.instantiate(*teaserTemplate);
  EXPECT_TRUE(again->shouldLevelBeSkipped());
}

TEST_F(Packs, AdvertScreenOpensTheStoreToClaimOnlyAfterTheWholeAdvert) {
  pack<LovePosesLevelPackManager>("Love", 6);
  gm->specialLevelAdUI = screen<game::SpecialLevelAdUI>("Ad");
  auto* ad = dynamic_cast<game::SpecialLevelAdUI*>(gm->showSpecialLevelPackAdUi());
  ASSERT_NE(ad, nullptr);
  // The selection is set before any frame runs, so the screen already has it when it starts.
  ad->levelPackSelection = LevelPackSelection::LovePoses;
  frames(2);
  ad->handleClaimClick();
  frames(2);
  ASSERT_NE(game::TestAdvert::current(engine), nullptr);
  game::TestAdvert::current(engine)->close();
  // Thirty frames are about half a second, longer than the whole 0.2 second advert, so a store
  // opened by a timer that outlived the early close would show up here.
  frames(30);
  EXPECT_EQ(dynamic_cast<UIStore*>(gm->ui.get()), nullptr) << "closed early: no store";
  ad->handleClaimClick();
  frames(30);
  auto* store = dynamic_cast<UIStore*>(gm->ui.get());
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->autoClickClaimButtonOnStart);
  EXPECT_EQ(store->levelPackSelection, LevelPackSelection::LovePoses);
}

TEST_F(Packs, AdvertScreenSpeaksOfTheChallengeInFocus) {
  auto* challenges =
      engine.createObject("Challenges")->addComponent<game::ChallengesLevelPackManager>();
  auto* proto = screen<game::SpecialLevelAdUI>("Ad");
  // The widgets hang under the template's root so that they belong to what is copied for each
  // showing.
  platform::SceneObject* root = &proto->sceneObject();
  proto->title = engine.createObject("Title", root)->addComponent<platform::Text>();
  proto->textSpeechBubbleSprite =
      engine.createObject("Bubble", root)->addComponent<platform::Text>();
  proto->claimButton = engine.createObject("Claim", root)->addComponent<platform::Button>();
  proto->playButton = engine.createObject("Play", root)->addComponent<platform::Button>();
  proto->claimButtonTextTitles.push_back(
      engine.createObject("Label", &proto->claimButton->sceneObject())
          ->addComponent<platform::Text>());
  gm->specialLevelAdUI = proto;
  struct Case {
    game::ChallengeType focus;
    const char* title;
    const char* message;
    const char* claimText;
    bool claimShown;
  };
  for (const Case c :
       {Case{game::ChallengeType::Crate, "短视频挑战!", "牛奶箱挑战赛", "解锁!", true},
        Case{game::ChallengeType::Squid, "国王游戏挑战!", "红灯停，绿灯行", "开始游戏", false}}) {
    // The focus is switched before the screen is opened, since the texts are chosen from it.
    challenges->challenge = c.focus;
    auto* ad = dynamic_cast<game::SpecialLevelAdUI*>(gm->showSpecialLevelPackAdUi());
    ASSERT_NE(ad, nullptr);
    ad->levelPackSelection = LevelPackSelection::Challenges;
    frames(2);
    EXPECT_EQ(ad->title->text, c.title);
    EXPECT_EQ(ad->textSpeechBubbleSprite->text, c.message);
    EXPECT_EQ(ad->claimButtonTextTitles[0]->text, c.claimText);
    // For the second challenge the claim button is hidden, yet its label is still expected to be
    // set.
    EXPECT_EQ(ad->claimButton->sceneObject().activeSelf(), c.claimShown) << c.title;
    engine.destroy(&ad->sceneObject());
    frames(1);
  }
}

// Adds a love story manager whose chapters are bought with priced items; each test calls makeStory
// itself, so it can set flags first.
class LoveStory : public metatest::MetaFixture {
 protected:
  game::LoveStoryLevelPackManager* story = nullptr;
  std::shared_ptr<game::AllItemsController> items = std::make_shared<game::AllItemsController>();

  // Each pair is an item's price and the zero-based chapter it belongs to. There are three
  // chapters however many items are passed.
  void makeStory(const std::vector<std::pair<int, int>>& priceAndLevel) {
    for (size_t i = 0; i < priceAndLevel.size(); ++i) {
      auto item = std::make_shared<game::ItemModel>();
      item->itemId = "I" + std::to_string(i);
      item->itemPrice = priceAndLevel[i].first;
      item->levelIndex = priceAndLevel[i].second;
      items->allItems.push_back(item);
    }
    auto* listObject = engine.createObject("StoryList");
    auto* list = listObject->addComponent<game::LevelDefinitionList>();
    for (int i = 0; i < 3; ++i) {
      prototypes.push_back(engine.createDetached("Story" + std::to_string(i + 1)));
      engine.createObject("D", listObject)
          ->addComponent<game::SpecialLevelDefinition>()
          ->levelTemplate = prototypes.back()->addComponent<game::BlendShapeLevel>();
    }
    auto* o = engine.createObject("Story");
    o->setActive(false);
    story = o->addComponent<game::LoveStoryLevelPackManager>();
    story->name = "Story";
    story->levelDefinitionList = list;
    story->allItemsController = items;
    o->setActive(true);
    engine.step();
  }
};

TEST_F(LoveStory, HighestAccessibleChapterBuysTheItemsInOrder) {
  auto* flags = engine.createObject("Flags")->addComponent<game::FeatureFlags>();
  flags->storyEarlier = true;
  makeStory({{1200, 0}, {1200, 1}, {1500, 2}});
  struct Case {
    int coins;
    int expected;
  };
  // The first item costs 900 with the flag: 2000 pays it but not the 1200 after it.
  for (const Case& c : {Case{2000, 0}, Case{899, -1}, Case{2100, 1}, Case{3600, 2}}) {
    setBalance(c.coins);
    EXPECT_EQ(story->getHighestAccessibleLevelIndex(), c.expected) << c.coins;
  }
  EXPECT_EQ(story->getRequiredCurrencyToUnlockFirstLevel(), 900);
  // Every chapter counts as unlocked, whatever was stored.
  EXPECT_EQ(story->claimedLevelIndex, 3);
}

TEST_F(LoveStory, BalanceThatNewlyAffordsAChapterMarksTheStoryUntilVisited) {
  // No feature flags object exists here, so the first item keeps its full price of 100.
  makeStory({{100, 0}, {200, 1}});
  EXPECT_FALSE(story->exclamationMark);
  setBalance(100);
  EXPECT_TRUE(story->exclamationMark);
  story->clearExclamationMark();
  // The visit stores the highest chapter affordable now, and later balances are compared with it.
  // At 150 the 50 left over cannot pay 200, so the chapter is still 0 and no mark appears; 300
  // pays both items, reaches chapter 1 and raises it again.
  story->handleVisited();
  EXPECT_EQ(prefs.getInt("LoveStoryLastLevelIndex"), 0);
  setBalance(150);
  EXPECT_FALSE(story->exclamationMark) << "nothing new is affordable";
  setBalance(300);
  EXPECT_TRUE(story->exclamationMark);
}

}  // namespace
