// The publisher-side advert layer: pacing from the remote configuration, the internet watch,
// mock adverts, advert locks and the rewarded-advert events.

#include <cmath>

#include "ServicesFixture.h"
#include "game/InternetRequiredUI.h"
#include "game/TransformUtils.h"
#include "platform/ui/Canvas.h"
#include "services/CorvaneAdManager.h"

using namespace platform;
using namespace game;

namespace servicestest {
namespace {

class AdPacing : public ServicesFixture {
 protected:
  // Owns the detached templates. The managers receive raw pointers from prototype(), so entries
  // stay here until the fixture goes, even when a test calls makeManager more than once. Growing
  // the vector moves the unique_ptrs but not the objects they own, so pointers handed out earlier
  // stay valid.
  std::vector<std::unique_ptr<SceneObject>> prototypes;
  FeatureFlags* flags = nullptr;
  CorvaneAdManager* ads = nullptr;

  template <class T>
  T* prototype(const std::string& name) {
    prototypes.push_back(engine.createDetached(name));
    prototypes.back()->addComponent<Canvas>();
    return prototypes.back()->addComponent<T>();
  }
  // The manager with its preload done (7 s after its first frame).
  void makeManager(std::map<std::string, int> remote, int level) {
    install();
    readyPublisher(std::move(remote));
    flags = makeFlags();
    makeGameManager(level);
    gm->internetRequiredUI = prototype<InternetRequiredUI>("InternetRequired");
    ads = engine.createObject("Ads")->addComponent<CorvaneAdManager>();
    ads->uiMockAdTemplate = prototype<MockAdUI>("MockAd");
    // The extra 0.1 s carries the clock just past PRELOAD_DELAY. Tests therefore begin with about
    // 7.1 s already spent, and those that compare elapsed time with a cooldown must count it.
    seconds(CorvaneAdManager::PRELOAD_DELAY + 0.1f);
  }
  InternetRequiredUI* internetScreen() {
    return TransformUtils::findInScene<InternetRequiredUI>(engine, 3, false);
  }
};

// With InterstitialsLevels at 4, level 4 does not bring the screen up and level 5 does, so the
// limit itself is excluded. The last two rows keep level 5 and change one condition each:
// wifiRequired off, or a challenge level loaded. Either one alone keeps the screen away.
TEST_F(AdPacing, InternetScreenWaitsForTwoOfflineChecksAndForTheAdvertLevel) {
  struct Case {
    int level;
    bool wifiRequired, challengeLoaded, shown;
  };
  struct FakeChallenge : ChallengeAccess {
    bool loaded = false;
    bool isChallengeLevelLoaded() const override { return loaded; }
    bool playOfflineChallenge() override { return true; }
  };
  for (const Case& c : {Case{4, true, false, false}, Case{5, true, false, true},
                        Case{5, false, false, false}, Case{5, true, true, false}}) {
    SCOPED_TRACE(c.level);
    FakeChallenge challenge;
    challenge.loaded = c.challengeLoaded;
    // The static instance points at an object local to this loop pass, so it must be set back to
    // nullptr before the pass ends or it would dangle.
    ChallengeAccess::instance = &challenge;
    makeManager({{"InterstitialsLevels", 4}}, c.level);
    flags->wifiRequired = c.wifiRequired;
    sdk->connectivity().setMode(Connectivity::Mode::Offline);
    seconds(CorvaneAdManager::WIFI_CHECK_INTERVAL);  // first offline check
    EXPECT_EQ(internetScreen(), nullptr);
    seconds(CorvaneAdManager::WIFI_CHECK_INTERVAL);  // second
    EXPECT_EQ(internetScreen() != nullptr, c.shown);
    // The message is expected in the first row too, where no screen appears, so it does not depend
    // on the decision to show the screen.
    EXPECT_TRUE(engine.logger().contains("Error. Check internet connection!"));
    ChallengeAccess::instance = nullptr;
    engine.resetActiveScene("Next");
    sdk.reset();
  }
}

TEST_F(AdPacing, RemoteTimersSetTheCooldownsAndAZeroTimerMeansNoPacing) {
  makeManager({{"InterstitialsTimer", 12}, {"InterstitialsLevels", 2}}, 3);
  EXPECT_EQ(ads->getABcooldown(), 12.0f);
  EXPECT_EQ(ads->getABlevel(), 2.0f);
  EXPECT_EQ(ads->rewardAd->delayBetweenAds, 12.0f);
  EXPECT_EQ(ads->interstitialAd->placementName, "End_Level_Winnings");
  EXPECT_TRUE(engine.logger().contains("Corvane ABcooldown: 12"));
  engine.resetActiveScene("Next");

  // Zero and a negative timer behave alike: pacing is off and the cooldown reads 0, not -5.
  for (int timer : {0, -5}) {
    SCOPED_TRACE(timer);
    makeManager({{"InterstitialsTimer", timer}}, 6);
    EXPECT_FALSE(ads->isPacingOn());
    EXPECT_EQ(ads->getABcooldown(), 0.0f);
    ads->PreloadAds();  // a second preload does not log the switch again
    size_t lines = 0;
    for (const auto& e : engine.logger().history())
      lines += e.message.find("pacing off") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // With pacing off a lock request has no effect, and the game never counts as just started,
    // although only about 7 s have passed.
    ads->rewardAd->addLock();
    EXPECT_FALSE(ads->isLocked());
    EXPECT_FALSE(ads->isGameJustStarted());
    engine.resetActiveScene("Next");
    // The loop expects exactly one "pacing off" line per timer. Without clearing the history, the
    // pass for -5 would also count the line left by the pass for 0 and find 2.
    engine.logger().clearHistory();
  }
}

TEST_F(AdPacing, RewardedRequestWithoutMocksEndsClosedAndLocksAdverts) {
  makeManager({{"InterstitialsTimer", 3}}, 6);
  int granted = 0, closed = 0;
  ads->showRewardAd(
      CorvaneAdManager::RewardAdPlacement::SkipLevel, [&] { ++granted; }, [&] { ++closed; });
  // The closed callback has already run when showRewardAd returns, with no frame in between, and
  // the reward is not granted.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(granted, 0);
  frames(1);
  EXPECT_TRUE(ads->isLocked());
  EXPECT_TRUE(engine.logger().contains("InterstitialAd -> (Reward) Adding Ad lock for delay: 3"));
  // A locked mock interstitial is held back.
  flags->useMockAds = true;
  // The return value is true even though the lock stops the mock from appearing, so it does not
  // tell whether an advert is on screen.
  EXPECT_TRUE(ads->showInterstitialAd());
  EXPECT_TRUE(engine.logger().contains("Preventing mock ad from showing"));
  EXPECT_EQ(TransformUtils::findInScene<MockAdUI>(engine, 2, false), nullptr);
  // The lock lasts for the remote timer, 3 s, so 3.1 s is just enough to let it expire.
  seconds(3.1f);
  EXPECT_FALSE(ads->isLocked());
  EXPECT_TRUE(engine.logger().contains("InterstitialAd -> Ad lock expired"));
  // Unlocked, it shows for 2 s, then closes.
  ads->showInterstitialAd();
  frames(1);
  EXPECT_NE(TransformUtils::findInScene<MockAdUI>(engine, 2, false), nullptr);
  seconds(CorvaneAdManager::MOCK_AD_DURATION + 0.1f);
  EXPECT_EQ(TransformUtils::findInScene<MockAdUI>(engine, 2, false), nullptr);
  // A mock rewarded advert grants after its 2 s.
  ads->showRewardAd(
      "Skip_Level", [&] { ++granted; }, nullptr);
  // The closed callback is null in this request, so the mock must be able to finish and grant
  // without one.
  seconds(CorvaneAdManager::MOCK_AD_DURATION + 0.1f);
  EXPECT_EQ(granted, 1);
}

// Values 0 to 10 each have a row, and -1 stands for a value outside the list. It gets
// "Special_level", the same name as 10, so that name alone does not tell a real placement from the
// fallback.
TEST_F(AdPacing, PlacementNamesAndTheFallback) {
  makeManager({}, 1);
  const std::pair<int, const char*> cases[] = {
      {0, "VIP_Level_RV"}, {1, "VIP_Progression_RV"}, {2, "Love_Poses_RV"},  {3, "Pool_Dancing_RV"},
      {4, "Skip_Level"},   {5, "Gem_Mini_Game"},      {6, "Gem_Story"},      {7, "Story_RV"},
      {8, "Challenge_RV"}, {9, "Couple_Dancing_RV"},  {10, "Special_level"}, {-1, "Special_level"}};
  for (const auto& [value, name] : cases) EXPECT_EQ(ads->getPlacementName(value), name) << value;
}

TEST_F(AdPacing, GameJustStartedAndNavigationAdverts) {
  makeManager({{"InterstitialsTimer", 20}, {"InterstitialsLevels", 4}}, 6);
  EXPECT_TRUE(ads->isGameJustStarted());  // 7 s of 20 gone
  EXPECT_FALSE(ads->showInterstitialAd());
  EXPECT_TRUE(engine.logger().contains("Avoiding showing an ad because the game has just started"));
  // 7.1 s from the preload plus 14 s gives 21.1 s, past the 20 s timer.
  seconds(14.0f);
  EXPECT_FALSE(ads->isGameJustStarted());
  gm->levelIndex = 3;  // below the advert level
  EXPECT_TRUE(ads->isGameJustStarted());
  EXPECT_FALSE(ads->shouldShowAdOnNavigationExitClick());  // 21 s since start, none since an ad
  // The flag makes the navigation check answer yes at once, where the line before it still got no.
  ads->requireAdWhenNavigatingToNextLevel = true;
  EXPECT_TRUE(ads->shouldShowAdOnNavigationExitClick());
  // Showing an interstitial clears the flag, so the last expectation rests on time alone: the full
  // 20 s cooldown has passed since this call.
  ads->showInterstitialAd();
  EXPECT_FALSE(ads->requireAdWhenNavigatingToNextLevel);
  seconds(20.0f);
  EXPECT_TRUE(ads->shouldShowAdOnNavigationExitClick());
}

// The advert events are called by hand in the order open, close, close. Opening stops time and
// brings up the rescue canvas, whose restoreTimeScale also removes it from the scene.
TEST_F(AdPacing, RewardedEventsFreezeAndRestoreTime) {
  makeManager({}, 2);
  ads->timeScaleRescueCanvasTemplate = prototype<TimeScaleRescueCanvas>("Rescue");
  int closed = 0;
  ads->rewardAd->Show("Skip_Level", nullptr, [&] { ++closed; });
  ads->rewardAd->OnRewardedVideoAdOpenedEvent();
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  frames(2);
  auto* rescue = TransformUtils::findInScene<TimeScaleRescueCanvas>(engine, 1, false);
  ASSERT_NE(rescue, nullptr);
  rescue->restoreTimeScale();
  frames(2);
  EXPECT_EQ(TransformUtils::findInScene<TimeScaleRescueCanvas>(engine, 1, false), nullptr);
  // The count is taken before the close events because each of them requests a new load, while the
  // listener passed to Show is used up by the first.
  const int loads = ads->rewardAd->loadRequests();
  ads->rewardAd->OnRewardedVideoAdClosedEvent();
  ads->rewardAd->OnRewardedVideoAdClosedEvent();
  EXPECT_EQ(closed, 1);  // the closed listener runs once
  EXPECT_EQ(ads->rewardAd->loadRequests(), loads + 2);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(AdPacing, OfflineChallengeButtonLeadsToTheChallengeOnly) {
  struct FakeChallenge : ChallengeAccess {
    int played = 0;
    bool isChallengeLevelLoaded() const override { return false; }
    // Counts the call and reports success: the first call raises played to 1 and returns true.
    bool playOfflineChallenge() override { return ++played > 0; }
  };
  install();
  flags = makeFlags();
  flags->offlineChallenge = true;
  makeGameManager(7);
  gm->internetRequiredUI = prototype<InternetRequiredUI>("InternetRequired");
  // This hook is static and outlives the test, so the last line puts back a version that reports a
  // connection.
  InternetRequiredUI::isInternetReachable = [] { return false; };
  // Without a challenge to go to, the button stays hidden and does nothing.
  InternetRequiredUI* screen = gm->showInternetRequiredUI();
  SceneObject* button = engine.createObject("OfflineChallengeButton", &screen->sceneObject());
  screen->offlineChallengeButton = button->addComponent<Button>();
  frames(2);
  EXPECT_FALSE(button->activeSelf());
  screen->handleOfflineChallengeButtonClick();
  frames(2);
  EXPECT_NE(internetScreen(), nullptr);
  EXPECT_EQ(gm->levelIndex, 7);
  // The first screen is removed at once so that the final search for a screen can concern only the
  // second one.
  engine.destroyImmediately(&screen->sceneObject());

  FakeChallenge challenge;
  // The challenge is set before the second screen is created and updated, since the button's
  // visibility depends on whether there is one to go to.
  ChallengeAccess::instance = &challenge;
  screen = gm->showInternetRequiredUI();
  button = engine.createObject("OfflineChallengeButton", &screen->sceneObject());
  screen->offlineChallengeButton = button->addComponent<Button>();
  frames(2);
  EXPECT_TRUE(button->activeSelf());
  screen->handleOfflineChallengeButtonClick();
  EXPECT_EQ(challenge.played, 1);
  EXPECT_EQ(gm->levelIndex, 7);  // not the next regular level
  seconds(1.0f);
  EXPECT_EQ(internetScreen(), nullptr);
  ChallengeAccess::instance = nullptr;
  InternetRequiredUI::isInternetReachable = [] { return true; };
}

}  // namespace
}  // namespace servicestest
