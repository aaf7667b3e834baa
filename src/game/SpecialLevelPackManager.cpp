/*
 * Ties the levels of one pack to saved progress. On awake it resolves and numbers the listed
 * templates and hangs completion and restart callbacks on them; start then reads the preferences
 * under keys that awake built, so the two must run in that order. A finished level comes back
 * through its callback, raises the reached counter, and either leads on to the next unlocked level
 * or opens the store. A claim raises the unlocked counter, and both counters are saved as they
 * grow.
 */
#include "game/SpecialLevelPackManager.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelPackManager)

#include "game/GameManager.h"
#include "game/LevelDefinitionList.h"
#include "game/PersistenceUtils.h"
#include "game/SpecialLevelDefinition.h"
#include "platform/prefs/Preferences.h"

namespace game {

namespace {
// Far more levels than a pack holds, far from where +3 would overflow.
constexpr int kMaxStoredIndex = 1000000;
}  // namespace

void SpecialLevelPackManager::awake() {
  if (levelDefinitionList) {
    // The definitions may not have loaded their templates yet: the pack numbers them now.
    for (const auto& d : levelDefinitionList->getLevels())
      if (d) d->resolveTemplate();
    levelDefinitionList->initialize();
  }
  // These three keys derive from the pack's name, so packs need distinct names to keep their marks
  // apart, and renaming a pack leaves its stored marks behind under the old keys.
  everShowedExclamationMarkNotificationPrefKey = name + "EverShowedExclamationMark";
  exclamationMarkNotificationPrefKey = name + "ExclamationMark";
  allowShowingInStorePrefKey = name + "AllowShowingInStore";
  definitions.clear();
  if (!levelDefinitionList) return;
  for (const auto& d : levelDefinitionList->getLevels()) {
    // A null entry also fails this cast, so it is logged and skipped like one of the wrong type.
    auto* special = dynamic_cast<SpecialLevelDefinition*>(d.get());
    if (!special) {
      engine().logger().error("Pack " + name + ": a definition is not a SpecialLevelDefinition");
      continue;
    }
    definitions.emplace_back(special);
  }
  platform::Ref<SpecialLevelPackManager> self(this);
  // Positions count accepted entries only. An entry without a template still keeps its position
  // but gets no callbacks, and levelAt() returns none for it.
  for (size_t k = 0; k < definitions.size(); ++k) {
    Level* tmpl = definitions[k]->levelTemplate.get();
    if (!tmpl) continue;
    tmpl->isSpecialLevel = true;
    tmpl->specialLevelPackName = name;
    tmpl->specialLevelPackManager = this;
    const int position = static_cast<int>(k);
    // The callbacks live on the template and may outlast the pack, so they hold a Ref and test it
    // before use. The position is captured by value because each level must report its own.
    tmpl->willInterceptCompletion = [self, position] {
      if (self) self->handleLevelCompleted(position);
    };
    platform::Ref<Level> again(tmpl);
    // Restart hands over this same template, so the level is played again instead of the one after
    // it.
    tmpl->willInterceptRestart = [self, again] {
      if (self && GameManager::Instance && again)
        GameManager::Instance->transitionToNextLevel(true, self->showAdWhenAdvancingLevel,
                                                     again.get());
    };
  }
}

void SpecialLevelPackManager::start() { loadState(); }

void SpecialLevelPackManager::loadState() {
  platform::Preferences* p = PersistenceUtils::store();
  if (!p) return;
  // A damaged store must not start counting near the end of int's range, nor below 0.
  if (!currentLevelIndexPrefKey.empty())
    currentLevelIndex = PersistenceUtils::getClampedInt(p, currentLevelIndexPrefKey,
                                                        currentLevelIndex, 0, kMaxStoredIndex);
  if (!claimedLevelIndexPrefKey.empty())
    claimedLevelIndex = PersistenceUtils::getClampedInt(p, claimedLevelIndexPrefKey,
                                                        claimedLevelIndex, 0, kMaxStoredIndex);
  // Only a stored 1 sets the mark; a missing key or another number reads as unset.
  exclamationMark = p->getInt(exclamationMarkNotificationPrefKey, 0) == 1;
  everShowedExclamationMark =
      PersistenceUtils::getBool(everShowedExclamationMarkNotificationPrefKey, false);
  // A pack the scene shows from the start (no teaser leads to it) keeps its template value.
  allowShowingInStore = PersistenceUtils::getBool(allowShowingInStorePrefKey, allowShowingInStore);
}

void SpecialLevelPackManager::saveState() {
  platform::Preferences* p = PersistenceUtils::store();
  if (!p) return;
  if (!currentLevelIndexPrefKey.empty()) p->setInt(currentLevelIndexPrefKey, currentLevelIndex);
  if (!claimedLevelIndexPrefKey.empty()) p->setInt(claimedLevelIndexPrefKey, claimedLevelIndex);
  p->setInt(exclamationMarkNotificationPrefKey, PersistenceUtils::boolToInt(exclamationMark));
  PersistenceUtils::setBool(everShowedExclamationMarkNotificationPrefKey,
                            everShowedExclamationMark);
  // Every save writes this flag, so after the first one the stored value, not the scene's, decides
  // in loadState().
  PersistenceUtils::setBool(allowShowingInStorePrefKey, allowShowingInStore);
  p->flush();
}

void SpecialLevelPackManager::markAllowShowingInStore() {
  allowShowingInStore = true;
  saveState();
}

void SpecialLevelPackManager::setCurrentRewardIndex(int index) {
  if (currentLevelIndex >= index) return;
  // The same ceiling as in loadState(), so that a saved value reads back unchanged and small
  // additions to it cannot overflow.
  currentLevelIndex = std::min(index, kMaxStoredIndex);
  saveState();
}

void SpecialLevelPackManager::setClaimedRewardIndex(int index) {
  if (claimedLevelIndex >= index) return;
  claimedLevelIndex = std::min(index, kMaxStoredIndex);
  // A growing claim also removes the mark, and the one save below stores both. A call that raises
  // nothing returns earlier and leaves the mark alone.
  exclamationMark = false;
  saveState();
}

void SpecialLevelPackManager::handleClaimReward() {
  setClaimedRewardIndex(claimedLevelIndex + LEVELS_PER_CLAIM);
  // The count is taken after the regular claim. With 11 levels and 6 unlocked, the claim gives 9,
  // 2 remain, and all 11 unlock; with 12 levels 3 remain, so they wait for the next claim. If the
  // claim already went past the end, the second call changes nothing.
  if (unlockRemainingIfLessThan3Left && definitionCount() - claimedLevelIndex <= 2)
    setClaimedRewardIndex(definitionCount());
}

bool SpecialLevelPackManager::isRewardAvailable(int index) const {
  // The next level to play counts as available: with currentLevelIndex 4, position 4 passes and 5
  // does not.
  return currentLevelIndex >= index && index < definitionCount();
}

bool SpecialLevelPackManager::isRewardClaimed(int index) const {
  // The counter can exceed the pack, for example 12 after a claim at 9 in a pack of 10, so the
  // size is tested as well.
  return index < claimedLevelIndex && index < definitionCount();
}

bool SpecialLevelPackManager::doesRewardExist(int rewardIndex) const {
  return rewardIndex < definitionCount();
}

void SpecialLevelPackManager::addExclamationMark() {
  if (exclamationMark) return;
  exclamationMark = true;
  // Stays set when the mark is later cleared, so it records that the mark was shown at least once.
  everShowedExclamationMark = true;
  saveState();
}

void SpecialLevelPackManager::clearExclamationMark() {
  if (!exclamationMark) return;
  exclamationMark = false;
  saveState();
}

UIManager* SpecialLevelPackManager::completeUiTemplateFor(const Level& level) const {
  // levelIndex is compared with the count itself, so it is taken as 1-based here, unlike the
  // 0-based positions used elsewhere: in a pack of 12 the last level has 12.
  const bool last = definitionCount() > 0 && level.levelIndex == definitionCount();
  return last ? lastLevelCompleteUiTemplate.get() : nullptr;
}

Level* SpecialLevelPackManager::levelAt(int position) const {
  if (position < 0 || position >= definitionCount() || !definitions[size_t(position)])
    return nullptr;
  return definitions[size_t(position)]->levelTemplate.get();
}

void SpecialLevelPackManager::handleLevelCompleted(int position) {
  GameManager* gm = GameManager::Instance;
  // Progress is stored before the game manager is needed, so it is kept even without one.
  // Replaying an earlier level leaves the counter as it is.
  setCurrentRewardIndex(position + 1);
  if (!gm) return;
  // With 3 levels unlocked, finishing position 1 leads to position 2, while finishing position 2
  // opens the store because position 3 is not claimed. After the last level, position + 1 equals
  // the count, both tests fail and the store opens too.
  if (isRewardAvailable(position + 1) && isRewardClaimed(position + 1)) {
    gm->transitionToNextLevel(true, showAdWhenAdvancingLevel, levelAt(position + 1));
    return;
  }
  if (auto* store = dynamic_cast<StoreScreen*>(gm->showStoreUi()))
    store->setLevelPackSelection(storeSelection);
}

void SpecialLevelPackManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("name", name);
  v("currentLevelIndexPrefKey", currentLevelIndexPrefKey);
  v("claimedLevelIndexPrefKey", claimedLevelIndexPrefKey);
  v("levelDefinitionList", levelDefinitionList);
  v("storeSelection", storeSelection);
  v("showAdWhenAdvancingLevel", showAdWhenAdvancingLevel);
  // The counters' scene values serve as the defaults when loadState() finds nothing stored.
  v("currentLevelIndex", currentLevelIndex);
  v("claimedLevelIndex", claimedLevelIndex);
  v("allowShowingInStore", allowShowingInStore);
  v("unlockRemainingIfLessThan3Left", unlockRemainingIfLessThan3Left);
  v("startUiTemplate", startUiTemplate);
  v("lastLevelCompleteUiTemplate", lastLevelCompleteUiTemplate);
}

}  // namespace game
