#pragma once
// The VIP reward progression: a chain of reward levels, each unlocked by a gauge that fills by
// rewardAdvanceStep with every main level passed after the reward's required level. A full
// gauge is claimed by a rewarded advert (the VIP level starts) or dismissed (the reward waits in
// the VIP tab of the store). Every change is saved and flushed at once.

#include <string>
#include <vector>

#include "game/LevelDefinitionList.h"
#include "game/RewardDefinition.h"
#include "game/Singleton.h"

namespace game {

class RewardManager : public platform::Component, public Singleton<RewardManager> {
  MARIONETTE_COMPONENT(RewardManager, platform::Component)
 public:
  static constexpr const char* CurrentRewardIndexConfig = "PRCurrentRewardIndx";
  static constexpr const char* PreviousRewardPercentageConfig = "PRPreviousRewardPrc";
  static constexpr const char* CurrentRewardPercentageConfig = "PRCurrentRewardPrc";
  static constexpr const char* ClaimedRewardConfig = "ClaimedRewardConfig";
  static constexpr const char* VipPackName = "VIP";
  static constexpr int BOOST_PERCENTAGE = 20;

  std::string exclamationMarkNotificationPrefKey;
  float rewardAdvanceStep = 10.0f;
  int currentRewardIndex = 0;
  float previousRewardPercentage = 0.0f;
  float currentRewardPercentage = 0.0f;
  std::vector<platform::Ref<RewardDefinition>> rewards;
  platform::Ref<LevelDefinitionList> levelDefinitionList;
  bool exclamationMark = false;
  // How often the mark was added (the store and tests read it).
  int exclamationMarksAdded = 0;

  void loadState();
  void saveState();
  // The reward in progress, once the player has passed its required main level; none after the
  // last reward.
  virtual RewardDefinition* getCurrentReward();
  RewardDefinition* getReward(int index) const;
  int rewardCount() const { return int(rewards.size()); }
  virtual void handleLevelAdvanced();
  void addPercentage(float delta, bool allowPercentageToGoBeyond100);
  void handleBoostPercentage(int percentageDelta);
  virtual void addExclamationMark();
  void clearExclamationMark();
  bool isRewardClaimed(int index) const;
  bool isRewardAvailable(int index) const { return index >= 0 && index < currentRewardIndex; }
  // The gauge is full.
  bool isRewardAvailable() const { return currentRewardPercentage >= 100.0f; }
  // Claims the current reward and returns it; none (and nothing changed) without one.
  RewardDefinition* handleClaimReward();
  // Marks an earlier, dismissed reward claimed; false (and nothing changed) for an index that is
  // not available.
  bool handleClaimReward(int index);
  void handleDismissReward();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<RewardManager>& b);

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override { release(this); }

 private:
  std::string claimedKey(int index) const;
  // The operations below need a reward in progress; without one they log one error.
  bool requireCurrentReward(const char* operation);
};

}  // namespace game
