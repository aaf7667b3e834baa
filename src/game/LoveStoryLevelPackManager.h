#pragma once
// The love story: a pack whose levels all count as unlocked and are opened item by item with
// coins instead. It tracks the furthest story level the balance could pay its way to and marks
// the story when that grows past what the player saw on the last visit.

#include <memory>
#include <vector>

#include "game/ItemModel.h"
#include "game/Singleton.h"
#include "game/SpecialLevelPackManager.h"

namespace game {

class LoveStoryLevelPackManager : public SpecialLevelPackManager,
                                  public Singleton<LoveStoryLevelPackManager> {
  MARIONETTE_COMPONENT(LoveStoryLevelPackManager, SpecialLevelPackManager)
 public:
  static constexpr const char* HIGHEST_ACCESSIBLE_LEVEL_INDEX_DURING_LAST_VISIT_CONFIG =
      "LoveStoryLastLevelIndex";
  static constexpr int STORY_VERY_EARLY_FIRST_PRICE = 500;
  static constexpr int STORY_EARLIER_FIRST_PRICE = 900;

  std::vector<std::shared_ptr<ItemModel>> items;
  int highestAccessibleLevelIndex = -1;
  int lastNotifiedAvailableLevelIndex = -1;
  std::shared_ptr<AllItemsController> allItemsController;

  void loadLatestLevel();
  void handleVisited();
  void handleCurrencyChanged();
  int getHighestAccessibleLevelIndex();
  int getHighestPurchasedIndex() const;
  bool isAtLeastOneItemAvailableToPurchase() const;
  int getRequiredCurrencyToUnlockFirstLevel() const;

  void visitFields(platform::FieldVisitor& v) override {
    SpecialLevelPackManager::visitFields(v);
    v("allItemsController", allItemsController);
  }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override { release(this); }
};

}  // namespace game
