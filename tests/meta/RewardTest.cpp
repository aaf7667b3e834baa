// The VIP reward progression: how the gauge fills, claims and dismissals, the reward screen's
// decisions through the test advert, and the VIP tab of the store.

#include "MetaGameFixture.h"
#include "game/Level.h"
#include "game/LevelDefinitionList.h"
#include "game/VIPRewardUI.h"
#include "meta/StorePanels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace metatest {

using game::RewardManager;
using game::VIPRewardUI;

// The fixture builds a chain of three VIP rewards, then a reward screen template that it hands to
// gm, and last the RewardManager, so the list is complete when the manager starts. Tests set the
// gauge through setGauge, act through rm or a screen from openScreen, and then check both the
// manager's fields and prefs, because progress must survive a restart.
class Rewards : public MetaGameFixture {
 protected:
  RewardManager* rm = nullptr;
  std::vector<game::Level*> vipLevels;
  std::vector<game::RewardDefinition*> defs;
  VIPRewardUI* screenProto = nullptr;

  void SetUp() override {
    MetaGameFixture::SetUp();
    platform::SceneObject* list = engine.createObject("VIP");
    auto* l = list->addComponent<game::LevelDefinitionList>();
    for (int i = 0; i < 3; ++i) {
      auto* d = engine.createObject("Reward" + std::to_string(i), list)
                    ->addComponent<game::RewardDefinition>();
      vipLevels.push_back(detachedLevel<game::Level>("VIPLevel" + std::to_string(i)));
      d->levelTemplate = vipLevels.back();
      d->title = "star " + std::to_string(i);
      // A reward's gauge fills once the level index is greater than this number. With 2 here and
      // gm->levelIndex at 3 below, the first reward is already current in each test that does not
      // change either value.
      d->requiredLevelIndex = 2;
      defs.push_back(d);
    }
    screenProto = screen<VIPRewardUI>("VIPRewardUI");
    platform::SceneObject* root = &screenProto->sceneObject();
    screenProto->rewardImage = engine.createObject("Reward", root)->addComponent<platform::Image>();
    screenProto->rewardImageOutline =
        engine.createObject("Outline", root)->addComponent<platform::Image>();
    screenProto->unlockedText = engine.createObject("Text", root)->addComponent<platform::Text>();
    // The loop runs over the addresses of the fields, so each pass stores a new button in the
    // template itself and not in a copy of the reference.
    for (auto* b : {&screenProto->claimButton, &screenProto->boostPercentageButton,
                    &screenProto->noThanksButton}) {
      *b = engine.createObject("Button", root)->addComponent<platform::Button>();
    }
    gm->rewardUiTemplate = screenProto;
    gm->levelIndex = 3;
    rm = makeManager(l);
  }
  // The object stays inactive while the component is added, so levelDefinitionList is set before
  // the manager starts. Activation and one frame then let it start and read its saved state. A
  // second call in the same test plays the part of the next launch, since prefs is shared.
  RewardManager* makeManager(game::LevelDefinitionList* list) {
    auto* o = engine.createObject("Rewards");
    o->setActive(false);
    auto* m = o->addComponent<RewardManager>();
    m->levelDefinitionList = list;
    o->setActive(true);
    frames(1);
    return m;
  }
  // Writes the fields directly and saves them, so the stored state agrees with the fields before
  // the step under test. It does not touch exclamationMark, so a test that checks the mark has to
  // put it in a known state first.
  void setGauge(float previous, float current, int index = 0) {
    rm->previousRewardPercentage = previous;
    rm->currentRewardPercentage = current;
    rm->currentRewardIndex = index;
    rm->saveState();
  }
  VIPRewardUI* openScreen() {
    VIPRewardUI* s = gm->showRewardUi();
    // The frame lets the new screen start and choose its buttons; checks on their visibility
    // belong after it.
    frames(1);
    return s;
  }
  // Looks at the button object's own active flag and not at its parents, and gives false for an
  // empty reference.
  bool shown(const platform::Ref<platform::Button>& b) const {
    return b && b->sceneObject().activeSelf();
  }
};

