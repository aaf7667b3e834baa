#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/TextLayout.h"

namespace platform {

class RectTransform;

// Lines up the active children left to right with spacing, inside the padding, aligned as
// childAlignment says. Children keep their own sizes.
class HorizontalLayoutGroup : public Component {
  MARIONETTE_COMPONENT(HorizontalLayoutGroup, Component)
 public:
  void visitFields(FieldVisitor& v) override;
  float spacing = 0.0f;
  vec4 padding{0.0f};  // left, right, top, bottom
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Places the children now; the UI system calls it before every layout pass.
  void arrange();
};

// Clips every graphic below it to its rectangle (drawing and hit testing alike).
class RectMask : public Component {
  MARIONETTE_COMPONENT(RectMask, Component)
};

}  // namespace platform
