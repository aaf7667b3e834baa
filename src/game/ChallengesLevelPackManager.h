#pragma once
// The challenges pack, reduced to its notification mark for now.

#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

class ChallengesLevelPackManager : public platform::Component,
                                   public Singleton<ChallengesLevelPackManager> {
  MARIONETTE_COMPONENT(ChallengesLevelPackManager, platform::Component)
 public:
  int exclamationMarksAdded = 0;
  int numberOfCompletedCrateLevels = 0;
  int numberOfCompletedSquidLevels = 0;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("numberOfCompletedCrateLevels", numberOfCompletedCrateLevels);
    v("numberOfCompletedSquidLevels", numberOfCompletedSquidLevels);
  }

  virtual void addExclamationMark() { ++exclamationMarksAdded; }

 protected:
  void awake() override { claim(this); }
  void onDestroy() override { release(this); }
};

}  // namespace game
