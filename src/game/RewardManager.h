#pragma once
// The VIP reward progression, reduced to the calls the game flow makes (stand-in until the
// meta-game issue lands): no reward is ever current here.

#include "game/RewardDefinition.h"

namespace game {

class RewardManager : public platform::Component {
  MARIONETTE_COMPONENT(RewardManager, platform::Component)
 public:
  static RewardManager* Instance;
  int exclamationMarksAdded = 0;
  int currentRewardIndex = 0;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("currentRewardIndex", currentRewardIndex);
  }

  virtual void handleLevelAdvanced() {}
  virtual RewardDefinition* getCurrentReward() { return nullptr; }
  virtual void addExclamationMark() { ++exclamationMarksAdded; }

 protected:
  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
