// The store: which tab opens, which tabs show, and a pack tab's buttons for its counters.

#include "MetaFixture.h"
#include "meta/CheckCamera.h"
#include "meta/SpecialLevelPackStorePanel.h"
#include "meta/StoreButtons.h"

using game::LevelPackSelection;
using game::UIStoreButton;
using State = game::UIStoreButton::StoreButtonState;

namespace {

// SetUp fills in the store template, and open shows a store made from it, which can be destroyed
// and opened again. Tests must therefore look at the opened store's own tabs and panels, for which
// panelOf exists, because the pointers kept here belong to the template.
class Store : public metatest::MetaFixture {
 protected:
  // A store template with the love-poses tab (nine level buttons), a couple-dancing tab and a
  // challenges tab, all built in code.
  game::UIStore* storeTemplate = nullptr;
  game::LovePosesStorePanel* lovePanel = nullptr;
  game::ExpandableTabButton* tabs[5] = {};

  void SetUp() override {
    MetaFixture::SetUp();
    storeTemplate = dynamic_cast<game::UIStore*>(gm->storeUiTemplate.get());
    platform::SceneObject& root = storeTemplate->sceneObject();
    const char* names[5] = {"VIP", "Pole", "Love", "Fun", "Duo"};
    // The position in names is what ties each tab to its field in the assignments below: 0 is VIP,
    // 3 is challenges and 4 is couple dancing. A change of order has to be made in both places.
    for (int i = 0; i < 5; ++i) {
      auto* tab = engine.createObject(names[i], &root);
      tab->addComponent<platform::RectTransform>();
      tabs[i] = tab->addComponent<game::ExpandableTabButton>();
      engine.createObject("Dot", tab)->addComponent<game::ExclamationMarkSprite>();
      // The first child is the mark just created. It starts hidden, so a mark that is visible
      // later was switched on by the store.
      tab->child(0)->setActive(false);
    }
    storeTemplate->vipStoreButton = tabs[0];
    storeTemplate->poleDancingStoreButton = tabs[1];
    storeTemplate->lovePosesStoreButton = tabs[2];
    storeTemplate->challengesStoreButton = tabs[3];
    storeTemplate->coupleDancingStoreButton = tabs[4];
    auto* panelObject = engine.createObject("LovePanel", &root);
    // Keeps the panel from starting while its buttons are still being put together.
    panelObject->setActive(false);
    lovePanel = panelObject->addComponent<game::LovePosesStorePanel>();
    lovePanel->uiStore = storeTemplate;
    for (int i = 0; i < 9; ++i) {
      auto* b = engine.createObject("B" + std::to_string(i), panelObject);
      auto* sb = b->addComponent<UIStoreButton>();
      sb->button = b->addComponent<platform::Button>();
      // Makes a named child under the current button, so each of the images can be switched on its
      // own object.
      auto part = [&](const char* n) { return engine.createObject(n, b); };
      sb->availableImage = part("Available")->addComponent<platform::RectTransform>();
      sb->unlockedAndUnclaimedImage = part("Unclaimed")->addComponent<platform::RectTransform>();
      sb->lockedImage = part("Locked")->addComponent<platform::Image>();
      sb->lockImage = part("Lock")->addComponent<platform::Image>();
      sb->levelImage = part("Level")->addComponent<platform::Image>();
      sb->checkmarkImage = part("Check")->addComponent<platform::Image>();
      lovePanel->buttons.emplace_back(sb);
    }
    lovePanel->playButton =
        engine.createObject("Play", panelObject)->addComponent<platform::Button>();
    lovePanel->claimButton =
        engine.createObject("Claim", panelObject)->addComponent<platform::Button>();
    storeTemplate->lovePosesStorePanel = lovePanel;
    // The challenges tab gets a plain panel, which is enough to see whether that tab is the open
    // one.
    auto* fun = engine.createObject("FunPanel", &root);
    fun->setActive(false);
    storeTemplate->challengesPanel = fun->addComponent<game::UIStorePanel>();
  }

