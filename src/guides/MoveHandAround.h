#pragma once
// Moves a tutorial hand along a path at a constant speed; past the end the path's end
// instruction decides (loop, go back, stop).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/path/PathComponent.h"
#include "platform/path/VertexPath.h"

namespace platform {
class RectTransform;
}

namespace game {

class MoveHandAround : public platform::Component {
  MARIONETTE_COMPONENT(MoveHandAround, platform::Component)
 public:
  // Kept for templates that name the hand's UI element; the movement does not read it.
  platform::Ref<platform::RectTransform> rectTransform;
  platform::EndOfPathInstruction end = platform::EndOfPathInstruction::Loop;
  platform::Ref<platform::PathComponent> pathCreator;
  // World units per second.
  float speed = 0.0f;
  float dstTravelled = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;
};

}  // namespace game
