/*
 * Puts an exclamation mark on this pack at start-up when the stored version is 0 or 1 and the
 * level counter is past 25.
 */
#include "game/CoupleDancingLevelPackManager.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"

MARIONETTE_REGISTER_COMPONENT(game::CoupleDancingLevelPackManager)

namespace game {

void CoupleDancingLevelPackManager::start() {
  SpecialLevelPackManager::start();
  // Without a flags component the version counts as 2, so no mark is added.
  const int compatibility =
      FeatureFlags::Instance ? FeatureFlags::Instance->compatibilityVersion : 2;
  if (!everShowedExclamationMark && compatibility <= 1 && GameManager::Instance &&
      GameManager::Instance->levelIndex > 25)
    addExclamationMark();
}

}  // namespace game
