#pragma once
// A list of points configured on a component.

#include <vector>

#include "platform/core/Engine.h"

namespace game {

class Vector3List : public platform::Component {
  MARIONETTE_COMPONENT(Vector3List, platform::Component)
 public:
  std::vector<platform::vec3> vectors;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("vectors", vectors);
  }
};

}  // namespace game
