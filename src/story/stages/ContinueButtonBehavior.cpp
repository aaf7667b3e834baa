/*
 * Gives continue-button behaviours their shared press handling: the game manager is told of the
 * skip and the button is deactivated. The overload with a type ignores it and forwards to the one
 * without, so a subclass needs to override only that.
 */
#include "story/stages/ContinueButtonBehavior.h"

#include "game/GameManager.h"
#include "game/TransformUtils.h"
#include "story/stages/ContinueButtonHost.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ContinueButtonBehavior)

void ContinueButtonBehavior::handleButtonShown(platform::Button*) {}

void ContinueButtonBehavior::handleButtonClicked(platform::Button* button, ContinueButtonType) {
  handleButtonClicked(button);
}

void ContinueButtonBehavior::handleButtonClicked(platform::Button* button) {
  if (GameManager::Instance) GameManager::Instance->handleLevelSkipped();
  if (button) button->sceneObject().setActive(false);
}

void ContinueButtonBehavior::hideAllGuidePointSprites() {
  // Without a host in the scene there is nothing to hide.
  if (auto* hud = TransformUtils::findInScene<ContinueButtonHost>(engine(), 2, false)) {
    hud->hideAllGuidePointSprites();
  }
}

}  // namespace game
