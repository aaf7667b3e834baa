#pragma once
// Measures one goal as a single float: the remaining fraction of the way, 1 as far as at the
// start and 0 at the goal. Not clamped in general; consumers clamp where they need to. Nothing
// caches the value: every call measures the scene anew.

#include "platform/core/Component.h"

namespace game {

class ProgressProvider : public platform::Component {
  MARIONETTE_COMPONENT(ProgressProvider, platform::Component)
 public:
  // Seconds a guide stage waits after first seeing the goal before it checks again and advances.
  float delayBeforeFinish = 1.0f;
  // Left out by composites that collect their children themselves.
  bool ignoredByParentCompositeProgressProvider = false;

  void visitFields(platform::FieldVisitor& v) override;

  // ---- overridable operations, in slot order ----
  virtual float getProgress() = 0;
};

}  // namespace game
