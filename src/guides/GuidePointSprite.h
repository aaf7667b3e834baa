#pragma once
// The circular marker of a guide point on the gameplay canvas. It follows the control point on
// screen and, with green-circle hints on, recolours and shrinks as the guide point nears its goal
// and autocompletes it once it is close enough.

#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Gradient.h"

namespace platform {
class Image;
class RectTransform;
class Transform;
}  // namespace platform

namespace game {

class GuidePoint;
class Level;

class GuidePointSprite : public platform::Component {
  MARIONETTE_COMPONENT(GuidePointSprite, platform::Component)
 public:
  // Below this progress the guide point is autocompleted (when it allows it).
  static constexpr float AUTOCOMPLETE_PROGRESS = 0.18f;
  static constexpr float FADE_OUT_DURATION = 0.5f;

  platform::Ref<platform::Image> image;
  platform::Ref<platform::Transform> followedTransform;
  platform::Ref<platform::RectTransform> canvasRectTransform;
  platform::Ref<platform::RectTransform> rectTransform;
  platform::vec2 uiOffset{0.0f};
  bool lastTouchDown = false;
  platform::vec3 lastPosition{0.0f};
  platform::Ref<GuidePoint> guidePoint;
  bool guidePointWasEnabledLastFrame = false;
  platform::Gradient progressGradient;
  platform::Gradient flatColorProgressGradient;
  bool alwaysUpdate = false;
  platform::Ref<Level> level;
  bool autocompleted = false;

  void visitFields(platform::FieldVisitor& v) override;

  platform::vec3 getHintFromPosition() const;
  platform::vec3 getHintToPosition() const;
  // The canvas position of a world point: viewport coordinates times the canvas size, minus the
  // canvas size times its pivot.
  platform::vec2 canvasPositionOf(platform::vec3 world) const;
  // One placement: visibility, position and, when something changed, an evaluation.
  void place();

 protected:
  void awake() override;
  void start() override;

 private:
  platform::Sequence doPlaceEveryFrame();
  void evaluate();
};

}  // namespace game
