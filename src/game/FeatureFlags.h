/*
 * Declares the switch component that other game code reads through its single instance. The string
 * constants name entries in the preferences store, the public fields hold the live values, and the
 * methods move values between the two or apply a remote test variant. Readers access the fields
 * directly, so a change takes effect at their next read without any notification.
 */
#pragma once
// The game's A/B and feature switches. A subset is persisted so a player keeps the variant once
// assigned; three remote A/B values arrive a few seconds after start-up.

#include <string>

#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

// Instance can be null in a scene without this component; GameManager, for one, tests it and then
// assumes version 2 and logging on.
class FeatureFlags : public platform::Component, public Singleton<FeatureFlags> {
  MARIONETTE_COMPONENT(FeatureFlags, platform::Component)
 public:
  // The text of a key is what ties it to values already stored on players' devices. Changing it
  // makes the old value unreachable, and the flag falls back to its default.
  static constexpr const char* APP_COMPATIBILITY_VERSION = "prAppCompatibilityVersion";
  static constexpr const char* APP_FIRST_LAUNCH = "prAppFirstLaunch";
  static constexpr const char* AB_META_AND_CURRENCY_CONFIG_KEY = "abMetaAndCurrencyConfigKey";
  static constexpr const char* AB_LEVEL_ORDER_CONFIG_KEY = "abLevelOrderConfigKey";
  static constexpr const char* AB_UNLOCKS_CONFIG_KEY = "abUnlocksConfigKey";
  static constexpr const char* AB_WIFI_REQUIRED_CONFIG_KEY = "abWifiRequiredConfigKey";
  static constexpr const char* AB_AD_BEFORE_WIN_CONFIG_KEY = "abAdBeforeWinConfigKey";
  static constexpr const char* AB_CURRENCY_MULTIPLIER_CONFIG_KEY = "abCurrencyMultiplierConfigKey";
  static constexpr const char* AB_OFFLINE_CHALLENGE_CONFIG_KEY = "abOfflineChallengeConfigKey";
  static constexpr const char* AB_EARLY_STORY_CONFIG_KEY = "abEarlyStoryConfigKey";
  static constexpr const char* AB_DYNAMIC_DIFFICULTY_CONFIG_KEY = "abDynamicDifficultyConfigKey";
  static constexpr const char* AB_SHOW_REPLAY_CONFIG_KEY = "abShowReplayButtonConfigKey";
  static constexpr const char* AB_NO_AD_AFTER_STORY_CONFIG_KEY = "abNoAdAfterStoryConfigKey";
  static constexpr const char* AB_DELAY_RV_30_CONFIG_KEY = "abDelayRV30ConfigKey";
  static constexpr const char* AB_GEM_BUTTON_CONFIG_KEY = "abGemButtonConfigKey";
  static constexpr const char* AB_VERY_EARLY_STORY_CONFIG_KEY = "abVeryEarlyStoryConfigKey";
  static constexpr const char* AB_AD_AFTER_FAIL_CONFIG_KEY = "abAdAfterFailConfigKey";
  static constexpr const char* AB_AD_AFTER_UNLOCK_CONFIG_KEY = "abAdAfterUnlockConfigKey";
  static constexpr const char* AB_DYNAMIC_CUT_SCENE_SKIP_CONFIG_KEY =
      "abDynamicCutSceneSkipConfigKey";
  static constexpr const char* AB_LESS_NOISY_STORE_CONFIG_KEY = "abLessNoisyStoreConfigKey";
  static constexpr const char* AB_SQUID_EARLY_CONFIG_KEY = "abSquidEarlyConfigKey";

  // These initial values serve as defaults when nothing is stored. A new flag survives a restart
  // only if it also gets a key and a row in the PERSISTED table.
  bool abMetaAndCurrency = false;
  bool abLevelOrder = false;
  bool abUnlocks = false;
  bool snapControlPointBackToBoneOnTouchUp = true;
  bool debugLoggingEnabled = true;
  bool useGreenCircleHints = true;
  bool useFlatColorGreenCircleHints = false;
  bool useThickerCircleHints = false;
  bool useMockAds = false;
  bool vibrationEnabled = true;
  bool showDebugLevelNavigationButtons = false;
  bool showLevelThumbnailsOnFirstLevels = false;
  bool showTutorialFingerOnFirstLevels = false;
  // Has no key: loadState() sets it to true on each load.
  bool easierGame = false;
  bool extraHaptics = false;
  bool wifiRequired = false;
  bool adBeforeWin = false;
  bool currencyMultiplier = false;
  bool offlineChallenge = false;
  bool storyEarlier = false;
  bool dynamicDifficulty = false;
  bool showReplayButton = false;
  bool noAdAfterStoryLevel = false;
  bool delay30AfterRV = false;
  bool showGemButton = false;
  bool storyVeryEarly = false;
  bool adAfterFail = false;
  bool adAfterUnlock = false;
  bool dynamicCutSceneSkip = false;
  bool lessNoisyStore = false;
  bool squidEarly = false;
  // False only until loadState() runs, which reads a missing entry as true.
  bool firstLaunch = false;
  // 0 and 1 select the older level lists in GameManager; loadState() replaces this initial 0 with
  // the stored number, or 2 when there is none.
  int compatibilityVersion = 0;

  // Overwrites unsaved changes to persisted flags wherever a stored value exists.
  void loadState();
  // Does not flush; the next flush of the store makes it durable.
  void saveState();
  static bool getPersistedBool(const std::string& key, bool defaultValue);

  // Each setter accepts any number; one outside its known range changes no flag but still saves.
  void setIapAbTestValue(int variant);
  void setSfxAbTestValue(int variant);
  void setSquidAbTestValue(int variant);

  // Ends by itself, either after applying the remote values once or after six failed checks.
  platform::Sequence doMonitorAnalyticsReadiness();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<FeatureFlags>& b);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace game
