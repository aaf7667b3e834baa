#include "game/CurrencyManager.h"

#include <algorithm>

#include "game/LoveStoryLevelPackManager.h"
#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CurrencyManager)

void CurrencyManager::awake() {
  claim(this);
  if (auto* p = engine().service<platform::Preferences>()) {
    // A damaged store must not start arithmetic on the count near the end of int's range.
    count = std::clamp(p->getInt(CURRENCY_COUNT_KEY, count), 0, 1000000000);
  }
}

void CurrencyManager::onDestroy() { release(this); }

void CurrencyManager::addCurrency(int amount) {
  count += amount;
  if (auto* p = engine().service<platform::Preferences>()) {
    p->setInt(CURRENCY_COUNT_KEY, count);
    p->flush();
  }
  // The story may now be affordable further on.
  if (LoveStoryLevelPackManager::Instance)
    LoveStoryLevelPackManager::Instance->handleCurrencyChanged();
}

}  // namespace game
