#pragma once
// Flies a scene object towards the top-right part of the screen while shrinking it, as if it were
// collected into the HUD. The flight runs in screen space (pixels and depth), so it looks the
// same whatever the camera's distance.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class RectTransform;
}

namespace game {

class MoveToUiCanvasObject : public platform::Component {
  MARIONETTE_COMPONENT(MoveToUiCanvasObject, platform::Component)
 public:
  // Screen pixels per second, through the combined screen/depth space.
  static constexpr float SPEED = 3000.0f;
  static constexpr float END_SCALE = 0.65f;
  static constexpr float SCALE_DURATION = 0.65f;

  // Kept for templates that name the HUD element; the flight does not read it.
  platform::Ref<platform::RectTransform> uiCanvasObject;
  platform::vec3 startScreenPosition{0.0f};
  platform::vec3 endScreenPosition{0.0f};
  platform::vec3 currentScreenPosition{0.0f};
  platform::vec3 worldCameraPlaneNormal{0.0f};

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;

 private:
  bool started_ = false;
};

}  // namespace game
