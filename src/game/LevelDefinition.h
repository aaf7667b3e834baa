#pragma once
// One entry of a level list: the template it plays.

#include "game/Level.h"

namespace game {

class LevelDefinition : public platform::Component {
  MARIONETTE_COMPONENT(LevelDefinition, platform::Component)
 public:
  platform::Ref<Level> levelTemplate;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("levelTemplate", levelTemplate);
  }
};

}  // namespace game
