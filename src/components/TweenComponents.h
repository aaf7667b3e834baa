#pragma once
// Tweens a level template starts: the TweenBehavior family, whose members build one tween each
// (collected by TweenSequence from its children), and stand-alone tweens that move, turn, scale
// or fade something when enabled, or turn the multi-target camera. The members whose names end
// in "To" take their end value from their own transform, which the designer places where the
// target should go. Tweens run on independently of their component unless it kills them.

#include <vector>

#include "game/FlagsVector3.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTypes.h"

namespace platform {
class Graphic;
class Light;
class RectTransform;
class Transform;
class TweenManager;
}  // namespace platform

namespace game {

class CameraMultiTarget;

class TweenBehavior : public platform::Component {
  MARIONETTE_COMPONENT(TweenBehavior, platform::Component)
 public:
  bool runOnEnable = false;
  void visitFields(platform::FieldVisitor& v) override;
  // Creates and starts the component's tween; an empty handle when it has none (or no tween
  // library runs).
  virtual platform::Tween getTween() = 0;

 protected:
  void onEnable() override;
  platform::TweenManager* tweens() const;
};

// The fields shared by the members that move or turn a transform.
class TransformTweenBehavior : public TweenBehavior {
  MARIONETTE_COMPONENT(TransformTweenBehavior, TweenBehavior)
 public:
  platform::Ref<platform::Transform> target;
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  bool localSpace = false;
  bool relative = false;
  void visitFields(platform::FieldVisitor& v) override;
};

class TweenMoveTo : public TransformTweenBehavior {
  MARIONETTE_COMPONENT(TweenMoveTo, TransformTweenBehavior)
 public:
  platform::Tween getTween() override;
};

class TweenRotateTo : public TransformTweenBehavior {
  MARIONETTE_COMPONENT(TweenRotateTo, TransformTweenBehavior)
 public:
  platform::Tween getTween() override;
};

// Turns by this object's local Euler angles, adding up with other rotations of the target.
class TweenRotateBy : public TransformTweenBehavior {
  MARIONETTE_COMPONENT(TweenRotateBy, TransformTweenBehavior)
 public:
  platform::Tween getTween() override;
};

class TweenScaleTo : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenScaleTo, TweenBehavior)
 public:
  platform::Ref<platform::Transform> target;
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;
};

class TweenLightColorTo : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenLightColorTo, TweenBehavior)
 public:
  platform::Ref<platform::Light> target;
  platform::Color color{1.0f};
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;
};

class TweenRectTransformMove : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenRectTransformMove, TweenBehavior)
 public:
  platform::Ref<platform::RectTransform> target;
  platform::vec3 position{0.0f};
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  bool relative = false;
  bool anchor = false;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;
};

class TweenUIFadeIn : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenUIFadeIn, TweenBehavior)
 public:
  platform::Ref<platform::Graphic> graphic;
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  float endValue = 0.0f;
  bool from = false;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;
};

// Each enable kills the running loop and puts the target back at its start first.
class TweenUiMove : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenUiMove, TweenBehavior)
 public:
  platform::Ref<platform::RectTransform> target;
  platform::vec3 position{0.0f};
  platform::vec3 startPos{0.0f};
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  platform::LoopType loopType = platform::LoopType::Incremental;
  int loopCount = -1;
  platform::Tween tweener;
  bool anchor = false;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;

 protected:
  void onEnable() override;
};

// Despite its name it loops the target's scale from startPos to position.
class TweenUiRotate : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenUiRotate, TweenBehavior)
 public:
  platform::Ref<platform::RectTransform> target;
  platform::vec3 position{1.0f};
  platform::vec3 startPos{1.0f};
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  platform::LoopType loopType = platform::LoopType::Incremental;
  int loopCount = -1;
  platform::Tween tweener;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;

 protected:
  void onEnable() override;
};

// Chains the active TweenBehaviors of its own object and direct children, in order; a
// TweenDelay adds a pause. Children meant for it keep runOnEnable off.
class TweenSequence : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenSequence, TweenBehavior)
 public:
  bool loop = false;
  int loopCount = -1;
  platform::UpdateType updateType = platform::UpdateType::Normal;
  bool autoDisableWhenDone = false;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override;
};

class TweenDelay : public TweenBehavior {
  MARIONETTE_COMPONENT(TweenDelay, TweenBehavior)
 public:
  float duration = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  platform::Tween getTween() override { return {}; }
};

