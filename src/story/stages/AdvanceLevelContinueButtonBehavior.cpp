/*
 * Asks the game manager to move on to another level after the base handling, provided this object
 * sits in a level and a manager exists.
 */
#include "story/stages/AdvanceLevelContinueButtonBehavior.h"

#include "game/GameManager.h"
#include "game/TransformUtils.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AdvanceLevelContinueButtonBehavior)

void AdvanceLevelContinueButtonBehavior::handleButtonClicked(platform::Button* button) {
  ContinueButtonBehavior::handleButtonClicked(button);
  if (TransformUtils::findLevelParent(&transform()) && GameManager::Instance) {
    GameManager::Instance->handleAdvanceLevel(true, true, true, true);
  }
}

}  // namespace game
