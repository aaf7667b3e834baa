// The progression towards the next unlockable item on the story completion screen, the
// challenge rounds, and the circles themselves.

#include "ScreenFixture.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/LevelDefinitionList.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/ProgressionPanel.h"
#include "game/TransformUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeLevel.h"
#include "ui/BlendShapeCompleteUI.h"
#include "ui/ChallengeLevelCompletionUICustomization.h"

namespace uitest {

// The item record and the challenges pack carry the fields the screens read.
using DisplayedItem = game::UnlockableItemModel;

// Adds no behaviour to its base. The test sets the number of completed crate levels on it directly
// instead of playing rounds.
class CountingChallenges : public game::ChallengesLevelPackManager {
  MARIONETTE_COMPONENT(CountingChallenges, game::ChallengesLevelPackManager)
};

// SetUp prepares a level, an item list and a prototype of the completion screen. A test sets
// flags, level numbers and items, then calls complete(), which clones the prototype and runs a
// frame. What the screen decided is read from which objects are active and from the circles in its
// panel.
class Progression : public ScreenFixture {
 protected:
  game::FeatureFlags* flags = nullptr;
  game::BlendShapeCompleteUI* proto = nullptr;
  game::ProgressionCircle* circleTemplate = nullptr;
  game::BlendShapeLevel* level = nullptr;
  game::LevelDefinitionList* list = nullptr;

  void SetUp() override {
    ScreenFixture::SetUp();
    flags = engine.createObject("Flags")->addComponent<game::FeatureFlags>();
    platform::SceneObject* l = engine.createObject("Levels");
    list = l->addComponent<game::LevelDefinitionList>();
    gm->levelsA = list;
    level = engine.createObject("Level")->addComponent<game::BlendShapeLevel>();
    gm->level = level;

    proto = screenPrototype<game::BlendShapeCompleteUI>("UIComplete");
    platform::SceneObject* root = &proto->sceneObject();
    proto->titleText = engine.createObject("Title", root)->addComponent<platform::Text>();
    proto->continueButton = button("ContinueButton", root);
    engine.createObject("Label", &proto->continueButton->sceneObject())
        ->addComponent<platform::Text>();
    proto->claimButton = button("ClaimButton", root);
    proto->unlockedItemPanel =
        engine.createObject("UnlockedItem", root)->addComponent<platform::Image>();
    platform::SceneObject* p = engine.createObject("Progression", root);
    auto* panel = p->addComponent<game::ProgressionPanel>();
    panel->circleContainer = engine.createObject("Circles", p);
    panel->unlockedText = engine.createObject("Unlocked", p)->addComponent<platform::Text>();
    panel->unlockedText->sceneObject().setActive(false);
    panel->greenLine = engine.createObject("GreenLine", p);
    circleTemplate = makeCircle("Circle", p);
    // The pattern circle sits beside the circle container and not in it, so circles() does not
    // count it.
    circleTemplate->sceneObject().setActive(false);
    panel->progressionCircleTemplate = circleTemplate;
    proto->progressionPanel = panel;
    frames(1);  // the game manager's start rebuilds its list; the tests then add items
  }

