#include "game/CurrencyManager.h"

#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CurrencyManager)

void CurrencyManager::awake() {
  claim(this);
  if (auto* p = engine().service<platform::Preferences>()) count = p->getInt(CURRENCY_COUNT_KEY, count);
}

void CurrencyManager::onDestroy() {
  release(this);
}

void CurrencyManager::addCurrency(int amount) {
  count += amount;
  if (auto* p = engine().service<platform::Preferences>()) {
    p->setInt(CURRENCY_COUNT_KEY, count);
    p->flush();
  }
}

}  // namespace game
