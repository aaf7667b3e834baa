/*
 * Registers the thumbnail component, which adds no behaviour to LevelThumbnail.
 */
#include "game/ABConditionalLevelThumbnail.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ABConditionalLevelThumbnail)

}  // namespace game
