#pragma once

#include "story/stages/ContinueButtonBehavior.h"

namespace game {

// The same for IK stages (which then autosolve slowly); nothing outside a level.
class AdvanceIKCutSceneContinueButtonBehavior : public ContinueButtonBehavior {
  MARIONETTE_COMPONENT(AdvanceIKCutSceneContinueButtonBehavior, ContinueButtonBehavior)
 public:
  using ContinueButtonBehavior::handleButtonClicked;
  void handleButtonClicked(platform::Button* button) override;

 private:
  platform::Sequence doAdvance();
};

}  // namespace game
