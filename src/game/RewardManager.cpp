/*
 * Runs the gauge that unlocks VIP rewards one after another. Advancing through levels and boosts
 * add percentage points, a full gauge raises the exclamation mark, and claiming or dismissing
 * moves on to the next reward. start() must run first, because it collects the rewards and loads
 * the saved progress that the other methods work on. Methods that change the progress finish with
 * saveState(), so memory and store stay in step.
 */
#include "game/RewardManager.h"

#include <cmath>

#include "game/GameManager.h"
#include "game/PersistenceUtils.h"
#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::RewardManager)

namespace {

platform::Preferences* prefs(platform::Engine& e) { return e.service<platform::Preferences>(); }

// A damaged store must not give a gauge of NaN or of a billion percent.
float saneFloat(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1000.0f) : 0.0f; }

}  // namespace

void RewardManager::awake() {
  claim(this);
  // Must be set before start(), whose loadState() reads the mark under this key.
  exclamationMarkNotificationPrefKey = "VIPExclamationMark";
}

void RewardManager::start() {
  rewards.clear();
  if (LevelDefinitionList* list = levelDefinitionList.get()) {
    for (const platform::Ref<LevelDefinition>& d : list->getLevels()) {
      // Empty entries and plain level definitions are skipped, so reward indexes count rewards
      // only: in a list of reward, plain level, reward, the last one has index 1.
      if (auto* r = dynamic_cast<RewardDefinition*>(d.get())) rewards.emplace_back(r);
    }
  }
  loadState();
  for (size_t i = 0; i < rewards.size(); ++i) {
    Level* tmpl = rewards[i] ? rewards[i]->levelTemplate.get() : nullptr;
    if (!tmpl) continue;
    // The handler runs long after this loop, so it captures a Ref it can test instead of the raw
    // pointer.
    platform::Ref<Level> ref(tmpl);
    // A VIP level restarts as itself and, once won, hands back to the main list.
    tmpl->willInterceptRestart = [ref] {
      if (GameManager::Instance && ref)
        GameManager::Instance->transitionToNextLevel(true, true, ref.get());
    };
    tmpl->isSpecialLevel = true;
    tmpl->specialLevelPackName = VipPackName;
    // Level numbers start at 1 and reward indexes at 0, so reward 0 gets level 1.
    tmpl->levelIndex = int(i) + 1;
  }
}

void RewardManager::loadState() {
  platform::Preferences* p = prefs(engine());
  engine().logger().log(
      "RewardManager.loadState() " +
      std::to_string(p ? p->getFloat(PreviousRewardPercentageConfig, 0.0f) : 0.0f));
  // Without a store the values set through visitFields() stay in force.
  if (!p) return;
  // The upper bound leaves room for the later increments. An index past the last reward is valid
  // and means that none is left, as getReward() then returns nullptr.
  currentRewardIndex = PersistenceUtils::getClampedInt(p, CurrentRewardIndexConfig, 0, 0, 1000000);
  previousRewardPercentage = saneFloat(p->getFloat(PreviousRewardPercentageConfig, 0.0f));
  currentRewardPercentage = saneFloat(p->getFloat(CurrentRewardPercentageConfig, 0.0f));
  exclamationMark = p->getInt(exclamationMarkNotificationPrefKey, 0) == 1;
}

void RewardManager::saveState() {
  engine().logger().log("RewardManager.saveState() " + std::to_string(previousRewardPercentage));
  platform::Preferences* p = prefs(engine());
  if (!p) return;
  p->setInt(CurrentRewardIndexConfig, currentRewardIndex);
  p->setFloat(PreviousRewardPercentageConfig, previousRewardPercentage);
  p->setFloat(CurrentRewardPercentageConfig, currentRewardPercentage);
  p->setInt(exclamationMarkNotificationPrefKey, exclamationMark ? 1 : 0);
  p->flush();
}

RewardDefinition* RewardManager::getReward(int index) const {
  if (index < 0 || index >= int(rewards.size())) return nullptr;
  return rewards[size_t(index)].get();
}

RewardDefinition* RewardManager::getCurrentReward() {
  RewardDefinition* r = getReward(currentRewardIndex);
  const int levelIndex = GameManager::Instance ? GameManager::Instance->levelIndex : 0;
  // The comparison is strict: a reward that requires level 5 becomes current at level 6. Without a
  // GameManager the level counts as 0, so even a requirement of 0 is not met.
  return r && r->requiredLevelIndex < levelIndex ? r : nullptr;
}

