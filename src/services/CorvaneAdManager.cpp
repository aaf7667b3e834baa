/*
 * Paces adverts and answers requests for them. CorvaneAdManager waits until the publisher SDK is
 * ready, reads the pacing values from its remote settings, adds the interstitial and reward
 * components to its own object, then starts the banner and the connection watch. Pacing rests on
 * AdLock: addLock() puts one on the reward component's object, it removes itself after its life,
 * and isLocked() searches for one. With the mock flag on, requests go to a timed MockAdUI;
 * otherwise no video plays here and a reward request ends as closed. The reward video events stop
 * and resume game time, with TimeScaleRescueCanvas as a second way to resume it.
 */
#include "services/CorvaneAdManager.h"

#include "game/ChallengeAccess.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/RegionalAds.h"
#include "game/RegionalBridge.h"
#include "game/TransformUtils.h"
#include "platform/sdk/Connectivity.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Text.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdLock)
MARIONETTE_REGISTER_COMPONENT(game::CorvaneAdManager)
MARIONETTE_REGISTER_COMPONENT(game::CorvaneInterstitialAd)
MARIONETTE_REGISTER_COMPONENT(game::CorvaneRewardAd)
MARIONETTE_REGISTER_COMPONENT(game::MockAdUI)
MARIONETTE_REGISTER_COMPONENT(game::TimeScaleRescueCanvas)
MARIONETTE_REGISTER_COMPONENT(game::ShowInterstitialAd)
MARIONETTE_REGISTER_COMPONENT(game::TriggerEventOnRv)

int MockAdUI::counter = 0;

