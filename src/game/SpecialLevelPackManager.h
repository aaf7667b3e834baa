#pragma once
// An extra level pack: levels outside the main list that never move the main level counter and
// report their own pack name and position. Two counters only grow: how many of the pack's levels
// the player has reached (`currentLevelIndex`, the 0-based position of the next one to play) and
// how many are unlocked (`claimedLevelIndex`). The pack installs, on each of its templates, the
// steps that run instead of the game manager's own advance and restart.

#include <string>
#include <vector>

#include "game/LevelPackSelection.h"
#include "game/UIManager.h"
#include "platform/core/Engine.h"

namespace game {

class Level;
class LevelDefinitionList;
class SpecialLevelDefinition;

class SpecialLevelPackManager : public platform::Component {
  MARIONETTE_COMPONENT(SpecialLevelPackManager, platform::Component)
 public:
  // A claim unlocks this many further levels.
  static constexpr int LEVELS_PER_CLAIM = 3;

  std::string name;
  std::string currentLevelIndexPrefKey;
  std::string claimedLevelIndexPrefKey;
  std::string everShowedExclamationMarkNotificationPrefKey;
  std::string exclamationMarkNotificationPrefKey;
  std::string allowShowingInStorePrefKey;
  std::vector<platform::Ref<SpecialLevelDefinition>> definitions;
  platform::Ref<LevelDefinitionList> levelDefinitionList;
  LevelPackSelection storeSelection = LevelPackSelection::VIP;
  bool showAdWhenAdvancingLevel = true;
  int currentLevelIndex = 0;
  int claimedLevelIndex = 0;
  bool exclamationMark = false;
  bool everShowedExclamationMark = false;
  bool allowShowingInStore = false;
  bool unlockRemainingIfLessThan3Left = false;
  // Screens of the pack's own in place of the game manager's: the start screen of each of its
  // levels, and the completion screen after its last level. Unset, the regular ones show.
  platform::Ref<UIManager> startUiTemplate;
  platform::Ref<UIManager> lastLevelCompleteUiTemplate;

  void markAllowShowingInStore();
  void loadState();
  // Writes every counter and mark, then flushes: a claim or a completion is on disk at once.
  void saveState();
  void setCurrentRewardIndex(int index);
  void setClaimedRewardIndex(int index);
  virtual void handleClaimReward();
  bool isRewardAvailable(int index) const;
  bool isRewardClaimed(int index) const;
  bool doesRewardExist(int rewardIndex) const;
  virtual void addExclamationMark();
  void clearExclamationMark();
  int getClaimedLevelIndex() const { return claimedLevelIndex; }
  int getCurrentRewardIndex() const { return currentLevelIndex; }
  int definitionCount() const { return static_cast<int>(definitions.size()); }
  // The pack's completion screen for `level` when it is the pack's last level, else none.
  UIManager* completeUiTemplateFor(const Level& level) const;
  // The template at a 0-based position, none outside the pack.
  Level* levelAt(int position) const;

  // A pack left unnamed in the scene owns no level: regular levels carry an empty pack name too.
  bool ownsPackName(const std::string& levelPackName) const {
    return !name.empty() && levelPackName == name;
  }

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  // Subclasses set their instance first, then call these.
  void awake() override;
  void start() override;

 private:
  void handleLevelCompleted(int position);
};

}  // namespace game
