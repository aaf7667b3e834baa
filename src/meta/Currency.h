#pragma once
// What the player sees of the balance: the panel that shows it, the coins that fly to it, and
// the price check the shops ask before offering a purchase.

#include <string>

#include "platform/assets/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class CurrencyController : public platform::DataAsset {
  MARIONETTE_DATA_ASSET(CurrencyController, platform::DataAsset)
 public:
  int currentCoinAmount = 0;

  // An override above 0 replaces the list price.
  static int effectivePrice(int price, int overridePrice) {
    return overridePrice > 0 ? overridePrice : price;
  }
  static bool CanPurchase(int price, int overridePrice);

  void visitFields(platform::FieldVisitor& v) override {
    v("currentCoinAmount", currentCoinAmount);
  }
};

class CurrencyPanel : public platform::Component {
  MARIONETTE_COMPONENT(CurrencyPanel, platform::Component)
 public:
  platform::Ref<platform::Text> text;
  bool updatePeriodically = true;

  void updateText();
  void updateText(int count);
  // Counts from `from` to `to` over `duration`, showing every value on the way.
  void animateCount(float duration, int from, int to);

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;

 private:
  platform::Sequence doRefreshPeriodically();
};

class CurrencyAnimation : public platform::Component {
  MARIONETTE_COMPONENT(CurrencyAnimation, platform::Component)
 public:
  platform::Ref<platform::RectTransform> currencyEffectImage;
  platform::Ease ease = platform::Ease::InOutBack;
  float easeScaleMin = 1.0f;
  float easeScaleMax = 1.0f;
  float duration = 1.5f;
  bool fadeout = false;
  bool scaleout = true;

  void animateCurrency(const platform::Transform& from, const platform::Transform& to, int count);
  // One coin; it destroys itself when it lands. Returns the clone.
  platform::SceneObject* animateCurrencyInstance(const platform::Transform& from,
                                                 const platform::Transform& to);

  void visitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
