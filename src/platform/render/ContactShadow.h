#pragma once
// A soft dark patch on the floor under a character, where its body meets the ground: it follows
// the target (the hips) across the floor and stays flat at the floor's height. Gives the puppet
// its footing without a shadow map.

#include <memory>

#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace platform {

class ContactShadow : public Renderer {
  MARIONETTE_COMPONENT(ContactShadow, Renderer)
 public:
  Ref<Transform> target;
  // Half sizes across (x) and along (z) the floor, in world units.
  glm::vec2 radii{0.34f, 0.22f};
  // Darkness at the centre, 0..1; it fades to nothing at the rim.
  float opacity = 0.45f;
  // World height of the floor.
  float floorHeight = 0.0f;

  void visitFields(FieldVisitor& v) override;
  Bounds localBounds() const override;
  Mesh* meshForDrawing(const Camera& camera) override;
  mat4 drawMatrix() const override;
};

}  // namespace platform
