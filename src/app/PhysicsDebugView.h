#pragma once

#include "platform/render/Renderer.h"

namespace app {

// Draws the physics world's collider outlines and joint frames as thin lines over the scene
// (--physics-debug). Lives on a persistent object the host creates.
class PhysicsDebugView : public platform::Renderer {
  MARIONETTE_COMPONENT(PhysicsDebugView, platform::Renderer)
 public:
  platform::Bounds localBounds() const override;
  platform::Mesh* meshForDrawing(const platform::Camera& camera) override;
  float width = 0.01f;

 private:
  platform::Mesh mesh_;
};

}  // namespace app