  // The selection has to be set before the first frame, because the store picks its tab when it
  // starts. Two frames later the tab and its panel are in place.
  game::UIStore* open(LevelPackSelection s) {
    auto* store = dynamic_cast<game::UIStore*>(gm->showStoreUi());
    store->setLevelPackSelection(s);
    frames(2);
    return store;
  }
  game::LovePosesStorePanel* panelOf(game::UIStore* store) {
    return dynamic_cast<game::LovePosesStorePanel*>(store->lovePosesStorePanel.get());
  }
  // Checks the whole chain of parents, so a button that is active inside a hidden panel does not
  // count as shown.
  static bool shown(const platform::Component* c) { return c->sceneObject().activeInHierarchy(); }
};

TEST_F(Store, VipTabWithoutRewardsOpensChallengesAndTabsWidenOneAtATime) {
  pack<game::LovePosesLevelPackManager>("Love", 9);
  // No reward manager exists in this test, so the VIP tab has nothing to offer and the store falls
  // back to challenges.
  game::UIStore* store = open(LevelPackSelection::VIP);
  EXPECT_EQ(store->openedTab(), LevelPackSelection::Challenges);
  EXPECT_TRUE(shown(store->challengesPanel.get()));
  EXPECT_FALSE(shown(store->lovePosesStorePanel.get()));
  store->handleLovePosesStoreButtonClick();
  // Gives the tabs time to change width. The tab just opened ends at 300 and the one left behind
  // shrinks back to 115.
  frames(40);
  EXPECT_TRUE(shown(store->lovePosesStorePanel.get()));
  EXPECT_FALSE(shown(store->challengesPanel.get()));
  EXPECT_FLOAT_EQ(store->lovePosesStoreButton->rectTransform->sizeDelta().x, 300.0f);
  EXPECT_FLOAT_EQ(store->challengesStoreButton->rectTransform->sizeDelta().x, 115.0f);
}

TEST_F(Store, TabsShowOnlyForPacksTheServerAndTheFlagsAllow) {
  auto* flags = engine.createObject("Flags")->addComponent<game::FeatureFlags>();
  // With this flag a pack's tab stays hidden until the pack has been allowed into the store. Here
  // only the love pack has been.
  flags->lessNoisyStore = true;
  pack<game::LovePosesLevelPackManager>("Love", 9)->markAllowShowingInStore();
  pack<game::CoupleDancingLevelPackManager>("Duo", 3);
  // The mark alone does not bring up the tab: this pack has one and its tab still stays hidden.
  pack<game::PoleDancingLevelPackManager>("Pole", 3)->addExclamationMark();
  game::UIStore* store = open(LevelPackSelection::LovePoses);
  EXPECT_TRUE(shown(store->lovePosesStoreButton.get()));
  EXPECT_FALSE(shown(store->coupleDancingStoreButton.get())) << "no teaser seen yet";
  EXPECT_FALSE(shown(store->poleDancingStoreButton.get()));
  // Opening the store must not clear the mark at once, or the player would have no time to see it.
  EXPECT_TRUE(game::PoleDancingLevelPackManager::Instance->exclamationMark);
  // The marks shown on opening are cleared half a second later.
  frames(40);
  EXPECT_FALSE(game::PoleDancingLevelPackManager::Instance->exclamationMark);
}

TEST_F(Store, PackTabButtonsFollowTheCounters) {
  struct Case {
    int reached, unlocked;
    bool play, claim;
    std::vector<State> states;  // the first buttons; the rest are locked
  };
  const State S = State::AvailableAndSelected, U = State::AvailableAndUnselected,
              G = State::AvailableAndGrayedOut, X = State::Unavailable;
  // For 3 reached and 3 unlocked, three buttons are selected and a claim is offered. For 7 and 6
  // the seventh button stays locked, because what counts is what was unlocked and not what was
  // reached. For 0 and 3 the first button is ready to play and the next two are greyed out. For 9
  // and 9 the pack is finished, and neither play nor claim is shown.
  for (const Case& c :
       {Case{3, 3, false, true, {S, S, S, X}}, Case{7, 6, false, true, {S, S, S, S, S, S, X, X}},
        Case{0, 3, true, false, {U, G, G, X}},
        Case{9, 9, false, false, {S, S, S, S, S, S, S, S, S}}}) {
    SCOPED_TRACE(testing::Message() << c.reached << "/" << c.unlocked);
    // The managers are reached through a static Instance, so the one from the previous case is
    // dropped before this case creates its own.
    game::LovePosesLevelPackManager::Instance = nullptr;
    auto* m =
        pack<game::LovePosesLevelPackManager>("Love" + std::to_string(c.reached), 9, c.unlocked);
    // The unlocked count goes in when the pack is created and the reached count afterwards. Both
    // have to be set before the store opens, since the panel reads them when it starts.
    m->setCurrentRewardIndex(c.reached);
    game::UIStore* store = open(LevelPackSelection::LovePoses);
    auto* panel = panelOf(store);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shown(panel->playButton.get()), c.play);
    EXPECT_EQ(shown(panel->claimButton.get()), c.claim);
    for (size_t i = 0; i < panel->buttons.size(); ++i) {
      const State expected = i < c.states.size() ? c.states[i] : X;
      EXPECT_EQ(panel->buttons[i]->state, expected) << i;
      // Greyed-out buttons can still be pressed; only locked ones refuse input.
      EXPECT_EQ(panel->buttons[i]->button->interactable(), expected != X) << i;
    }
    // Takes the old store away before the next case. gm->ui is cleared because it would otherwise
    // still refer to the destroyed store, and the frames let the destruction finish.
    engine.destroy(&store->sceneObject());
    gm->ui = nullptr;
    frames(2);
  }
}

