#pragma once
// The love story's items: clothes and props bought with coins (or, for a few, granted by a
// rewarded advert), each belonging to one story level. Ownership lives in the preferences store
// under "Item_" + id; the run-time flags mirror it.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"

namespace game {

class ItemModel : public platform::DataAsset {
  MARIONETTE_DATA_ASSET(ItemModel, platform::DataAsset)
 public:
  std::string itemId;
  std::string itemDisplayName;
  std::shared_ptr<platform::Sprite> itemUIImage;
  platform::Ref<platform::SceneObject> itemTemplate;
  bool isRv = false;
  int itemPrice = 0;
  int levelIndex = 0;
  // Run time only.
  int OverrideItemPrice = 0;
  bool DidPurchaseItem = false;
  bool DidDisplayItem = false;

  int price() const { return OverrideItemPrice > 0 ? OverrideItemPrice : itemPrice; }

  void visitFields(platform::FieldVisitor& v) override {
    v("itemId", itemId);
    v("itemDisplayName", itemDisplayName);
    v("itemUIImage", itemUIImage);
    v("itemTemplate", itemTemplate);
    v("isRv", isRv);
    v("itemPrice", itemPrice);
    v("levelIndex", levelIndex);
  }
};

class AllItemsController : public platform::DataAsset {
  MARIONETTE_DATA_ASSET(AllItemsController, platform::DataAsset)
 public:
  static constexpr const char* ITEM_ID_PREFIX = "Item_";
  static constexpr const char* PURCHASED_VALUE = "Purchased";

  std::vector<std::shared_ptr<ItemModel>> allItems;
  std::vector<std::string> itemIds;

  // Sorts the items by story level and reads which of them are owned.
  void InitializeModel();
  // Buys a coin item: false, changing nothing, when it is an advert item, already owned, or the
  // balance does not cover it. On success the item is recorded before the coins are taken, and
  // both reach the disk in one flush.
  bool TryPurchaseItem(const std::string& itemId);
  // Records an advert item as owned once its advert has been watched; true only when it is now
  // stored.
  bool GrantItemByAdvert(const std::string& itemId);
  ItemModel* GetItemById(const std::string& itemId) const;
  const std::vector<std::shared_ptr<ItemModel>>& AllItems() const { return allItems; }
  // Not owned, a coin item, and the balance covers its price.
  static bool CanPurchase(const ItemModel& item);
  static std::string keyOf(const ItemModel& item) { return ITEM_ID_PREFIX + item.itemId; }

  void visitFields(platform::FieldVisitor& v) override { v("allItems", allItems); }

 private:
  bool record(ItemModel& item);
};

}  // namespace game
