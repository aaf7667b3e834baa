/*
 * Deactivates the listed objects on enabling if the skill tracker asks for an easy level; nothing
 * here reactivates them.
 */
#include "game/DisableSceneObjectsIfLevelShouldBeEasy.h"

#include "game/PlayerSkillTracker.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::DisableSceneObjectsIfLevelShouldBeEasy)

void DisableSceneObjectsIfLevelShouldBeEasy::onEnable() {
  if (!PlayerSkillTracker::shouldLevelBeEasy()) return;
  for (auto& o : objects) {
    if (o) o->setActive(false);
  }
}

}  // namespace game
