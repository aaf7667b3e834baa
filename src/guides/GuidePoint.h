#pragma once
// The thing the player drags: it owns a control point that follows the touch plane's world
// deltas. Concrete guide points turn the control point into an effect (an IK effector, blend
// shapes, a physics limb) and report how far they still are from their goal.

#include <optional>

#include "input/TouchPlane.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"

namespace game {

class GuidePoint : public platform::Component {
  MARIONETTE_COMPONENT(GuidePoint, platform::Component)
 public:
  platform::Ref<TouchPlane> touchPlane;
  bool isTouchDown = false;
  bool isTouchPaused = false;
  platform::vec3 worldTouchPosition{0.0f};
  platform::Ref<platform::Transform> controlPoint;
  // The control point's rigid body, if it has one: moves go through it.
  platform::Ref<platform::RigidBody> controlPointRb;
  bool useRigidBodyWhenExissts = true;
  bool allowGreenCircleHints = true;
  bool allowAutocomplete = true;
  bool initialized = false;
  bool autocompleted = false;
  bool hideGuidePointSprite = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<GuidePoint>& b);

  // ---- overridable operations, in slot order (the first-frame step is start()) ----
  virtual float getGuidePointSpriteScaleForProgress(float progress);
  // Remaining way to the goal: 1 as far as at the start, 0 at the goal.
  virtual float getProgress();
  // Snaps onto the solution; each subclass says what the result means.
  virtual bool autocomplete(float duration);
  // (the physics-step step is fixedUpdate())
  virtual void handleTouchToggled(platform::vec3 worldPosition, bool touchDown);
  virtual void cancelTouch();
  virtual void setTouchPaused(bool b);
  virtual platform::vec3 snapToBounds(platform::vec3 p);
  virtual bool canAutocomplete();
  virtual void handleTouchMoved(platform::vec3 worldPosition, platform::vec3 touchDelta);
  // The control point keeps moving without a touch (a released limb swings under physics), so
  // its sprite must follow it every frame, not only while dragged.
  virtual bool movesWhileReleased() const { return false; }
  // Where the guide point wants its bone, for the tutorial finger; none by default.
  virtual std::optional<platform::vec3> hintTarget() { return std::nullopt; }

  bool isInitialized() const { return initialized; }
  void autocompleteAfterShortDelay() { autocomplete(0.5f); }
  void triggerVibrationFeedbackForAutocompletion();
  void initialieReferences();
  // From the control point to the touch plane's last raw touch position.
  float getTouchDistanceToControlPoint() const;
  // The same with the plane's ignored axes left out of the difference.
  float getTouchDistanceToControlPointRespectIgnoredAxis() const;

 protected:
  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  platform::Sequence doInitialize();
  void registerWithTouchPlane();
  void unregisterFromTouchPlane();

  platform::Ref<TouchPlane> registeredPlane_;
};

}  // namespace game
