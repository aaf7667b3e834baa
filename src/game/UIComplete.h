#pragma once
// The level completion screen: grants the completion coins, counts the balance up while coins
// fly to the badge, and sets the title for love-story levels. The story-level completion screen
// extends it.

#include "game/UIManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class UIComplete : public UIManager {
  MARIONETTE_COMPONENT(UIComplete, UIManager)
 public:
  static constexpr int COMPLETION_REWARD = 50;
  static constexpr int FLYING_COINS = 20;

  platform::Ref<platform::RectTransform> currencyBadgeImage;
  platform::Ref<platform::RectTransform> currencyEffectImage;
  platform::Ref<platform::Text> currencyCountText;
  int currencyCount = 0;
  platform::Ref<platform::Text> titleText;
  bool showAdOnStart = false;
  bool allowAddingCurrency = true;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<UIComplete>& b);

  void animateCurrency();
  void PlaySound();

 protected:
  void start() override;
  // The completion start-up as a sequence, so subclasses can run it after their own steps.
  platform::Sequence doStartComplete();
  void setCurrencyCount(int value);

 private:
  void spawnCoin();
  platform::Sequence doPlaySoundLater(float delay);
};

}  // namespace game
