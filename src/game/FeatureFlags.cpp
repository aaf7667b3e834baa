/*
 * Loads the switches from the preferences store, lets three remote test variants change them, and
 * writes them back. awake() fills the fields through loadState(); start() launches a sequence that
 * polls the SDKs and hands each remote number to its set...AbTestValue() method. Each of those
 * reports a letter to analytics, applies the variant and calls saveState(). The PERSISTED table
 * drives both loading and saving, so a boolean added there is covered by both.
 */
#include "game/FeatureFlags.h"

#include <utility>

#include "game/FeedbackService.h"
#include "game/PersistenceUtils.h"
#include "platform/prefs/Preferences.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PublisherSdk.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::FeatureFlags)

namespace {

using Flag = bool FeatureFlags::*;

// The persisted booleans, in key-table order.
const std::pair<const char*, Flag> PERSISTED[] = {
    {FeatureFlags::AB_META_AND_CURRENCY_CONFIG_KEY, &FeatureFlags::abMetaAndCurrency},
    {FeatureFlags::AB_LEVEL_ORDER_CONFIG_KEY, &FeatureFlags::abLevelOrder},
    {FeatureFlags::AB_UNLOCKS_CONFIG_KEY, &FeatureFlags::abUnlocks},
    {FeatureFlags::AB_WIFI_REQUIRED_CONFIG_KEY, &FeatureFlags::wifiRequired},
    {FeatureFlags::AB_AD_BEFORE_WIN_CONFIG_KEY, &FeatureFlags::adBeforeWin},
    {FeatureFlags::AB_CURRENCY_MULTIPLIER_CONFIG_KEY, &FeatureFlags::currencyMultiplier},
    {FeatureFlags::AB_OFFLINE_CHALLENGE_CONFIG_KEY, &FeatureFlags::offlineChallenge},
    {FeatureFlags::AB_EARLY_STORY_CONFIG_KEY, &FeatureFlags::storyEarlier},
    {FeatureFlags::AB_DYNAMIC_DIFFICULTY_CONFIG_KEY, &FeatureFlags::dynamicDifficulty},
    {FeatureFlags::AB_SHOW_REPLAY_CONFIG_KEY, &FeatureFlags::showReplayButton},
    {FeatureFlags::AB_NO_AD_AFTER_STORY_CONFIG_KEY, &FeatureFlags::noAdAfterStoryLevel},
    {FeatureFlags::AB_DELAY_RV_30_CONFIG_KEY, &FeatureFlags::delay30AfterRV},
    {FeatureFlags::AB_GEM_BUTTON_CONFIG_KEY, &FeatureFlags::showGemButton},
    {FeatureFlags::AB_VERY_EARLY_STORY_CONFIG_KEY, &FeatureFlags::storyVeryEarly},
    {FeatureFlags::AB_AD_AFTER_FAIL_CONFIG_KEY, &FeatureFlags::adAfterFail},
    {FeatureFlags::AB_AD_AFTER_UNLOCK_CONFIG_KEY, &FeatureFlags::adAfterUnlock},
    {FeatureFlags::AB_DYNAMIC_CUT_SCENE_SKIP_CONFIG_KEY, &FeatureFlags::dynamicCutSceneSkip},
    {FeatureFlags::AB_LESS_NOISY_STORE_CONFIG_KEY, &FeatureFlags::lessNoisyStore},
    {FeatureFlags::AB_SQUID_EARLY_CONFIG_KEY, &FeatureFlags::squidEarly},
};

}  // namespace

void FeatureFlags::awake() {
  // GameManager::start() reads firstLaunch and compatibilityVersion, so the stored values have to
  // be in place by then; that is why loading happens here and not in start().
  claim(this);
  loadState();
}

void FeatureFlags::start() { startSequence(doMonitorAnalyticsReadiness()); }

void FeatureFlags::onDestroy() { release(this); }

bool FeatureFlags::getPersistedBool(const std::string& key, bool defaultValue) {
  return PersistenceUtils::getBool(key, defaultValue);
}

