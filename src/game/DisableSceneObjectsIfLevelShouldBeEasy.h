#pragma once
// Switches configured obstacles off when the level should be easy.

#include <vector>

#include "platform/core/Engine.h"

namespace game {

class DisableSceneObjectsIfLevelShouldBeEasy : public platform::Component {
  MARIONETTE_COMPONENT(DisableSceneObjectsIfLevelShouldBeEasy, platform::Component)
 public:
  std::vector<platform::Ref<platform::SceneObject>> objects;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("objects", objects);
  }

 protected:
  void onEnable() override;
};

}  // namespace game