TEST_F(Rewards, VIPLevelsArePackLevelsNumberedInChainOrder) {
  ASSERT_EQ(rm->rewardCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(vipLevels[size_t(i)]->isSpecialLevel);
    EXPECT_EQ(vipLevels[size_t(i)]->specialLevelPackName, "VIP");
    // Level numbers start at one while rewards count from zero, so reward 0 leads to level 1.
    EXPECT_EQ(vipLevels[size_t(i)]->levelIndex, i + 1);
    EXPECT_TRUE(bool(vipLevels[size_t(i)]->willInterceptRestart));
    EXPECT_FALSE(bool(vipLevels[size_t(i)]->willInterceptCompletion)) << "back to the main list";
  }
}

TEST_F(Rewards, GaugeFillsOnlyAfterTheRequiredLevelAndStopsAtFull) {
  // Moves the threshold to 12, so level 12 is the last that adds nothing and level 13 the first
  // that adds 10.
  defs[0]->requiredLevelIndex = 12;
  struct Case {
    int levelIndex;
    float before, after;
    bool mark;
  };
  const Case cases[] = {
      {12, 0, 0, false},  // not yet past the required level
      {13, 0, 10, false},    {13, 90, 100, true},
      {13, 100, 100, false},  // a full gauge takes nothing more (its mark came at 100)
      {20, 40, 50, false},
  };
  for (const Case& c : cases) {
    gm->levelIndex = c.levelIndex;
    // The 90 to 100 case leaves the mark raised, and the full-gauge case after it expects no mark,
    // so the mark has to be cleared on each round.
    rm->exclamationMark = false;
    setGauge(0, c.before);
    rm->handleLevelAdvanced();
    EXPECT_FLOAT_EQ(rm->currentRewardPercentage, c.after) << c.levelIndex << " " << c.before;
    EXPECT_EQ(rm->exclamationMark, c.mark) << c.before;
    EXPECT_FLOAT_EQ(prefs.getFloat(RewardManager::CurrentRewardPercentageConfig), c.after);
    // The advance has to flush its own changes; progress held only in memory would be lost if the
    // game were closed here.
    EXPECT_FALSE(prefs.hasUnflushedChanges());
  }
}

TEST_F(Rewards, BoostGoesPastFullAndAClaimKeepsTheRemainder) {
  setGauge(80, 90);
  // A boost adds 20 without the cap that level progress has: 90 becomes 110, and the old 90 moves
  // into previousRewardPercentage.
  rm->handleBoostPercentage(RewardManager::BOOST_PERCENTAGE);
  EXPECT_FLOAT_EQ(rm->currentRewardPercentage, 110);
  EXPECT_FLOAT_EQ(rm->previousRewardPercentage, 90);
  EXPECT_TRUE(rm->exclamationMark);
  EXPECT_EQ(rm->handleClaimReward(), defs[0]);
  // The claim takes 100 off the gauge, so 110 leaves 10, which counts towards reward 1.
  EXPECT_FLOAT_EQ(rm->currentRewardPercentage, 10);
  EXPECT_EQ(rm->currentRewardIndex, 1);
  EXPECT_TRUE(rm->isRewardClaimed(0));
  EXPECT_FALSE(rm->exclamationMark);
  EXPECT_EQ(prefs.getInt("ClaimedRewardConfig0"), 1);
  EXPECT_FALSE(prefs.hasUnflushedChanges());

  // The state is read back by the next launch's manager.
  RewardManager* again = makeManager(rm->levelDefinitionList.get());
  EXPECT_EQ(again->currentRewardIndex, 1);
  EXPECT_FLOAT_EQ(again->currentRewardPercentage, 10);
  // The claim lowered only the current value. The previous one is still the 90 from before the
  // boost, and it is stored as well.
  EXPECT_FLOAT_EQ(again->previousRewardPercentage, 90);
}

