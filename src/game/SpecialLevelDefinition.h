#pragma once
// An entry of a pack's level list, with the picture its store button shows.

#include <memory>

#include "game/LevelDefinition.h"
#include "platform/render/Sprite.h"

namespace game {

class SpecialLevelDefinition : public LevelDefinition {
  MARIONETTE_COMPONENT(SpecialLevelDefinition, LevelDefinition)
 public:
  std::shared_ptr<platform::Sprite> sprite;

  void visitFields(platform::FieldVisitor& v) override {
    LevelDefinition::visitFields(v);
    v("sprite", sprite);
  }
};

}  // namespace game