  platform::Button* button(const std::string& name, platform::SceneObject* parent) {
    return engine.createObject(name, parent)->addComponent<platform::Button>();
  }
  // Makes a circle in its orange state: the green and chest images exist but are hidden. Tests
  // tell the states apart by which image is active.
  game::ProgressionCircle* makeCircle(const std::string& name, platform::SceneObject* parent) {
    platform::SceneObject* c = engine.createObject(name, parent);
    auto* circle = c->addComponent<game::ProgressionCircle>();
    circle->orangeImage = engine.createObject("Orange", c)->addComponent<platform::Image>();
    circle->greenImage = engine.createObject("Green", c)->addComponent<platform::Image>();
    circle->greenImage->sceneObject().setActive(false);
    circle->chestImage = engine.createObject("Chest", c)->addComponent<platform::Image>();
    circle->chestImage->sceneObject().setActive(false);
    return circle;
  }
  // The returned item is the same object that the list holds, so a test can still add a scene or a
  // circle to it before calling complete(). With unlockIndex 12 and 3 steps, the item spans levels
  // 10, 11 and 12.
  std::shared_ptr<DisplayedItem> addItem(int unlockIndex, int steps, const std::string& name) {
    auto item = std::make_shared<DisplayedItem>();
    item->levelIndexAtWhichItsUnlocked = unlockIndex;
    item->numberOfStepsToUnlock = steps;
    item->itemDisplayName = name;
    list->unlockableItems.push_back(item);
    return item;
  }
  // Call this after everything is set up, because the screen makes its choices from the flags,
  // level and items during this frame. gm->ui is set first, so the screen is already the manager's
  // current one when the frame runs.
  game::BlendShapeCompleteUI* complete() {
    auto* screen = engine.instantiate(*proto);
    gm->ui = screen;
    frames(1);
    return screen;
  }
  // Returns the container's direct children in order, from the earliest step to the last. A child
  // without a circle component would give a null entry.
  std::vector<game::ProgressionCircle*> circles(game::BlendShapeCompleteUI* s) {
    std::vector<game::ProgressionCircle*> out;
    platform::SceneObject* c = s->progressionPanel->circleContainer.get();
    for (size_t i = 0; i < c->childCount(); ++i)
      out.push_back(c->child(i)->getComponent<game::ProgressionCircle>());
    return out;
  }
  // A null component counts as not shown. Only the object's own switch is read, not its parents':
  // in the claim test the unlocked text counts as shown although the panel around it is hidden.
  static bool shown(const platform::Component* c) { return c && c->sceneObject().activeSelf(); }
};

TEST_F(Progression, ThreeStepItemShowsEarlierLevelsGreenThisOneGrowingAndTheChest) {
  flags->abUnlocks = true;
  addItem(12, 3, "Hat");
  // Level 11 is the second of the three steps, so the test sees a circle of each kind: done,
  // growing and still to come.
  level->levelIndex = 11;
  game::BlendShapeCompleteUI* s = complete();
  ASSERT_TRUE(s->unlockable);
  EXPECT_EQ(s->unlockable->levelIndexAtWhichItsUnlocked, 12);
  EXPECT_TRUE(shown(s->progressionPanel.get()));
  auto c = circles(s);
  // Three steps and the chest make four circles.
  ASSERT_EQ(c.size(), 4u);
  // Level 10: green at once; level 11: growing over the orange; level 12: orange; the chest.
  EXPECT_TRUE(c[0]->isGreen());
  EXPECT_FALSE(shown(c[0]->orangeImage.get()));
  // isGreen is already true although the green image still has scale 0: it tells what the circle
  // is turning into, not whether the growth is over.
  EXPECT_TRUE(c[1]->isGreen());
  EXPECT_TRUE(shown(c[1]->orangeImage.get()));
  EXPECT_FLOAT_EQ(c[1]->greenImage->transform().localScale().x, 0.0f);
  EXPECT_FALSE(c[2]->isGreen());
  EXPECT_TRUE(shown(c[3]->chestImage.get()));
  EXPECT_FALSE(shown(c[3]->orangeImage.get()));
  for (auto* circle : c) EXPECT_EQ(circle->transform().localPosition(), glm::vec3(0.0f));
  // 130 frames are about 2.17 s, enough for the 2 s of wait and growth.
  frames(130);  // 0.5 s wait and 1.5 s growth
  EXPECT_NEAR(c[1]->greenImage->transform().localScale().x, 1.0f, 1e-3f);
  EXPECT_TRUE(shown(s->continueButton.get()));
  EXPECT_FALSE(shown(s->claimButton.get()));
  // The chest sound belongs to the level that unlocks the item, and level 11 is one short of it.
  EXPECT_FALSE(engine.logger().contains("Sound: ChestUnlock"));
}

TEST_F(Progression, ItemUnlockingNowOffersTheClaimInsteadOfTheMultiplier) {
  flags->abUnlocks = true;
  flags->currencyMultiplier = true;
  // With the flag on, a level of 5 or more is enough to offer the multiplier. That it stays hidden
  // below is therefore due to the item and not to a low level.
  gm->levelIndex = 12;
  prototypes.push_back(engine.createDetached("HatScene"));
  auto item = addItem(12, 3, "Hat");
  item->itemTemplate = prototypes.back().get();
  // The item's own circle look replaces the panel's.
  game::ProgressionCircle* own = makeCircle("OwnCircle", &proto->sceneObject());
  // Hidden like the panel's own pattern, so it does not appear on the screen by itself.
  own->sceneObject().setActive(false);
  item->optionalProgressionCircleTemplate = &own->sceneObject();
  platform::SceneObject* multiplier = engine.createObject("Multiplier", &proto->sceneObject());
  multiplier->setActive(false);
  proto->currencyMultiplier = multiplier;
  level->levelIndex = 12;
  game::BlendShapeCompleteUI* s = complete();
  EXPECT_EQ(s->progressionPanel->unlockedText->text, "解锁 Hat");
  EXPECT_TRUE(shown(s->progressionPanel->unlockedText.get()));
  EXPECT_FALSE(shown(s->continueButton.get()));
  EXPECT_TRUE(shown(s->claimButton.get()));
  // The unlocked item takes the place of the progression, so exactly one of the two panels is
  // active.
  EXPECT_FALSE(shown(s->progressionPanel.get()));
  EXPECT_TRUE(shown(s->unlockedItemPanel.get()));
  EXPECT_NE(s->sceneObject().findChild("HatScene(Clone)"), nullptr);
  EXPECT_EQ(s->progressionPanel->progressionCircleTemplate->sceneObject().name(), "OwnCircle");
  EXPECT_TRUE(engine.logger().contains("Sound: ChestUnlock"));
  EXPECT_FALSE(s->currencyMultiplier->activeSelf());
  EXPECT_TRUE(s->allowAddingCurrency);  // the 50 coins of the base screen, not the multiplier
}

TEST_F(Progression, NoItemAheadOrTheExperimentOffShowsNoProgression) {
  struct Case {
    bool abUnlocks;
    int itemAt;
  };
  // The item at level 5 already lies behind level 11. The one at level 12 lies ahead and would
  // show, but its experiment is off.
  for (const Case c : {Case{true, 5}, Case{false, 12}}) {
    flags->abUnlocks = c.abUnlocks;
    // The list outlives each pass; without clearing it, the first item would still be there in the
    // second.
    list->unlockableItems.clear();
    addItem(c.itemAt, 3, "Hat");
    level->levelIndex = 11;
    game::BlendShapeCompleteUI* s = complete();
    EXPECT_FALSE(shown(s->progressionPanel.get())) << c.itemAt;
    EXPECT_TRUE(circles(s).empty()) << c.itemAt;
    EXPECT_TRUE(shown(s->continueButton.get())) << c.itemAt;
    EXPECT_FALSE(shown(s->claimButton.get())) << c.itemAt;
    // The frame after destroy lets the removal take effect before the next screen is made.
    engine.destroy(&s->sceneObject());
    frames(1);
  }
}

TEST_F(Progression, CrateChallengeShowsSixRoundsWithTheCompletedOnesGreen) {
  auto* challenges = engine.createObject("Challenges")->addComponent<CountingChallenges>();
  auto* custom = level->sceneObject().addComponent<game::ChallengeLevelCompletionUICustomization>();
  level->isSpecialLevel = true;
  level->specialLevelPackName = "Crate";
  level->willInterceptCompletion = [] {};
  struct Case {
    int completed;
    bool ownCircle;  // a level template without one uses the screen's circle
    size_t circles;
  };
  // With two rounds completed, circles 0 and 1 are green, circle 2 is the round just played and
  // circles 3 to 5 are open. With all six completed there is no round left to show, and the panel
  // gets no circles.
  for (const Case c : {Case{2, true, 6}, Case{2, false, 6}, Case{6, true, 0}}) {
    challenges->numberOfCompletedCrateLevels = c.completed;
    custom->progressionCircleTemplate = c.ownCircle ? circleTemplate : nullptr;
    game::BlendShapeCompleteUI* s = complete();
    EXPECT_EQ(s->titleText->text, "挑战完成!");
    // The label made in SetUp is the button's first child; another child placed before it would
    // break this lookup.
    EXPECT_EQ(s->continueButton->sceneObject().child(0)->getComponent<platform::Text>()->text,
              "继续挑战");
    auto cs = circles(s);
    ASSERT_EQ(cs.size(), c.circles) << c.completed << " own circle " << c.ownCircle;
    // The case without circles must skip this block, which reads up to index 3.
    if (!cs.empty()) {
      EXPECT_TRUE(shown(s->progressionPanel.get()));
      EXPECT_FALSE(s->progressionPanel->greenLine->activeSelf());
      EXPECT_TRUE(cs[0]->isGreen() && !shown(cs[0]->orangeImage.get()));
      EXPECT_TRUE(cs[1]->isGreen() && !shown(cs[1]->orangeImage.get()));
      EXPECT_TRUE(cs[2]->isGreen() && shown(cs[2]->orangeImage.get()));  // this round, growing
      EXPECT_FALSE(cs[3]->isGreen());
    }
    engine.destroy(&s->sceneObject());
    frames(1);
  }
}

TEST_F(Progression, NextCircleGreenTakesTheFirstOrangeOneAndBuzzes) {
  // The panel is cloned on its own, without a completion screen, so only its own methods act on
  // the circles.
  platform::SceneObject* p = engine.instantiate(proto->progressionPanel->sceneObject());
  auto* panel = p->getComponent<game::ProgressionPanel>();
  panel->addCircles(3);
  panel->vibrateOnGreenCircle = true;
  auto c = std::vector<game::ProgressionCircle*>{};
  // The search covers the whole panel, yet finds three circles and not four, because the inactive
  // pattern circle is left out.
  game::TransformUtils::findAll<game::ProgressionCircle>(&p->transform(), c, 5, false);
  ASSERT_EQ(c.size(), 3u);
  // With the first circle already green, the next one in order is c[1]; c[2] must stay orange, as
  // one call turns only one circle.
  c[0]->makeGreen(false);
  panel->makeNextCircleGreen();
  EXPECT_TRUE(c[1]->isGreen());
  EXPECT_FALSE(c[2]->isGreen());
  EXPECT_TRUE(engine.logger().contains("Haptic: GuidePointImpact"));
}

}  // namespace uitest