TEST_F(Rewards, ADismissedRewardStaysClaimableLater) {
  setGauge(90, 100);
  // Dismissing at exactly 100 moves on to reward 1 with an empty gauge. Reward 0 is now available
  // but not claimed, which is the state the store tab offers later.
  rm->handleDismissReward();
  EXPECT_EQ(rm->currentRewardIndex, 1);
  EXPECT_FLOAT_EQ(rm->currentRewardPercentage, 0);
  EXPECT_TRUE(rm->isRewardAvailable(0));
  EXPECT_FALSE(rm->isRewardClaimed(0));
  // Below full, a dismissal keeps the reward where it is.
  setGauge(20, 30, 1);
  rm->handleDismissReward();
  EXPECT_EQ(rm->currentRewardIndex, 1);
  EXPECT_FALSE(rm->handleClaimReward(2)) << "a reward not yet reached cannot be claimed";
  // Reward 0 lies behind the current index 1, so it can be claimed by its index although the gauge
  // stands at 30.
  EXPECT_TRUE(rm->handleClaimReward(0));
  EXPECT_TRUE(rm->isRewardClaimed(0));
  EXPECT_FALSE(prefs.hasUnflushedChanges());
}

TEST_F(Rewards, OperationsWithoutACurrentRewardChangeNothingAndLogOneError) {
  struct Case {
    const char* what;
    int levelIndex, rewardIndex;
  };
  // Before the required level, and after the whole chain has been passed.
  const Case cases[] = {{"not reached", 2, 0}, {"all passed", 30, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Level 2 is not greater than the required 2, and reward index 3 is one past the last of three
    // rewards. Either one leaves getCurrentReward with nothing to return.
    gm->levelIndex = c.levelIndex;
    // The gauge is full in both cases, so a refusal can only come from the missing reward and not
    // from a low gauge.
    setGauge(100, 100, c.rewardIndex);
    ASSERT_EQ(rm->getCurrentReward(), nullptr);
    // Errors add up over both cases, so each count is compared with the number at the start of its
    // own case.
    const int before = errorsContaining("no current reward");
    rm->handleBoostPercentage(20);
    EXPECT_EQ(errorsContaining("no current reward"), before + 1);
    EXPECT_EQ(rm->handleClaimReward(), nullptr);
    EXPECT_EQ(errorsContaining("no current reward"), before + 2);
    rm->handleDismissReward();
    EXPECT_EQ(errorsContaining("no current reward"), before + 3);
    EXPECT_FLOAT_EQ(rm->currentRewardPercentage, 100);
    EXPECT_EQ(rm->currentRewardIndex, c.rewardIndex);
    EXPECT_FALSE(prefs.hasKey("ClaimedRewardConfig" + std::to_string(c.rewardIndex)));
    rm->handleLevelAdvanced();  // the game flow's own call is not an error
    EXPECT_EQ(errorsContaining("no current reward"), before + 3);
  }
}

TEST_F(Rewards, ClaimOnTheScreenNeedsTheWholeAdvertAndSavesBeforeTheLevelStarts) {
  setGauge(90, 100);
  VIPRewardUI* s = openScreen();
  EXPECT_TRUE(shown(s->claimButton));
  EXPECT_FALSE(shown(s->boostPercentageButton));
  s->handleClaimButtonClick();
  EXPECT_EQ(game::TestAdvert::current(engine), nullptr) << "presses in the first 0.75 s count not";
  // Takes the screen past its 0.75 second guard, so the next press counts.
  seconds(0.8f);

  // Closed early: nothing granted, the screen still decides.
  s->handleClaimButtonClick();
  ASSERT_NE(game::TestAdvert::current(engine), nullptr);
  frames(30);
  // Closes the advert after 30 frames, before its end. The two frames that follow give the screen
  // time to receive the result.
  game::TestAdvert::current(engine)->close();
  frames(2);
  EXPECT_EQ(rm->currentRewardIndex, 0);
  EXPECT_FALSE(rm->isRewardClaimed(0));
  EXPECT_FALSE(s->advanced);

  // Watched to the end: the claim is on disk, then the VIP level starts.
  s->handleClaimButtonClick();
  watchAdvert();
  // These checks come before the two-second wait for the level, so they show that the claim is
  // stored first. If the game stopped while the level was loading, the reward would still be
  // there.
  EXPECT_TRUE(rm->isRewardClaimed(0));
  EXPECT_EQ(prefs.getInt("ClaimedRewardConfig0"), 1);
  EXPECT_FALSE(prefs.hasUnflushedChanges());
  EXPECT_EQ(s->triggeredRVForRewardIndex, 0);
  seconds(2.0f);
  ASSERT_TRUE(gm->level);
  EXPECT_EQ(gm->level->specialLevelPackName, "VIP");
  EXPECT_EQ(gm->level->levelIndex, 1);
}

TEST_F(Rewards, AnAdvertThatIsNotReadyGrantsNothing) {
  // Set before the screen opens, because the claim button's visibility is checked right after
  // opening.
  game::RegionalAds::rewardedReady = false;
  setGauge(90, 100);
  VIPRewardUI* s = openScreen();
  EXPECT_FALSE(shown(s->claimButton));
  seconds(1.0f);
  // Calls the handler directly although the button is hidden, to show that the handler itself
  // grants nothing without an advert.
  s->handleClaimButtonClick();
  seconds(5.0f);
  EXPECT_EQ(rm->currentRewardIndex, 0);
  EXPECT_FALSE(rm->isRewardClaimed(0));
  EXPECT_TRUE(shown(s->noThanksButton)) << "the player can still move on";
}

TEST_F(Rewards, ABoostOpensAFreshScreenThatOnlyDecidesWhatIsLeft) {
  struct Case {
    float gauge;
    bool full;
  };
  // Adding 20 takes 50 to 70, still below full, and 90 to 110, past full. The new screen has to
  // move on by itself in the first case and wait for a decision in the second.
  for (const Case c : {Case{50, false}, Case{90, true}}) {
    SCOPED_TRACE(c.gauge);
    setGauge(c.gauge - 10, c.gauge);
    VIPRewardUI* s = openScreen();
    EXPECT_TRUE(shown(s->boostPercentageButton));
    seconds(0.8f);
    s->handleBoostPercentageButtonClick();
    watchAdvert();
    EXPECT_FLOAT_EQ(rm->currentRewardPercentage, c.gauge + 20);
    // The boost replaces the screen, so from here on the test must use the one in gm->ui and no
    // longer s.
    auto* fresh = dynamic_cast<VIPRewardUI*>(gm->ui.get());
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, s);
    frames(1);
    // This flag keeps the new screen from offering another boost, so one opening cannot lead to an
    // endless row of adverts.
    EXPECT_TRUE(fresh->avoidShowingPercentageBoost);
    EXPECT_FALSE(shown(fresh->boostPercentageButton));
    EXPECT_EQ(shown(fresh->claimButton), c.full);
    seconds(2.1f);
    if (c.full) {
      EXPECT_FALSE(fresh->advanced) << "a full gauge waits for the player";
      // About three seconds after opening, the player is also given a way out without an advert.
      seconds(1.0f);
      EXPECT_TRUE(shown(fresh->noThanksButton));
      fresh->handleNoThanksButtonClick();
      EXPECT_EQ(rm->currentRewardIndex, 1) << "dismissed into the store";
      // Dismissing takes off 100 as a claim does, so 110 leaves 10 for the next reward.
      EXPECT_NEAR(rm->currentRewardPercentage, 10, 1e-3);
    } else {
      EXPECT_TRUE(fresh->advanced) << "below full it moves on by itself";
      EXPECT_EQ(rm->currentRewardIndex, 0);
    }
    // Lets whatever follows the screen run its course before the next case opens another one.
    seconds(2.0f);
  }
}

