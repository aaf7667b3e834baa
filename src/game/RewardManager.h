#pragma once
// The VIP reward progression, reduced to the calls the game flow makes (a stand-in): no reward
// is ever current here.

#include "game/RewardDefinition.h"
#include "game/Singleton.h"

namespace game {

class RewardManager : public platform::Component, public Singleton<RewardManager> {
  MARIONETTE_COMPONENT(RewardManager, platform::Component)
 public:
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
  void awake() override { claim(this); }
  void onDestroy() override { release(this); }
};

}  // namespace game
