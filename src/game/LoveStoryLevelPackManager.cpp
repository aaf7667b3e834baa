/*
 * Works out how far into the story the balance could pay, taking the unowned items in list order.
 * Awake loads the items and the level reached at the last visit, and start loads the saved state.
 * A currency change recomputes the reach and marks the story when it passes that level, while a
 * visit stores the current reach as the new threshold. Loading the latest level counts as a visit
 * and then hands a level to the game manager.
 */
#include "game/LoveStoryLevelPackManager.h"

#include <algorithm>

#include "game/CurrencyManager.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/PersistenceUtils.h"
#include "platform/prefs/Preferences.h"

MARIONETTE_REGISTER_COMPONENT(game::LoveStoryLevelPackManager)

namespace game {

namespace {
long long balance() { return CurrencyManager::Instance ? CurrencyManager::Instance->count : 0; }
}  // namespace

void LoveStoryLevelPackManager::awake() {
  claim(this);
  if (allItemsController) {
    allItemsController->InitializeModel();
    // Copied after InitializeModel has sorted the items, because the methods below rely on story
    // order.
    items = allItemsController->allItems;
  }
  SpecialLevelPackManager::awake();
  showAdWhenAdvancingLevel = false;
  claimedLevelIndex = definitionCount();
  if (platform::Preferences* p = PersistenceUtils::store())
    lastNotifiedAvailableLevelIndex =
        p->getInt(HIGHEST_ACCESSIBLE_LEVEL_INDEX_DURING_LAST_VISIT_CONFIG, -1);
}

void LoveStoryLevelPackManager::start() {
  loadState();
  // Every story level counts as unlocked whatever an older build stored.
  claimedLevelIndex = definitionCount();
  highestAccessibleLevelIndex = getHighestAccessibleLevelIndex();
}

int LoveStoryLevelPackManager::getHighestAccessibleLevelIndex() {
  if (allItemsController && !allItemsController->allItems.empty()) {
    FeatureFlags* flags = FeatureFlags::Instance;
    ItemModel& first = *allItemsController->allItems.front();
    // The earliest flag wins when both are on. With neither, an override that is already set
    // stays.
    if (flags && flags->storyVeryEarly) {
      first.OverrideItemPrice = STORY_VERY_EARLY_FIRST_PRICE;
    } else if (flags && flags->storyEarlier) {
      first.OverrideItemPrice = STORY_EARLIER_FIRST_PRICE;
    }
  }
  // Buying the unowned items in order: once one is out of reach the budget stays below zero.
  long long budget = balance();
  // With a balance of 1000 and prices 500, 300 and 400 at levels 2, 3 and 5, the budget runs 1000,
  // 500, 200 and the result is 3. It stays -1 when nothing is within reach.
  int best = -1;
  for (const auto& item : items) {
    if (!item || item->DidPurchaseItem) continue;
    if (budget >= item->price()) best = std::max(best, item->levelIndex);
    budget -= item->price();
  }
  return best;
}

void LoveStoryLevelPackManager::handleCurrencyChanged() {
  highestAccessibleLevelIndex = getHighestAccessibleLevelIndex();
  if (highestAccessibleLevelIndex > lastNotifiedAvailableLevelIndex) addExclamationMark();
}

void LoveStoryLevelPackManager::handleVisited() {
  lastNotifiedAvailableLevelIndex = getHighestAccessibleLevelIndex();
  if (platform::Preferences* p = PersistenceUtils::store()) {
    p->setInt(HIGHEST_ACCESSIBLE_LEVEL_INDEX_DURING_LAST_VISIT_CONFIG,
              lastNotifiedAvailableLevelIndex);
    p->flush();
  }
}

int LoveStoryLevelPackManager::getHighestPurchasedIndex() const {
  int h = -1;
  for (const auto& item : items) {
    // The last owned item overwrites earlier ones, which gives the highest level only because the
    // items are sorted.
    if (item && item->DidPurchaseItem) h = item->levelIndex;
  }
  return h;
}

bool LoveStoryLevelPackManager::isAtLeastOneItemAvailableToPurchase() const {
  for (const auto& item : items) {
    // The first unowned item alone decides; a cheaper one further on does not count.
    if (item && !item->DidPurchaseItem) return balance() >= item->price();
  }
  return false;
}

int LoveStoryLevelPackManager::getRequiredCurrencyToUnlockFirstLevel() const {
  return items.empty() || !items.front() ? 0 : items.front()->price();
}

void LoveStoryLevelPackManager::loadLatestLevel() {
  handleVisited();
  const int compatibility =
      FeatureFlags::Instance ? FeatureFlags::Instance->compatibilityVersion : 2;
  // Moves the player forward only: at index 6 with level 8 purchased it goes to 9, while with
  // nothing purchased h + 1 is 0 and the index stays.
  if (currentLevelIndex > 4 && compatibility <= 1) {
    const int h = getHighestPurchasedIndex();
    if (currentLevelIndex < h + 1) setCurrentRewardIndex(h + 1);
  }
  if (definitionCount() == 0 || !GameManager::Instance) return;
  // An index past the end plays the last level: 12 on ten levels becomes 9. The return above keeps
  // the upper bound from being -1.
  Level* latest = levelAt(std::min(currentLevelIndex, definitionCount() - 1));
  if (latest) GameManager::Instance->transitionToNextLevel(true, false, latest);
}

}  // namespace game