TEST_F(Store, ClaimNeedsTheWholeAdvertAndThenLoadsTheLatestLevel) {
  // Nothing is unlocked yet, so the panel offers a claim and the count below can be followed from
  // 0.
  auto* m = pack<game::LovePosesLevelPackManager>("Love", 9, 0);
  game::UIStore* store = open(LevelPackSelection::LovePoses);
  auto* panel = panelOf(store);
  ASSERT_TRUE(shown(panel->claimButton.get()));
  panel->handleClaimButtonClick(false);
  frames(2);
  ASSERT_NE(game::TestAdvert::current(engine), nullptr);
  // Closes the advert two frames after the press. The 30 frames that follow would be enough for a
  // wrongly granted reward to show up.
  game::TestAdvert::current(engine)->close();
  frames(30);
  EXPECT_EQ(m->claimedLevelIndex, 0) << "an advert closed early unlocks nothing";
  panel->handleClaimButtonClick(false);
  // This time the advert is left to run to its end.
  frames(60);
  // One claim unlocks three levels at once, so the count goes from 0 to 3.
  EXPECT_EQ(m->claimedLevelIndex, 3);
  // The level starts some time after the claim, so it gets its own wait. Level 1 is the one that
  // opens, although three were unlocked.
  frames(90);
  ASSERT_NE(gm->level.get(), nullptr);
  EXPECT_EQ(gm->level->specialLevelPackName, "Love");
  EXPECT_EQ(gm->level->levelIndex, 1);
}

TEST_F(Store, AutoClaimFromTheAdvertScreenClaimsAtOnce) {
  auto* m = pack<game::LovePosesLevelPackManager>("Love", 9, 1);
  m->setCurrentRewardIndex(1);
  // Does not use open, because that helper runs frames before it returns, and the automatic claim
  // has to be requested before the store's first frame.
  auto* store = dynamic_cast<game::UIStore*>(gm->showStoreUi());
  store->setLevelPackSelection(LevelPackSelection::LovePoses);
  store->setAutoClickClaimButtonOnStart(true);
  frames(2);
  // From 1 the claim goes to 4, again three levels further. It happens within two frames, so it
  // does not wait for an advert to be watched.
  EXPECT_EQ(m->claimedLevelIndex, 4);
  // The request is used up by the claim, so it cannot fire a second time.
  EXPECT_FALSE(store->autoClickClaimButtonOnStart);
}

}  // namespace

