#pragma once
// The soft-currency balance in its minimal form until the meta-game lands: a persisted count
// and addCurrency(). The screens reach it through `Instance`.

#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

class CurrencyManager : public platform::Component, public Singleton<CurrencyManager> {
  MARIONETTE_COMPONENT(CurrencyManager, platform::Component)
 public:
  static constexpr const char* CURRENCY_COUNT_KEY = "CurrencyCount";

  int count = 0;

  void addCurrency(int amount);

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("count", count);
  }

 protected:
  void awake() override;
  void onDestroy() override;
};

}  // namespace game
