#pragma once

#include "story/stages/ContinueButtonBehavior.h"

namespace game {

// Leaves the level: the game manager moves on to the next one.
class AdvanceLevelContinueButtonBehavior : public ContinueButtonBehavior {
  MARIONETTE_COMPONENT(AdvanceLevelContinueButtonBehavior, ContinueButtonBehavior)
 public:
  using ContinueButtonBehavior::handleButtonClicked;
  void handleButtonClicked(platform::Button* button) override;
};

}  // namespace game