// The store frame the VIP tab sits in, reduced to what it was asked.
class RecordingStore : public platform::Component, public game::StoreHost {
  MARIONETTE_COMPONENT(RecordingStore, platform::Component)
 public:
  std::string title;
  game::RewardScene* scene = nullptr;
  platform::Button* marked = nullptr;
  // No fill ratio is negative, so -1 means that no silhouette was asked for.
  float silhouette = -1.0f;
  game::Level* loaded = nullptr;
  void setRewardSceneTemplate(game::RewardScene* t) override { scene = t; }
  void setTitle(const std::string& t) override { title = t; }
  void showExclamationMark(platform::Button* b) override { marked = b; }
  void showRewardSilhouette(const std::shared_ptr<platform::Sprite>&, float ratio) override {
    silhouette = ratio;
  }
  void loadSpecialLevel(game::Level* t) override { loaded = t; }
};
MARIONETTE_REGISTER_COMPONENT(metatest::RecordingStore)

TEST_F(Rewards, VIPTabOffersDismissedRewardsAndPlaysClaimedOnes) {
  // Reward 0 claimed, reward 1 dismissed, reward 2 in progress at 40 %.
  setGauge(30, 100);
  // The claim moves the index to 1 by itself, and setGauge then fills the gauge for that reward,
  // so that the dismissal after it really passes it over.
  rm->handleClaimReward();
  setGauge(30, 100, 1);
  rm->handleDismissReward();
  setGauge(30, 40, 2);
  // Raised by hand, since a gauge at 40 would not raise it. The tab should pass it on to the
  // button of the reward waiting to be claimed.
  rm->exclamationMark = true;

  auto* storeObject = engine.createObject("Store");
  auto* store = storeObject->addComponent<RecordingStore>();
  auto* tab = engine.createObject("VIPTab", storeObject);
  // The tab stays inactive until its buttons and slots are wired, because the panel fills them in
  // when it starts. It is a child of the store object and is given no pointer to it.
  tab->setActive(false);
  auto* panel = tab->addComponent<game::VIPStorePanel>();
  for (auto* b : {&panel->playButton, &panel->claimButton, &panel->boostButton}) {
    *b = engine.createObject("Button", tab)->addComponent<platform::Button>();
  }
  // Four slots for three rewards: the last shows that a slot without a reward is unavailable, just
  // like the reward still in progress.
  for (int i = 0; i < 4; ++i) {
    auto* o = engine.createObject("Slot" + std::to_string(i), tab);
    auto* slot = o->addComponent<game::StoreSlotButton>();
    slot->button = o->addComponent<platform::Button>();
    slot->picture = o->addComponent<platform::Image>();
    slot->videoAdIcon = engine.createObject("Video", o);
    slot->checkmarkIcon = engine.createObject("Check", o);
    panel->buttons.emplace_back(slot);
  }
  tab->setActive(true);
  frames(1);

  using State = game::StoreSlot::State;
  const State states[] = {State::AvailableSelected, State::AvailableUnselected, State::Unavailable,
                          State::Unavailable};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->buttons[size_t(i)]->state, states[i]) << i;
  EXPECT_TRUE(panel->buttons[0]->checkmarkIcon->activeSelf());
  EXPECT_TRUE(panel->buttons[1]->videoAdIcon->activeSelf());
  // The dismissed reward is preselected and not the claimed one before it, so the claim button is
  // what the player sees first.
  EXPECT_EQ(panel->selectedButtonIndex, 1);
  EXPECT_TRUE(shown(panel->claimButton));
  EXPECT_FALSE(shown(panel->boostButton));
  EXPECT_EQ(store->marked, panel->buttons[1]->slotButton());

  panel->setStorePanelActive(true);
  EXPECT_EQ(store->title, "star 1");
  // The dismissed reward, claimed through the advert: saved before its level is asked for.
  panel->buttons[1]->slotButton()->press();
  watchAdvert();
  EXPECT_TRUE(rm->isRewardClaimed(1));
  EXPECT_EQ(store->loaded, vipLevels[1]);
  // Claiming by index leaves the progression alone; only a claim or dismissal of the current
  // reward moves it on.
  EXPECT_EQ(rm->currentRewardIndex, 2) << "the progression itself goes on";

  // Now both are claimed: the tab offers the boost for the reward in progress.
  panel->refresh();
  EXPECT_TRUE(shown(panel->boostButton));
  EXPECT_FALSE(shown(panel->claimButton));
  // The gauge of reward 2 stands at 40 of 100, and the store receives it as a ratio from 0 to 1.
  EXPECT_NEAR(store->silhouette, 0.4f, 1e-4);
  panel->handleClaimedButtonClick(0);
  EXPECT_TRUE(shown(panel->playButton));
  // Clears the level recorded for the earlier claim, so the last check sees only what the play
  // button asked for.
  store->loaded = nullptr;
  panel->handlePlayButtonClicked();
  EXPECT_EQ(store->loaded, vipLevels[0]);
}

}  // namespace metatest
