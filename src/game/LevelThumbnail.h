#pragma once
// Placed on a level template: a picture the gameplay HUD shows in place of the level title,
// optionally after the title has been read for `delayBeforeShowing` seconds.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"

namespace game {

class LevelThumbnail : public platform::Component {
  MARIONETTE_COMPONENT(LevelThumbnail, platform::Component)
 public:
  std::shared_ptr<platform::Sprite> sprite;
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color bgColor{1.0f, 1.0f, 1.0f, 1.0f};
  float delayBeforeShowing = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