namespace uitest {

// What a completion pays: 50 coins, none on a replay, and at level 5 and beyond with the
// multiplier experiment (counted after the completion moved the counter on) the multiplier instead
// of the automatic coins and the continue button.
TEST_F(Progression, CompletionPaysFiftyCoinsButNothingOnAReplayAndOffersTheMultiplierLater) {
  auto* currency = engine.createObject("Currency")->addComponent<game::CurrencyManager>();
  proto->currencyMultiplier = engine.createObject("Multiplier", &proto->sceneObject());
  proto->currencyMultiplier->setActive(false);
  struct Case {
    const char* name;
    int levelIndex;
    bool replay;
    bool multiplierFlag;
    int coins;
    bool multiplierShown;
  };
  // The third case has the flag on at level 3 and is still paid 50 coins. The fourth reaches level
  // 5: nothing is added by itself, and the multiplier stands where the continue button was.
  for (const Case& c :
       {Case{"first play", 2, false, false, 50, false}, Case{"replay", 2, true, false, 0, false},
        Case{"multiplier, counter still below 5", 3, false, true, 50, false},
        Case{"multiplier from level 5", 5, false, true, 0, true}}) {
    SCOPED_TRACE(c.name);
    // One currency manager serves all the cases, so the 50 coins of an earlier one would otherwise
    // add up.
    currency->count = 0;
    flags->currencyMultiplier = c.multiplierFlag;
    gm->levelIndex = c.levelIndex;
    level->levelIndex = c.levelIndex;
    // This flag alone separates the replay from the first play, since both use level 2.
    gm->wasLevelIndexDecrementedSinceLastIncrement = c.replay;
    game::BlendShapeCompleteUI* s = complete();
    // 150 frames are 2.5 s, which leaves 1.5 s for counting up after the first second. Only then
    // can the number on the screen match the stored one.
    frames(150);  // the coins are added at once, counted up on screen after a second
    EXPECT_EQ(currency->count, c.coins);
    EXPECT_EQ(s->currencyCount, c.coins);
    EXPECT_EQ(shown(s->continueButton.get()), !c.multiplierShown);
    EXPECT_EQ(s->currencyMultiplier->activeSelf(), c.multiplierShown);
    engine.destroyImmediately(&s->sceneObject());
    // The screen is already destroyed, so the manager must not keep it as its current one when the
    // next case starts.
    gm->ui = nullptr;
  }
}

// The love-story title belongs to the love-story pack's own levels: a regular level (no pack
// name) keeps its title even while the pack has no name either.
TEST_F(Progression, OnlyLoveStoryLevelsTakeTheStoryTitle) {
  auto* pack = engine.createObject("Story")->addComponent<game::LoveStoryLevelPackManager>();
  gm->levelIndex = 5;  // away from the end-of-list marks, which other packs would get
  struct Case {
    const char* packName;
    const char* levelPack;
    bool special;
    bool storyTitle;
  };
  // In the first case both names are empty and therefore equal, which must not count as a match.
  // In the last the level is special but belongs to another pack, so being special is not enough
  // either.
  for (const Case& c : {Case{"", "", false, false}, Case{"Story", "", false, false},
                        Case{"Story", "Story", true, true}, Case{"Story", "VIP", true, false}}) {
    SCOPED_TRACE(std::string(c.packName) + "/" + c.levelPack);
    pack->name = c.packName;
    level->specialLevelPackName = c.levelPack;
    level->isSpecialLevel = c.special;
    // The text is set on the prototype before cloning, so finding it unchanged on the screen shows
    // that no pack has replaced it.
    proto->titleText->setText("Well done!");
    game::BlendShapeCompleteUI* s = complete();
    // The wait gives a late title change time to happen, so the regular titles are not checked too
    // early.
    frames(150);
    EXPECT_EQ(s->titleText->text, c.storyTitle ? "闯关成功!" : "Well done!");
    engine.destroyImmediately(&s->sceneObject());
    gm->ui = nullptr;
  }
  engine.destroyImmediately(&pack->sceneObject());
}

}  // namespace uitest
