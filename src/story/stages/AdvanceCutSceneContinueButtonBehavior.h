#pragma once

#include "story/stages/ContinueButtonBehavior.h"

namespace game {

// Advances the level's current stage one frame after the press.
class AdvanceCutSceneContinueButtonBehavior : public ContinueButtonBehavior {
  MARIONETTE_COMPONENT(AdvanceCutSceneContinueButtonBehavior, ContinueButtonBehavior)
 public:
  using ContinueButtonBehavior::handleButtonClicked;
  void handleButtonClicked(platform::Button* button) override;

 private:
  platform::Sequence doAdvance();
};

}  // namespace game