bool RewardManager::requireCurrentReward(const char* operation) {
  if (getCurrentReward()) return true;
  engine().logger().error(std::string("RewardManager.") + operation + "(): no current reward");
  return false;
}

void RewardManager::handleLevelAdvanced() {
  // A full gauge waits here until it is claimed or dismissed; advancing further neither changes
  // nor saves it.
  if (getCurrentReward() && currentRewardPercentage < 100.0f) {
    addPercentage(rewardAdvanceStep, false);
  }
}

// From 90, a delta of 20 gives 100 when capped and 110 when not, with 90 kept as the previous
// value either way. Level steps are capped; boosts are not, and their excess carries over to the
// next reward.
void RewardManager::addPercentage(float delta, bool allowPercentageToGoBeyond100) {
  previousRewardPercentage = currentRewardPercentage;
  currentRewardPercentage += delta;
  if (currentRewardPercentage >= 100.0f) {
    exclamationMark = true;
    if (!allowPercentageToGoBeyond100) currentRewardPercentage = 100.0f;
  }
  saveState();
}

void RewardManager::handleBoostPercentage(int percentageDelta) {
  if (!requireCurrentReward("handleBoostPercentage")) return;
  addPercentage(float(percentageDelta), true);
}

void RewardManager::addExclamationMark() {
  ++exclamationMarksAdded;
  exclamationMark = true;
  saveState();
}

void RewardManager::clearExclamationMark() {
  exclamationMark = false;
  saveState();
}

// Claims are stored by position in the rewards list, so inserting or reordering rewards would
// attach a player's saved claims to different ones.
std::string RewardManager::claimedKey(int index) const {
  return ClaimedRewardConfig + std::to_string(index);
}

bool RewardManager::isRewardClaimed(int index) const {
  platform::Preferences* p = prefs(engine());
  // Without a store no reward counts as claimed.
  return p && p->getInt(claimedKey(index), 0) != 0;
}

RewardDefinition* RewardManager::handleClaimReward() {
  if (!requireCurrentReward("handleClaimReward")) return nullptr;
  // Fetched before the index moves on, since getCurrentReward() would then look at the next
  // reward.
  RewardDefinition* claimed = getCurrentReward();
  // Carries the excess over to the next reward: 130 leaves 30, and exactly 100 leaves 0.
  currentRewardPercentage = std::fmod(currentRewardPercentage, 100.0f);
  if (platform::Preferences* p = prefs(engine())) p->setInt(claimedKey(currentRewardIndex), 1);
  ++currentRewardIndex;
  exclamationMark = false;
  // The claimed key and the new index go to disk in the one flush of saveState().
  saveState();
  return claimed;
}

// Claims a reward by its index and leaves the gauge and currentRewardIndex as they are, unlike the
// version without an argument.
bool RewardManager::handleClaimReward(int index) {
  if (!isRewardAvailable(index) || !getReward(index)) {
    engine().logger().error("RewardManager.handleClaimReward(" + std::to_string(index) +
                            "): no such available reward");
    return false;
  }
  if (platform::Preferences* p = prefs(engine())) p->setInt(claimedKey(index), 1);
  exclamationMark = false;
  saveState();
  return true;
}

void RewardManager::handleDismissReward() {
  if (!requireCurrentReward("handleDismissReward")) return;
  // Dismissing a full gauge moves on without writing the claimed key, so isRewardClaimed() still
  // tells this reward from a claimed one. Below 100 the same reward stays current and keeps its
  // gauge.
  if (currentRewardPercentage >= 100.0f) {
    currentRewardPercentage = std::fmod(currentRewardPercentage, 100.0f);
    ++currentRewardIndex;
  }
  saveState();
}

void RewardManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("rewardAdvanceStep", rewardAdvanceStep);
  // For the index, the two percentages and the mark these are only starting values: with a store
  // present, loadState() replaces them in start().
  v("currentRewardIndex", currentRewardIndex);
  v("previousRewardPercentage", previousRewardPercentage);
  v("currentRewardPercentage", currentRewardPercentage);
  v("levelDefinitionList", levelDefinitionList);
  v("exclamationMark", exclamationMark);
}

void RewardManager::registerOperations(platform::OperationBuilder<RewardManager>& b) {
  b.add("handleLevelAdvanced", &RewardManager::handleLevelAdvanced);
  b.add("addExclamationMark", &RewardManager::addExclamationMark);
  b.add("clearExclamationMark", &RewardManager::clearExclamationMark);
}

}  // namespace game
