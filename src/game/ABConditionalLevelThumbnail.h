#pragma once
// A thumbnail that the HUD shows only while the thumbnails-on-first-levels experiment is on.

#include "game/LevelThumbnail.h"

namespace game {

class ABConditionalLevelThumbnail : public LevelThumbnail {
  MARIONETTE_COMPONENT(ABConditionalLevelThumbnail, LevelThumbnail)
};

}  // namespace game
