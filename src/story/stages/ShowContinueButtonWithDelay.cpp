/*
 * Each call looks the host up in the scene afresh and does nothing if there is none, so the
 * component works in scenes without a gameplay HUD.
 */
#include "story/stages/ShowContinueButtonWithDelay.h"

#include "game/TransformUtils.h"
#include "story/stages/ContinueButtonHost.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ShowContinueButtonWithDelay)

void ShowContinueButtonWithDelay::showButton(ContinueButtonType type) {
  if (auto* hud = TransformUtils::findInScene<ContinueButtonHost>(engine(), 3, false)) {
    hud->showContinueButton(behavior.get(), type);
  }
}

void ShowContinueButtonWithDelay::hideButton() {
  if (auto* hud = TransformUtils::findInScene<ContinueButtonHost>(engine(), 3, false))
    hud->hideContinueButton();
}

}  // namespace game
