#pragma once
// The soft-currency balance: a persisted count that never goes below 0 or past MAX_BALANCE.
// Grants and refunds go through addCurrency(); anything bought goes through tryPurchase(), which
// refuses what the balance cannot pay and writes the price and the thing bought in one commit of
// the preferences store, so no crash can keep one without the other.

#include <functional>

#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace platform {
class Preferences;
}

namespace game {

class CurrencyManager : public platform::Component, public Singleton<CurrencyManager> {
  MARIONETTE_COMPONENT(CurrencyManager, platform::Component)
 public:
  static constexpr const char* CURRENCY_COUNT_CONFIG = "CurrencyCount";
  static constexpr const char* CURRENCY_COUNT_KEY = CURRENCY_COUNT_CONFIG;
  // Far above anything the game pays out, and far from where int arithmetic would overflow.
  static constexpr int MAX_BALANCE = 1000000000;
  // What a build in the no-adverts channel starts with from its second launch.
  static constexpr int NO_ADS_CHANNEL_BALANCE = 100000;

  int count = 0;

  // `amount` may be negative; the balance stays within [0, MAX_BALANCE]. Flushed at once.
  void addCurrency(int amount);
  int getCurrencyCount() const { return count; }
  bool canAfford(int price) const { return price >= 0 && count >= price; }
  // Pays `price` and runs `recordPurchase` (which writes what was bought into the store) as one
  // commit. A price the balance cannot pay, or a negative one, changes nothing and answers false.
  bool tryPurchase(int price, const std::function<void(platform::Preferences&)>& recordPurchase);

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("count", count);
  }
  static void registerOperations(platform::OperationBuilder<CurrencyManager>& b);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace game