namespace {

// Takes a pointer to a FeatureFlags member, so the null check sits in one place; without an
// instance each flag reads as false.
bool flag(bool FeatureFlags::*member) {
  return FeatureFlags::Instance && FeatureFlags::Instance->*member;
}

// Without a GameManager the level counts as 1, which also selects the delayed banner in
// PreloadAds().
int levelIndex() { return GameManager::Instance ? GameManager::Instance->levelIndex : 1; }

bool publisherReady(platform::Engine& engine) {
  auto* p = engine.service<platform::PublisherSdk>();
  return p && p->isReady();
}

// std::to_string prints six decimals for a finite float, so stripping zeros stops at the point and
// cannot eat into the whole part: 100 goes "100.000000", "100.", "100".
std::string number(float v) {
  std::string s = std::to_string(v);
  // "20.000000" reads as "20", "7.500000" as "7.5".
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// ---- AdLock ----

void AdLock::start() {
  startTimestamp = float(engine().time().time);
  // life is read when this sequence begins, so addLock() sets it straight after adding the
  // component.
  startSequence(doExpire());
}

platform::Sequence AdLock::doExpire() {
  co_await platform::seconds(life);
  engine().logger().trace("InterstitialAd -> Ad lock expired");
  // Destroys this component, not its object, which also carries the reward advert component.
  engine().destroy(this);
}

// ---- CorvaneAdManager ----

float CorvaneAdManager::now() const { return float(engine().time().time); }

void CorvaneAdManager::start() {
  startTimestamp = now();
  startSequence(doPreloadAfter(PRELOAD_DELAY));
}

platform::Sequence CorvaneAdManager::doPreloadAfter(float delay) {
  co_await platform::seconds(delay);
  PreloadAds();
}

// Until the SDK is ready this reschedules itself every PRELOAD_RETRY seconds, so the remote values
// are read only after that. The two advert components are created just once; a later call reuses
// them.
void CorvaneAdManager::PreloadAds() {
  if (!publisherReady(engine())) {
    startSequence(doPreloadAfter(PRELOAD_RETRY));
    return;
  }
  auto& log = engine().logger();
  if (!interstitialAd) interstitialAd = sceneObject().addComponent<CorvaneInterstitialAd>();
  if (!rewardAd) rewardAd = sceneObject().addComponent<CorvaneRewardAd>();
  interstitialAd->placementName = endLevelPlacementName;
  auto* sdk = engine().service<platform::PublisherSdk>();
  ABcooldown = float(sdk->getRemoteInt("InterstitialsTimer", 20));
  ABlevel = float(sdk->getRemoteInt("InterstitialsLevels", 4));
  // A timer of 0 or less means no pacing: no cool-down, no lock, nothing to divide by.
  if (ABcooldown <= 0.0f) {
    ABcooldown = 0.0f;
    if (pacingOn_) log.trace("Corvane pacing off: InterstitialsTimer is 0 or less");
    pacingOn_ = false;
  }
  if (ABlevel < 0.0f) ABlevel = 0.0f;
  log.trace("Corvane ABcooldown: " + number(ABcooldown));
  log.trace("Corvane ABlevel: " + number(ABlevel));
  // One cool-down feeds three waits: the quiet time after the manager starts and the delays of
  // both advert components. With a timer of 20 each becomes 20 seconds.
  delayBeforeAllowingFirstInterstitial = ABcooldown;
  interstitialAd->delayBetweenAds = ABcooldown;
  rewardAd->delayBetweenAds = ABcooldown;
  // On level 1 the banner is held back for 7 seconds; on other levels it is requested at once.
  if (levelIndex() == 1) {
    startSequence(doShowBannerAdWithDelay(7.0f));
  } else {
    showBannerAd();
  }
  startSequence(monitorWifi());
  // Has to follow the assignment of ABcooldown above, which would overwrite it. With a timer of 20
  // and the flag on, reward locks last 30 seconds while the interstitial delay stays 20.
  if (flag(&FeatureFlags::delay30AfterRV)) rewardAd->delayBetweenAds = 30.0f;
}

// Without a connectivity service the device counts as online.
bool CorvaneAdManager::isOffline() const {
  auto* c = engine().service<platform::Connectivity>();
  return c && !c->isInternetReachable();
}

platform::Sequence CorvaneAdManager::monitorWifi() {
  for (;;) {
    if (isOffline()) {
      engine().logger().trace("Error. Check internet connection!");
      const bool challenge =
          ChallengeAccess::instance && ChallengeAccess::instance->isChallengeLevelLoaded();
      // The screen needs two offline checks in a row, so a brief dropout passes unnoticed: online,
      // offline, offline requests it at the third check, and again at each later one while the
      // conditions hold. The level test is strict, so with ABlevel 4 it applies from level 5.
      if (!wasInternetReachableLastTick && flag(&FeatureFlags::wifiRequired) &&
          ABlevel < float(levelIndex()) && !challenge && GameManager::Instance) {
        GameManager::Instance->showInternetRequiredUI();
      }
      wasInternetReachableLastTick = false;
    } else {
      wasInternetReachableLastTick = true;
    }
    co_await platform::seconds(WIFI_CHECK_INTERVAL);
  }
}

platform::Sequence CorvaneAdManager::doShowBannerAdWithDelay(float delay) {
  co_await platform::seconds(delay);
  showBannerAd();
}

// True while an interstitial is too early: the first delay is still running, the level is below
// ABlevel, or the SDK is not ready. With ABlevel 4, levels 1 to 3 are held back and level 4 is
// not.
bool CorvaneAdManager::isGameJustStarted() const {
  return now() - startTimestamp < delayBeforeAllowingFirstInterstitial ||
         ABlevel > float(levelIndex()) || !publisherReady(engine());
}

bool CorvaneAdManager::isLocked() const {
  return TransformUtils::find<AdLock>(&transform(), 5, false) != nullptr;
}

// The request for an advert at the next level is cleared first, whatever the outcome. True means
// that the mock path was taken, where showMockAd() still applies the lock; without mock adverts
// the result is false.
bool CorvaneAdManager::showInterstitialAd() {
  requireAdWhenNavigatingToNextLevel = false;
  if (flag(&FeatureFlags::useMockAds)) {
    showMockAd("Interstitial Ad", nullptr, true);
    return true;
  }
  if (isGameJustStarted())
    engine().logger().trace("Avoiding showing an ad because the game has just started");
  return false;
}

// The case numbers are the integer values of RewardAdPlacement, which the overload below casts, so
// reordering that enum would pair placements with the wrong names. Unknown numbers give the
// fallback name.
std::string CorvaneAdManager::getPlacementName(int placement) const {
  switch (placement) {
    case 0:
      return specialLevelPlacementName_VIPLevel;
    case 1:
      return specialLevelPlacementName_VIPProgression;
    case 2:
      return specialLevelPlacementName_LoveLevel;
    case 3:
      return specialLevelPlacementName_PoleLevel;
    case 4:
      return skipLevelPlacementName;
    case 5:
      return gemMiniGamePlacementName;
    case 6:
      return gemStoryPlacementName;
    case 7:
      return specialLevelPlacementName_LoveStory;
    case 8:
      return specialLevelPlacementName_Challenge;
    case 9:
      return specialLevelPlacementName_Dancing;
    default:
      return fallbackPlacementName;
  }
}

std::string CorvaneAdManager::getPlacementName(RewardAdPlacement placement) const {
  return getPlacementName(int(placement));
}

void CorvaneAdManager::showRewardAd(RewardAdPlacement placement,
                                    std::function<void()> grantedListener,
                                    std::function<void()> closedListener) {
  std::string name = getPlacementName(placement);
  // The names are visited fields and may be empty, so an empty one is replaced here too.
  if (name.empty()) name = fallbackPlacementName;
  showRewardAd(name, std::move(grantedListener), std::move(closedListener));
}

void CorvaneAdManager::showRewardAd(const std::string& /*placementName*/,
                                    std::function<void()> grantedListener,
                                    std::function<void()> closedListener) {
  if (flag(&FeatureFlags::useMockAds)) {
    showMockAd("Reward Ad", std::move(grantedListener), false);
    return;
  }
  if (CorvaneRewardAd* ad = rewardAd.get()) {
    // The listeners are copied, not moved, because closedListener is still called at the end of
    // this method.
    ad->rewardGrantedListener = grantedListener;
    ad->adClosedListener = closedListener;
    ad->addLock();
    lastAdTimestamp = now();
  }
  // This layer plays no video: the request ends at once, closed and without a reward.
  if (closedListener) closedListener();
}

bool CorvaneAdManager::shouldShowAdOnNavigationExitClick() const {
  return requireAdWhenNavigatingToNextLevel || now() - lastAdTimestamp > NAVIGATION_AD_INTERVAL;
}

void CorvaneAdManager::showMockAd(const std::string& title, std::function<void()> callback,
                                  bool interstitial) {
  if (!uiMockAdTemplate) return;
  // The lock holds back interstitials alone; a reward advert was asked for by name and ignores it.
  // On this early return, as without a template, the callback does not run.
  if (interstitial && isLocked()) {
    engine().logger().trace("Preventing mock ad from showing");
    return;
  }
  engine().logger().trace("Showing mock ad " + title);
  MockAdUI* ui = engine().instantiate(*uiMockAdTemplate.get());
  if (!ui) return;
  // MockAdUI::start() builds its text from title, so title has to be set before start() runs.
  ui->title = title;
  startSequence(doCallbackWithDelay(MOCK_AD_DURATION, std::move(callback), ui));
}

platform::Sequence CorvaneAdManager::doCallbackWithDelay(float delay,
                                                         std::function<void()> callback,
                                                         platform::Ref<MockAdUI> ui) {
  co_await platform::seconds(delay);
  // The Ref is checked because the mock advert can be closed by hand during the wait. The callback
  // runs after the full delay either way.
  if (MockAdUI* u = ui.get()) {
    u->sceneObject().setActive(false);
    engine().destroy(&u->sceneObject());
  }
  if (callback) callback();
}

void CorvaneAdManager::createTimeScaleRescueCanvas() {
  if (timeScaleRescueCanvasTemplate) engine().instantiate(*timeScaleRescueCanvasTemplate.get());
}

void CorvaneAdManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("ABlevel", ABlevel);
  v("ABcooldown", ABcooldown);
  v("delayBeforeAllowingFirstInterstitial", delayBeforeAllowingFirstInterstitial);
  v("endLevelPlacementName", endLevelPlacementName);
  v("specialLevelPlacementName_VIPLevel", specialLevelPlacementName_VIPLevel);
  v("specialLevelPlacementName_VIPProgression", specialLevelPlacementName_VIPProgression);
  v("specialLevelPlacementName_LoveLevel", specialLevelPlacementName_LoveLevel);
  v("specialLevelPlacementName_PoleLevel", specialLevelPlacementName_PoleLevel);
  v("skipLevelPlacementName", skipLevelPlacementName);
  v("gemMiniGamePlacementName", gemMiniGamePlacementName);
  v("gemStoryPlacementName", gemStoryPlacementName);
  v("specialLevelPlacementName_LoveStory", specialLevelPlacementName_LoveStory);
  v("specialLevelPlacementName_Challenge", specialLevelPlacementName_Challenge);
  v("specialLevelPlacementName_Dancing", specialLevelPlacementName_Dancing);
  v("fallbackPlacementName", fallbackPlacementName);
  v("requireAdWhenNavigatingToNextLevel", requireAdWhenNavigatingToNextLevel);
  v("uiMockAdTemplate", uiMockAdTemplate);
  v("timeScaleRescueCanvasTemplate", timeScaleRescueCanvasTemplate);
}

// ---- interstitial and rewarded adverts ----

void CorvaneInterstitialAd::OnInterstitialLoadedEvent() {
  engine().logger().trace("InterstitialAd -> OnInterstitialLoadedEvent");
  retryAttempt = 0;
}

bool CorvaneRewardAd::Show(const std::string&, std::function<void()> grantedListener,
                           std::function<void()> closedListener) {
  rewardGrantedListener = std::move(grantedListener);
  adClosedListener = std::move(closedListener);
  return true;
}

// Each call adds a separate lock with its own timer, so locks may overlap and isLocked() stays
// true until the last one it finds has expired.
void CorvaneRewardAd::addLock() {
  engine().logger().trace("InterstitialAd -> (Reward) Adding Ad lock for delay: " +
                          number(delayBetweenAds));
  if (delayBetweenAds <= 0.0f) return;  // no pacing
  sceneObject().addComponent<AdLock>()->life = delayBetweenAds;
}

void CorvaneRewardAd::LoadRewardedAd() {
  engine().logger().trace("InterstitialAd -> (Reward) LoadRewardedAd");
  ++loadRequests_;
}

// Time stays at 0 until the closed event or restoreTimeScale() sets it back to 1; the canvas
// created here offers the latter.
void CorvaneRewardAd::OnRewardedVideoAdOpenedEvent() {
  engine().time().timeScale = 0.0f;
  if (CorvaneAdManager* m = CorvaneAdManager::Instance) m->createTimeScaleRescueCanvas();
}

void CorvaneRewardAd::OnRewardedVideoAdClosedEvent() {
  engine().time().timeScale = 1.0f;
  engine().logger().trace("InterstitialAd -> (Reward) OnRewardedAdDismissedEvent");
  addLock();
  LoadRewardedAd();
  // The listener is taken out and the member emptied before the call, so a listener that calls
  // Show() again keeps the new one it registers. It runs last, when time is running again and the
  // lock has been added.
  std::function<void()> closed = std::move(adClosedListener);
  adClosedListener = nullptr;
  if (closed) closed();
}

void CorvaneRewardAd::OnRewardedVideoAvailabilityChangedEvent(bool available) {
  if (!available) return;
  engine().logger().trace("InterstitialAd -> (Reward) OnRewardedAdLoadedEvent");
  retryAttempt = 0;
}

// ---- MockAdUI ----

void MockAdUI::start() {
  // counter is shared by all instances, so successive mock adverts are numbered from 0: "Reward Ad
  // 0", then "Interstitial Ad 1".
  if (platform::Text* t = text.get()) t->text = title + " " + std::to_string(counter);
  ++counter;
  startScreen();
}

void MockAdUI::handleClose() {
  engine().logger().trace("Adding Ad lock for delay: " + number(delayBetweenAds));
  hideAndDestroy();
}

void MockAdUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("delayBetweenAds", delayBetweenAds);
  v("text", text);
  v("title", title);
}