namespace {

// Uses the plain meta fixture, since these tests need only the buttons and not the tabs and panels
// that Store builds.
class Buttons : public metatest::MetaFixture {};

TEST_F(Buttons, StoreButtonShowsFromLevelFiveAndOpensTheMarkedTab) {
  pack<game::LovePosesLevelPackManager>("Love", 3);
  pack<game::CoupleDancingLevelPackManager>("Duo", 3)->addExclamationMark();
  auto make = [&](int levelIndex) {
    // The level index is set before the button exists, because the button decides on its first
    // frame whether to show itself.
    gm->levelIndex = levelIndex;
    auto* o = engine.createObject("Store" + std::to_string(levelIndex));
    auto* b = o->addComponent<game::StoreButton>();
    b->button = o->addComponent<platform::Button>();
    b->exclamationMark = engine.createObject("Dot", o);
    frames(1);
    return b;
  };
  EXPECT_FALSE(make(4)->sceneObject().activeSelf());
  game::StoreButton* b = make(5);
  // Level 5 is the first at which the button stays; at 4 it has switched itself off.
  ASSERT_TRUE(b->sceneObject().activeSelf());
  EXPECT_TRUE(b->exclamationMark->activeSelf());
  b->handleStoreButtonClick();
  auto* store = dynamic_cast<game::UIStore*>(gm->ui.get());
  ASSERT_NE(store, nullptr);
  // The mark decides which tab opens: the couple-dancing pack carries it, so its tab is chosen
  // although the love pack is there too.
  EXPECT_EQ(store->levelPackSelection, LevelPackSelection::CoupleDancing);
}

TEST_F(Buttons, StoryButtonNeedsTheMetaFlagAndAReasonToShow) {
  auto* flags = engine.createObject("Flags")->addComponent<game::FeatureFlags>();
  auto* storyObject = engine.createObject("Story");
  storyObject->setActive(false);
  auto* story = storyObject->addComponent<game::LoveStoryLevelPackManager>();
  storyObject->setActive(true);
  auto* o = engine.createObject("StoryButton");
  auto* b = o->addComponent<game::StoryButton>();
  struct Case {
    bool meta;
    int levelIndex;
    int accessible;
    bool onlyWithMark, mark, expected;
  };
  // Without the meta flag the story never shows, even at level 20. With it, one reason is enough:
  // level 11 with nothing accessible, or level 5 with level 0 of the story accessible. Level 5
  // with -1 has neither. The last two cases add the switch that also demands the mark, so level 20
  // counts only when the mark is up.
  for (const Case& c :
       {Case{false, 20, 0, false, false, false}, Case{true, 11, -1, false, false, true},
        Case{true, 5, -1, false, false, false}, Case{true, 5, 0, false, false, true},
        Case{true, 20, 0, true, false, false}, Case{true, 20, 0, true, true, true}}) {
    flags->abMetaAndCurrency = c.meta;
    gm->levelIndex = c.levelIndex;
    story->highestAccessibleLevelIndex = c.accessible;
    story->exclamationMark = c.mark;
    b->showOnlyIfExclamationMarkActive = c.onlyWithMark;
    // The answer is worked out from the current fields on each call, so no frame has to pass
    // between the cases.
    EXPECT_EQ(b->canShowStory(), c.expected)
        << c.meta << " " << c.levelIndex << " " << c.accessible;
  }
}

}  // namespace

TEST_F(Store, BackKeyClosesAnOpenStoreAndPassesWhenItIsHidden) {
  game::UIStore* store = open(LevelPackSelection::LovePoses);
  ASSERT_TRUE(shown(store));
  EXPECT_TRUE(store->handleBackKey()) << "an open store takes the key before the exit panel";
  store->sceneObject().setActive(false);
  // A hidden store has to let the key through, or the player could not reach the exit panel while
  // an unseen store still exists.
  EXPECT_FALSE(store->handleBackKey());
}

TEST_F(Store, RewardSceneCameraLeavesRoomAboveOnlyInsideTheStore) {
  // The store keeps its reward picture in a frame; a scene framed by its own camera goes there.
  auto* frame = engine.createObject("RewardFrame", &storeTemplate->sceneObject());
  auto* image = engine.createObject("Scene", frame);
  storeTemplate->rewardSceneImage = image->addComponent<platform::RawImage>();
  auto* sceneTemplate = engine.createObject("RewardScene");
  sceneTemplate->setActive(false);
  auto* camera =
      engine.createObject("Camera", sceneTemplate)->addComponent<game::CameraMultiTarget>();
  // The checker needs to be told which camera it adjusts. The reference is set on the template,
  // and each copy is then checked through its own camera.
  sceneTemplate->addComponent<game::CheckCamera>()->cmt = camera;

  game::UIStore* store = open(LevelPackSelection::VIP);
  platform::SceneObject* scene = store->setRewardSceneTemplate(sceneTemplate);
  ASSERT_NE(scene, nullptr);
  // The padding is applied once the placed scene has started, not by the call that places it.
  frames(2);
  auto* placed = scene->getComponentInChildren<game::CameraMultiTarget>();
  ASSERT_NE(placed, nullptr);
  EXPECT_FLOAT_EQ(placed->PaddingUp, game::CheckCamera::STORE_PADDING_UP);

  // The same scene anywhere else keeps its framing.
  auto* elsewhere = engine.createObject("Level");
  // Puts the copy under a holder inside another object, so it has parents as in the store but no
  // store among them.
  auto* copy = engine.instantiate(*sceneTemplate, engine.createObject("Holder", elsewhere));
  // The template was switched off, so the copy has to be switched on here for its checker to run
  // at all. Otherwise the unchanged padding would prove nothing.
  copy->setActive(true);
  frames(2);
  EXPECT_FLOAT_EQ(copy->getComponentInChildren<game::CameraMultiTarget>()->PaddingUp, 0.0f);
}
