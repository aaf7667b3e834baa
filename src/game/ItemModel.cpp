/*
 * Keeps the item list and its ownership flags in step with the stored preferences. InitializeModel
 * rebuilds the flags from the store; afterwards a purchase or an advert grant goes through record,
 * which writes the store and the flags together.
 */
#include "game/ItemModel.h"

#include <algorithm>

#include "game/CurrencyManager.h"
#include "game/PersistenceUtils.h"
#include "platform/prefs/Preferences.h"

MARIONETTE_REGISTER_DATA_ASSET(game::ItemModel)
MARIONETTE_REGISTER_DATA_ASSET(game::AllItemsController)

namespace game {

namespace {
int balance() { return CurrencyManager::Instance ? CurrencyManager::Instance->count : 0; }
}  // namespace

// Null entries go first because the sort and the loop dereference each item. The stable sort keeps
// items with equal levelIndex in their listed order.
void AllItemsController::InitializeModel() {
  std::erase(allItems, nullptr);
  std::stable_sort(allItems.begin(), allItems.end(),
                   [](const auto& a, const auto& b) { return a->levelIndex < b->levelIndex; });
  itemIds.clear();
  platform::Preferences* p = PersistenceUtils::store();
  for (const auto& item : allItems) {
    // The key's presence alone decides ownership; its value is not read.
    const bool owned = p && p->hasKey(keyOf(*item));
    item->DidPurchaseItem = owned;
    item->DidDisplayItem = owned;
    itemIds.push_back(item->itemId);
  }
}

ItemModel* AllItemsController::GetItemById(const std::string& itemId) const {
  for (const auto& item : allItems) {
    if (item && item->itemId == itemId) return item.get();
  }
  return nullptr;
}

bool AllItemsController::CanPurchase(const ItemModel& item) {
  // A negative price is refused, since charging it would raise the balance. A price of 0 passes
  // even with a balance of 0.
  return !item.DidPurchaseItem && !item.isRv && item.price() >= 0 && balance() >= item.price();
}

bool AllItemsController::record(ItemModel& item) {
  platform::Preferences* p = PersistenceUtils::store();
  if (!p) return false;
  p->setString(keyOf(item), PURCHASED_VALUE);
  item.DidPurchaseItem = true;
  // Differs from InitializeModel, which sets this flag for items already owned.
  item.DidDisplayItem = false;
  return true;
}

bool AllItemsController::TryPurchaseItem(const std::string& itemId) {
  ItemModel* item = GetItemById(itemId);
  CurrencyManager* currency = CurrencyManager::Instance;
  if (!item || !currency || !CanPurchase(*item)) return false;
  // Recording comes before charging, so a missing store costs the player nothing.
  if (!record(*item)) return false;
  // The balance change flushes, taking the ownership written just before with it.
  currency->addCurrency(-item->price());
  if (platform::Preferences* p = PersistenceUtils::store()) p->flush();
  return true;
}

bool AllItemsController::GrantItemByAdvert(const std::string& itemId) {
  ItemModel* item = GetItemById(itemId);
  if (!item || !item->isRv) return false;
  // A repeated grant succeeds without writing again or resetting the display flag.
  if (item->DidPurchaseItem) return true;
  if (!record(*item)) return false;
  if (platform::Preferences* p = PersistenceUtils::store()) p->flush();
  return true;
}

}  // namespace game
