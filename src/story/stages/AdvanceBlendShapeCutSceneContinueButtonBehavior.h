/*
 * A continue-button behaviour whose press runs a coroutine that can complete the guide points
 * before the stage moves on.
 */
#pragma once

#include "story/stages/ContinueButtonBehavior.h"

namespace game {

// Completes every deformation first, then advances.
class AdvanceBlendShapeCutSceneContinueButtonBehavior : public ContinueButtonBehavior {
  MARIONETTE_COMPONENT(AdvanceBlendShapeCutSceneContinueButtonBehavior, ContinueButtonBehavior)
 public:
  // When false, the coroutine skips both the completion and the half-second wait.
  bool autocomplete = true;
  using ContinueButtonBehavior::handleButtonClicked;
  // This override would hide the two-argument overload without the using line above.
  void handleButtonClicked(platform::Button* button) override;
  void visitFields(platform::FieldVisitor& v) override {
    ContinueButtonBehavior::visitFields(v);
    v("autocomplete", autocomplete);
  }

 private:
  platform::Sequence doAutocompleteAndAdvance();
};

}  // namespace game
