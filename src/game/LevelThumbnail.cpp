/*
 * Registers the thumbnail component and hands its picture, colours and delay to a field visitor by
 * name.
 */
#include "game/LevelThumbnail.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelThumbnail)

void LevelThumbnail::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("sprite", sprite);
  v("color", color);
  v("bgColor", bgColor);
  v("delayBeforeShowing", delayBeforeShowing);
}

}  // namespace game