void FeatureFlags::loadState() {
  // The field's current value is passed as the default, so a key that was never stored leaves the
  // flag as the scene or the header set it.
  for (const auto& [key, flag] : PERSISTED) this->*flag = getPersistedBool(key, this->*flag);
  platform::Preferences* prefs = PersistenceUtils::store();
  // 2 stands for a current install: GameManager swaps in older level lists only for 0 and 1. A
  // missing key or a missing store therefore counts as current.
  compatibilityVersion = prefs ? prefs->getInt(APP_COMPATIBILITY_VERSION, 2) : 2;
  // A missing key reads as true, which is how a first launch is recognised. GameManager::start()
  // clears the flag and saves it.
  firstLaunch = getPersistedBool(APP_FIRST_LAUNCH, true);
  // These six are on whatever the store held, so they must come after the loop, which would
  // otherwise overwrite them. The next saveState() writes the forced values for those listed in
  // PERSISTED; easierGame is not among them.
  abMetaAndCurrency = true;
  easierGame = true;
  wifiRequired = true;
  adBeforeWin = true;
  storyEarlier = true;
  dynamicDifficulty = true;
}

void FeatureFlags::saveState() {
  // Writes every table entry, changed or not, so the values forced by loadState() reach the store
  // too.
  for (const auto& [key, flag] : PERSISTED) PersistenceUtils::setBool(key, this->*flag);
  if (platform::Preferences* prefs = PersistenceUtils::store()) {
    prefs->setInt(APP_COMPATIBILITY_VERSION, compatibilityVersion);
  }
  PersistenceUtils::setBool(APP_FIRST_LAUNCH, firstLaunch);
}

void FeatureFlags::setIapAbTestValue(int variant) {
  static const char* LETTERS[] = {"A", "B", "C", "D", "E", "F", "G"};
  // The range check guards the array access: 0 gives "A" and 6 gives "G". A number outside it
  // sends no letter.
  if (variant >= 0 && variant <= 6) {
    if (auto* a = engine().service<platform::AnalyticsSdk>())
      a->setCustomDimension02(LETTERS[variant]);
  }
  // Variant 0 is the control group and 1 has no case, so both change no flag; 3, for example,
  // reports "D" and turns on storyVeryEarly. The change is made on top of what loadState() read.
  switch (variant) {
    case 2:
      showGemButton = false;
      break;
    case 3:
      storyVeryEarly = true;
      break;
    case 4:
      adAfterFail = true;
      break;
    case 5:
      delay30AfterRV = true;
      break;
    case 6:
      noAdAfterStoryLevel = true;
      break;
    default:
      break;
  }
  // Runs for unknown variants as well, which then simply store the flags as they are.
  saveState();
  engine().logger().trace("setIapAbTestValue: " + std::to_string(variant));
}

void FeatureFlags::setSfxAbTestValue(int variant) {
  static const char* LETTERS[] = {"A", "B", "C"};
  if (variant >= 0 && variant <= 2) {
    if (auto* a = engine().service<platform::AnalyticsSdk>())
      a->setCustomDimension01(LETTERS[variant]);
  }
  // This test acts on the sound layer and not on a flag: 1 mutes everything, 2 only the voices.
  // With no feedback service installed the mute is skipped, while the letter is still reported.
  if (auto* feedback = FeedbackService::of(engine())) {
    if (variant == 1) feedback->setMuted(true);
    if (variant == 2) feedback->setVoicesMuted(true);
  }
  saveState();
  engine().logger().trace("setSfxAbTestValue: " + std::to_string(variant));
}

void FeatureFlags::setSquidAbTestValue(int variant) {
  static const char* LETTERS[] = {"A", "B", "C", "D", "E", "F"};
  if (variant >= 0 && variant <= 5) {
    if (auto* a = engine().service<platform::AnalyticsSdk>())
      a->setCustomDimension02(LETTERS[variant]);
  }
  // Only 1 to 5 have an effect; for example 4 reports "E" and sets squidEarly. Variant 0 reports
  // "A" and leaves the flags alone.
  switch (variant) {
    case 1:
      adAfterUnlock = true;
      break;
    case 2:
      dynamicCutSceneSkip = true;
      break;
    case 3:
      lessNoisyStore = true;
      break;
    case 4:
      squidEarly = true;
      break;
    case 5:
      showReplayButton = false;
      break;
    default:
      break;
  }
  saveState();
  engine().logger().trace("setSquidAbTestValue: " + std::to_string(variant));
}