// ---- small components ----

void TimeScaleRescueCanvas::update() {
  // The canvas removes itself once time runs at full speed, whether its own restoreTimeScale() or
  // the closed event brought that about.
  if (engine().time().timeScale >= 1.0f) engine().destroy(&sceneObject());
}

void TimeScaleRescueCanvas::restoreTimeScale() {
  engine().logger().trace("Restoring time scale");
  engine().time().timeScale = 1.0f;
}

void ShowInterstitialAd::onEnable() {
  if (CorvaneAdManager* m = CorvaneAdManager::Instance) m->showInterstitialAd();
}

void TriggerEventOnRv::showRv() {
  UnlockItemCheck* mc = nullptr;
  if (platform::SceneObject* parent = sceneObject().parent()) {
    std::vector<UnlockItemCheck*> found;
    // The search starts at the parent, so the check may sit on a sibling; if several are found,
    // the first is used. Without a parent mc stays null and nothing is invoked.
    TransformUtils::findAll<UnlockItemCheck>(&parent->transform(), found, true);
    if (!found.empty()) mc = found.front();
  }
  RegionalBridge* bridge = RegionalBridge::instance;
  // The order matters: the advert is queried only after CheckUnlockItem() has agreed, and the
  // handler runs only if both succeed.
  if (mc && mc->CheckUnlockItem() && bridge && bridge->CheckAdReady(RegionalAds::STORY_PLACEMENT)) {
    successHandler.invoke();
  }
}

}  // namespace game
