#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A directional light shining along its object's forward axis. The render system lights the
// scene with the first active one (plus the ambient colour of its settings).
class Light : public Component {
  MARIONETTE_COMPONENT(Light, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;
  Color color{1.0f, 0.96f, 0.84f, 1.0f};
  float intensity = 1.0f;
  int cullingMask = -1;
};

}  // namespace platform
