#pragma once
// A plain coloured box or ball for generated course pieces: level files cannot name meshes or
// materials, so the piece builds its own when it wakes.

#include "platform/core/Engine.h"

namespace game {

enum class PrimitiveShapeKind { Cube, Sphere };

class PrimitiveShape : public platform::Component {
  MARIONETTE_COMPONENT(PrimitiveShape, platform::Component)
 public:
  PrimitiveShapeKind shape = PrimitiveShapeKind::Cube;
  platform::Color color{1.0f};

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("shape", shape);
    v("color", color);
  }

 protected:
  void awake() override;
};

}  // namespace game

MARIONETTE_ENUM(game::PrimitiveShapeKind, "Cube", "Sphere");