// Moves to the optional target (or this object), optionally turning with it; disabling kills
// its tweens unless killTweenOnDisable is off.
class MoveTo : public platform::Component {
  MARIONETTE_COMPONENT(MoveTo, platform::Component)
 public:
  platform::Ref<platform::Transform> movedObject;
  platform::Ref<platform::Transform> optionalTarget;
  float duration = 1.0f;
  bool rotate = false;
  platform::Ease ease = platform::Ease::Linear;
  bool localSpace = false;
  std::vector<platform::Tween> tweens;
  bool ignoreAxisX = false;
  bool ignoreAxisY = false;
  bool ignoreAxisZ = false;
  platform::vec3 multiplier{1.0f};
  bool killTweenOnDisable = true;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MoveTo>& b);
  void killTween();

 protected:
  void onEnable() override;
  void onDisable() override;
};

class MoveBy : public platform::Component {
  MARIONETTE_COMPONENT(MoveBy, platform::Component)
 public:
  platform::Ref<platform::Transform> movedObject;
  platform::vec3 moveBy{0.0f};
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  bool disableThisRightAway = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class RotateTo : public platform::Component {
  MARIONETTE_COMPONENT(RotateTo, platform::Component)
 public:
  platform::Ref<platform::Transform> rotatedObject;
  float duration = 0.0f;
  platform::Ref<platform::Transform> optionalTarget;
  bool localSpace = false;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class RotateBy : public platform::Component {
  MARIONETTE_COMPONENT(RotateBy, platform::Component)
 public:
  platform::Ref<platform::Transform> target;
  platform::vec3 angleDelta{0.0f};
  float duration = 0.5f;
  platform::Ease ease = platform::Ease::Linear;
  bool localSpace = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<RotateBy>& b);
  void rotate();

 protected:
  void start() override { rotate(); }
};

class RotateToFaceTarget : public platform::Component {
  MARIONETTE_COMPONENT(RotateToFaceTarget, platform::Component)
 public:
  platform::Ref<platform::Transform> targetToFace;
  platform::Ref<platform::Transform> rotatedObject;
  float duration = 0.5f;
  bool rotateConstantlyInUpdate = false;
  platform::vec3 offset{0.0f};
  platform::quat offsetQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
  FlagsVector3 ignoreAxis;
  void visitFields(platform::FieldVisitor& v) override;
  // The rotation that faces the target; the present rotation when the two positions coincide.
  platform::quat facingRotation();

 protected:
  void onEnable() override;
  void update() override;
};

class ScaleTo : public platform::Component {
  MARIONETTE_COMPONENT(ScaleTo, platform::Component)
 public:
  platform::Ref<platform::Transform> scaledObject;
  platform::Ref<platform::Transform> optionalTarget;
  float duration = 0.5f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

class FadeUI : public platform::Component {
  MARIONETTE_COMPONENT(FadeUI, platform::Component)
 public:
  platform::Ref<platform::Graphic> graphic;
  float fadeValue = 0.0f;
  float duration = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// Tweens one angle of the multi-target camera on the main camera; disabling kills the tween.
class CameraAngleTween : public platform::Component {
  MARIONETTE_COMPONENT(CameraAngleTween, platform::Component)
 public:
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  platform::Tween tween;

 protected:
  void visitTweenFields(platform::FieldVisitor& v);
  void onEnable() override;
  void onDisable() override { tween.kill(); }
  virtual float CameraMultiTarget::*angle() const = 0;
  virtual float targetAngle() const = 0;
};

class MovePitchTo : public CameraAngleTween {
  MARIONETTE_COMPONENT(MovePitchTo, CameraAngleTween)
 public:
  float targetPitch = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  float CameraMultiTarget::*angle() const override;
  float targetAngle() const override { return targetPitch; }
};

class MoveYawTo : public CameraAngleTween {
  MARIONETTE_COMPONENT(MoveYawTo, CameraAngleTween)
 public:
  float targetYaw = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  float CameraMultiTarget::*angle() const override;
  float targetAngle() const override { return targetYaw; }
};

class MoveYawBy : public platform::Component {
  MARIONETTE_COMPONENT(MoveYawBy, platform::Component)
 public:
  float moveBy = 0.0f;
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  platform::Ref<CameraMultiTarget> cameraTarget;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MoveYawBy>& b);
  // Adds to the camera's yaw at once.
  void moveYawBy(float amount);

 protected:
  void onEnable() override;
};

}  // namespace game
