#pragma once
// What the stages ask of the gameplay HUD: show its continue or skip button for a behaviour,
// hide those controls, and remove the guide-point hints. The HUD derives from it, so stages find
// it by type without linking against the screens.

#include "platform/core/Component.h"
#include "story/stages/ContinueButtonType.h"

namespace game {

class ContinueButtonBehavior;

class ContinueButtonHost : public platform::Component {
  MARIONETTE_COMPONENT(ContinueButtonHost, platform::Component)
 public:
  virtual void showContinueButton(ContinueButtonBehavior* behavior, ContinueButtonType type);
  virtual void hideContinueButton();
  virtual void hideAllGuidePointSprites();
};

}  // namespace game
