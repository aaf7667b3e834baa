#pragma once
// Small operations on screens: the greyed-out look of buttons that have been used, and world
// positions turned into a canvas's anchored coordinates.

#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Button;
class Camera;
class RectTransform;
}  // namespace platform

namespace game {

class UIUtils {
 public:
  static constexpr float DISABLED_SCALE = 0.95f;
  static constexpr float IMAGE_ALPHA_FACTOR = 0.7f;
  static constexpr float TEXT_ALPHA_FACTOR = 0.4f;

  // A visual state only: the button stays clickable. Stops its wiggle, shrinks it a little and
  // fades its images and labels (five levels deep). Nothing for none.
  static void disableButton(platform::Button* button);
  static void disableButtons(const std::vector<platform::Button*>& buttons);
  // The anchored position on `canvas` (its pivot at the origin) of a world point seen by
  // `camera`.
  static platform::vec2 WorldToCanvasPosition(const platform::RectTransform& canvas,
                                              const platform::Camera& camera,
                                              const platform::vec3& worldPosition);
};

}  // namespace game
