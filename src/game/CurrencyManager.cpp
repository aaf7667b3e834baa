#include "game/CurrencyManager.h"

#include <algorithm>
#include <cstdint>

#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalAds.h"
#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CurrencyManager)

namespace {

int clampedBalance(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, 0, CurrencyManager::MAX_BALANCE));
}

}  // namespace

void CurrencyManager::awake() {
  claim(this);
  if (auto* p = engine().service<platform::Preferences>()) {
    // A damaged or edited store must not start arithmetic on the count near the end of int.
    count = clampedBalance(p->getInt(CURRENCY_COUNT_CONFIG, count));
  }
}

void CurrencyManager::start() {
  // The no-adverts channel gets its coins on the next launch; the running game keeps its 0.
  if (RegionalAds::GetChannel() && count == 0) {
    if (auto* p = engine().service<platform::Preferences>()) {
      p->setInt(CURRENCY_COUNT_CONFIG, NO_ADS_CHANNEL_BALANCE);
      p->flush();
    }
  }
}

void CurrencyManager::onDestroy() { release(this); }

void CurrencyManager::addCurrency(int amount) {
  count = clampedBalance(std::int64_t(count) + amount);
  if (auto* p = engine().service<platform::Preferences>()) {
    p->setInt(CURRENCY_COUNT_CONFIG, count);
    p->flush();
  }
  // The story may now be affordable further on.
  if (LoveStoryLevelPackManager::Instance)
    LoveStoryLevelPackManager::Instance->handleCurrencyChanged();
}

bool CurrencyManager::tryPurchase(
    int price, const std::function<void(platform::Preferences&)>& recordPurchase) {
  if (!canAfford(price)) {
    engine().logger().log("CurrencyManager: cannot pay " + std::to_string(price) + " with " +
                          std::to_string(count));
    return false;
  }
  auto* p = engine().service<platform::Preferences>();
  count -= price;
  if (p) {
    if (recordPurchase) recordPurchase(*p);
    p->setInt(CURRENCY_COUNT_CONFIG, count);
    // One transaction: on disk the price is paid exactly when the purchase is recorded.
    p->flush();
  }
  return true;
}

void CurrencyManager::registerOperations(platform::OperationBuilder<CurrencyManager>& b) {
  b.add("addCurrency", &CurrencyManager::addCurrency);
}

}  // namespace game