platform::Sequence FeatureFlags::doMonitorAnalyticsReadiness() {
  engine().logger().log("Initializing feature flags...");
  int attempts = 0;
  // Gives the SDKs a head start, so remote values are never applied in the first three seconds and
  // code that runs earlier sees the stored ones.
  co_await platform::seconds(3.0);
  for (;;) {
    // Looked up again in each round, so a service that is installed late is still found.
    auto* publisher = engine().service<platform::PublisherSdk>();
    auto* analytics = engine().service<platform::AnalyticsSdk>();
    if (publisher && analytics && publisher->isReady() && analytics->isRemoteConfigReady()) {
      // A value the server does not define falls back to 0, the control group. All three are
      // applied in one go, without a wait between them.
      setIapAbTestValue(publisher->getRemoteInt("Iap", 0));
      setSfxAbTestValue(publisher->getRemoteInt("Sfx", 0));
      setSquidAbTestValue(publisher->getRemoteInt("Squid", 0));
      engine().logger().log("Done initializing feature flags...");
      co_return;
    }
    // Gives up at the sixth failed check: with checks at about 3, 6, 9, 12, 15 and 18 seconds, the
    // stored flags stay in force for the rest of the run.
    if (++attempts > 5) {
      engine().logger().log("Done initializing feature flags...");
      co_return;
    }
    co_await platform::seconds(3.0);
  }
}

void FeatureFlags::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  // Covers more than PERSISTED does: a field listed only here, such as useMockAds, is visible to
  // the visitor but is not written to the preferences store.
  v("abMetaAndCurrency", abMetaAndCurrency);
  v("abLevelOrder", abLevelOrder);
  v("abUnlocks", abUnlocks);
  v("snapControlPointBackToBoneOnTouchUp", snapControlPointBackToBoneOnTouchUp);
  v("debugLoggingEnabled", debugLoggingEnabled);
  v("useGreenCircleHints", useGreenCircleHints);
  v("useFlatColorGreenCircleHints", useFlatColorGreenCircleHints);
  v("useThickerCircleHints", useThickerCircleHints);
  v("useMockAds", useMockAds);
  v("vibrationEnabled", vibrationEnabled);
  v("showDebugLevelNavigationButtons", showDebugLevelNavigationButtons);
  v("showLevelThumbnailsOnFirstLevels", showLevelThumbnailsOnFirstLevels);
  v("showTutorialFingerOnFirstLevels", showTutorialFingerOnFirstLevels);
  v("easierGame", easierGame);
  v("extraHaptics", extraHaptics);
  v("wifiRequired", wifiRequired);
  v("adBeforeWin", adBeforeWin);
  v("currencyMultiplier", currencyMultiplier);
  v("offlineChallenge", offlineChallenge);
  v("storyEarlier", storyEarlier);
  v("dynamicDifficulty", dynamicDifficulty);
  v("showReplayButton", showReplayButton);
  v("noAdAfterStoryLevel", noAdAfterStoryLevel);
  v("delay30AfterRV", delay30AfterRV);
  v("showGemButton", showGemButton);
  v("storyVeryEarly", storyVeryEarly);
  v("adAfterFail", adAfterFail);
  v("adAfterUnlock", adAfterUnlock);
  v("dynamicCutSceneSkip", dynamicCutSceneSkip);
  v("lessNoisyStore", lessNoisyStore);
  v("squidEarly", squidEarly);
  v("firstLaunch", firstLaunch);
  v("compatibilityVersion", compatibilityVersion);
}

void FeatureFlags::registerOperations(platform::OperationBuilder<FeatureFlags>& b) {
  // The names are how operations are looked up from outside, so renaming a method must not change
  // its string.
  b.add("saveState", &FeatureFlags::saveState);
  b.add("loadState", &FeatureFlags::loadState);
  b.add("setIapAbTestValue", &FeatureFlags::setIapAbTestValue);
  b.add("setSfxAbTestValue", &FeatureFlags::setSfxAbTestValue);
  b.add("setSquidAbTestValue", &FeatureFlags::setSquidAbTestValue);
}

}  // namespace game
