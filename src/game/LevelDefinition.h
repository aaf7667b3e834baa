#pragma once
// One entry of a level list: the template it plays.

#include <string>

#include "game/Level.h"

namespace game {

class LevelDefinition : public platform::Component {
  MARIONETTE_COMPONENT(LevelDefinition, platform::Component)
 public:
  platform::Ref<Level> levelTemplate;
  // The template file, loaded when the definition is created. A list names its levels by path
  // rather than by reference so that one broken level file costs that level, not the scene:
  // it is reported here and the game manager skips it.
  std::string levelTemplatePath;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("levelTemplate", levelTemplate);
    v("levelTemplatePath", levelTemplatePath);
  }

  // Loads the template named by the path when no template is set; true when one is set after.
  bool resolveTemplate();
  // The definition names a template that could not be loaded.
  bool isBroken() const { return broken_; }

 protected:
  void awake() override { resolveTemplate(); }

 private:
  bool broken_ = false;
  bool tried_ = false;
};

}  // namespace game
