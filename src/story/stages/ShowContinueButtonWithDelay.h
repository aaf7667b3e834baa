#pragma once
// Asks the gameplay HUD to show its continue button for a behaviour on its first frame, and to
// hide the continue controls again when it is disabled (for example because its stage ended).

#include "story/stages/ContinueButtonBehavior.h"

namespace game {

class ShowContinueButtonWithDelay : public platform::Component {
  MARIONETTE_COMPONENT(ShowContinueButtonWithDelay, platform::Component)
 public:
  platform::Ref<ContinueButtonBehavior> behavior;

  void showButton(ContinueButtonType type);
  void hideButton();

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("behavior", behavior);
  }

 protected:
  void start() override { showButton(ContinueButtonType::Continue); }
  void onDisable() override { hideButton(); }
};

}  // namespace game
