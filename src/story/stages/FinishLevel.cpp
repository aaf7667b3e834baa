/*
 * Reports success or failure to the enclosing level on enable.
 */
#include "story/stages/FinishLevel.h"

#include "game/Level.h"
#include "game/TransformUtils.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::FinishLevel)

void FinishLevel::onEnable() {
  // The search starts at the parent; an object without one ends no level.
  const platform::Transform* parent = transform().parent();
  Level* level = parent ? TransformUtils::findParent<Level>(parent, true) : nullptr;
  if (!level) return;
  if (finishWithSuccess) {
    level->finishLevelWithSuccess();
  } else {
    level->finishLevelWithFailure();
  }
}

}  // namespace game
