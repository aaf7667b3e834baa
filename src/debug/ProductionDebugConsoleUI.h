#pragma once
// The production debug console: every feature flag as a text button that reads "ON" or "OFF"
// and flips (and saves) the flag when tapped, the application and compatibility versions, test
// coins, and the switch of the advert-lock overlay. Taps in its first second are ignored, so the
// tap that opened it cannot flip a flag.

#include <array>

#include "game/BackKeyHandler.h"
#include "game/FeatureFlags.h"
#include "game/UIManager.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class AdLock;

class ProductionDebugConsoleUI : public UIManager, public BackKeyHandler {
  MARIONETTE_COMPONENT(ProductionDebugConsoleUI, UIManager)
 public:
  static constexpr int TEST_COINS = 300;
  static constexpr float START_GUARD = 1.0f;

  struct Row {
    const char* field;   // the label field
    const char* toggle;  // the operation its button is bound to
    bool FeatureFlags::*flag;
    const char* label;
  };
  static const std::array<Row, 23> ROWS;

  platform::Ref<platform::Text> abUnlocksText, abMetaAndCurrencyText, abLevelOrderText,
      abThickerCirclesText, abEasierGameText, indicatorsFollowLimbsText, simplerCircleGradientText,
      extraHapticsText, wifiRequiredText, adBeforeWinText, abCurrencyMultiplierText,
      abStoryEarlierText, abDynamicDifficultyText, abReplayButtonText, noAdAfterStoryLevelText,
      delay30AfterRVText, showGemButtonText, storyVeryEarlyText, adAfterFailText, adAfterUnlockText,
      dynamicCutSceneSkipText, lessNoisyStoreText, squidEarlyText;
  platform::Ref<platform::Text> versionText;
  platform::Ref<platform::Text> levelCompatibilityVersionText;
  float startTimestamp = 0.0f;

  static const char* applicationVersion();

  // Flips the flag of row `index` (see ROWS), with the start-up guard.
  void toggle(size_t index);
  void clickAddCoinsText();
  void showAdStats();
  bool validate() const;
  void refreshText();
  platform::Ref<platform::Text>& labelOf(size_t index);
  bool handleBackKey() override;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ProductionDebugConsoleUI>& b);

 protected:
  void start() override;
};

// A bar that shows how much of the newest advert lock is left.
class AdManagerDebugUI : public UIManager {
  MARIONETTE_COMPONENT(AdManagerDebugUI, UIManager)
 public:
  static constexpr float MONITOR_INTERVAL = 1.0f;

  platform::Ref<platform::RectTransform> fg;
  float barWidth = 0.0f;
  platform::Ref<platform::Text> text;
  platform::Ref<AdLock> adLock;

  // The part of the lock used up, 0..1 (0 while the game has just started).
  float elapsedFraction() const;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;

 private:
  platform::Sequence doMonitor();
};

}  // namespace game
