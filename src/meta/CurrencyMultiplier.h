#pragma once
// The swinging-arrow gauge on the story completion screen: the needle sweeps across zones worth
// ×5 in the middle down to ×2 at the ends, and the claim button grants the completion reward
// times the zone under the needle at the press; no thanks grants the plain reward. Either
// decision counts once, then the level advances on its own.

#include <vector>

#include "game/Generator.h"
#include "meta/Currency.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace game {

class BlendShapeCompleteUI;
class CustomValueProgressProvider;

class CurrencyMultiplier : public Generator {
  MARIONETTE_COMPONENT(CurrencyMultiplier, Generator)
 public:
  static constexpr float SWING_HALF = 0.75f;
  static constexpr float BUTTON_LIFT = 100.0f;

  platform::Ref<platform::RectTransform> arrow;
  platform::Ref<CurrencyAnimation> currencyAnimation;
  platform::Ref<BlendShapeCompleteUI> ui;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> noThanksButton;
  platform::Ref<platform::Text> claimButtonText;
  bool inputEnabled = true;
  std::vector<platform::Ref<platform::Text>> multiplierTexts;
  int currentMulitplierIndex = 0;
  float offset4x = 55.0f;
  float offset3x = 125.0f;
  float offset2x = 180.0f;
  platform::Tween arrowTween;
  bool advanced = false;
  int defaultCurrencyAmountForLevelCompletion = 50;
  platform::Ref<CustomValueProgressProvider> progressProvider;

  // The zone (0 to 6) of a needle at anchored x.
  int zoneIndex(float x) const;
  static int multiplierOfZone(int index);
  int getCurrentMultiplier() const { return multiplierOfZone(currentMulitplierIndex); }
  void handleClaimMultiplierClick();
  void handleNoThanksClick();
  void handleRewardGranted();
  void handleRewardClosed();
  void advance(int addedCurrency, float duration);
  void generate() override;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CurrencyMultiplier>& b);

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void refreshLabels();
  platform::Sequence doAdvanceAfter(float seconds);
  CurrencyPanel* panel() const;
};

}  // namespace game
