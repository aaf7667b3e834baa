#pragma once
// Components that drive an animator from the level script: set triggers, parameters, speeds
// and states when enabled, and scrub an animation by hand so that it follows a value such as
// the player's progress instead of real time.

#include <string>

#include "game/Generator.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/tween/Ease.h"

namespace platform {
class Animator;
class LegacyAnimation;
class Transform;
}  // namespace platform

namespace game {

class TriggerAnimation : public platform::Component {
  MARIONETTE_COMPONENT(TriggerAnimation, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string triggerName;
  bool turnOnApplyRootMovement = false;
  bool turnOffApplyRootMovement = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TriggerAnimation>& b);
  void triggerAnimation();

 protected:
  void onEnable() override { triggerAnimation(); }
};

class SetAnimationBool : public platform::Component {
  MARIONETTE_COMPONENT(SetAnimationBool, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string paramName;
  bool value = false;
  bool turnOnApplyRootMovement = false;
  bool unassignOnDisable = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetAnimationFloatParameter : public platform::Component {
  MARIONETTE_COMPONENT(SetAnimationFloatParameter, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string parameterName;
  float value = 0.0f;
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetAnimationFloatParameter>& b);
  // Sets the parameter at once, without a tween.
  void setValue(float v);

 protected:
  void onEnable() override;
};

class SetAnimatorSpeed : public platform::Component {
  MARIONETTE_COMPONENT(SetAnimatorSpeed, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  float optionalFromSpeed = -1.0f;  // below 0: start the tween from the present speed
  float speed = 0.0f;
  float duration = 0.0f;
  bool unassignOnDisable = false;
  float originalSpeed = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Freezes the animator on a state at a normalised time.
class SetAnimatorTime : public platform::Component {
  MARIONETTE_COMPONENT(SetAnimatorTime, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string animationName;
  float time = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<SetAnimatorTime>& b);
  void setTime(float t);

 protected:
  void onEnable() override { setTime(time); }
};

class SetRootMovement : public platform::Component {
  MARIONETTE_COMPONENT(SetRootMovement, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  bool rootMotion = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class AnimationSpeedController : public platform::Component {
  MARIONETTE_COMPONENT(AnimationSpeedController, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  float minSpeed = 0.0f;
  float maxSpeed = 1.0f;
  float changeSpeedOverTimeAtRate = 0.0f;  // per second
  float currentSpeed = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<AnimationSpeedController>& b);
  // Adds to the speed, kept within minSpeed..maxSpeed.
  void addSpeed(float by);

 protected:
  void onEnable() override;
  void update() override;
};

class PlayAnimationFromRandomTime : public platform::Component {
  MARIONETTE_COMPONENT(PlayAnimationFromRandomTime, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  void onEnable() override;
};

class PlayLegacyAnimation : public platform::Component {
  MARIONETTE_COMPONENT(PlayLegacyAnimation, platform::Component)
 public:
  platform::Ref<platform::LegacyAnimation> animation;
  std::string name;
  float speed = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Takes over the animator's root motion: the parent of this object goes where root motion
// would put the character (its rotation is left alone).
class ManualRootMovement : public platform::Component {
  MARIONETTE_COMPONENT(ManualRootMovement, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  platform::Ref<platform::Animator> hooked_;
};

// Plays an animation up to targetTime at a pace that takes `duration` seconds of frames, then
// reports one frame later. It switches the animator off for good on its second frame. A duration
// of 0 (or less) shows the animation at targetTime at once.
class ManualAnimationUpdater : public platform::Component {
  MARIONETTE_COMPONENT(ManualAnimationUpdater, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  float targetTime = 0.0f;
  float duration = 0.0f;
  platform::EventList<> finishListeners;
  bool finished = false;
  float accumnulatedTime = 0.0f;
  float timeMultipier = 1.0f;
  bool animateInUpdate = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ManualAnimationUpdater>& b);
  void advanceAnimation(float dt);
  void setTime(float t);

 protected:
  void start() override;
  void update() override;

 private:
  platform::Sequence doTakeOver();
  platform::Sequence doNotifyFinished();
};

// Follows a normalised value (0 at the start of the clip, 1 at its end), advancing the animator
// in steps of at most 0.05 s so that large jumps still pass through the poses in between. Going
// back does not rewind. Values past 1 hold the clip at its end.
class NormalizedManualAnimationUpdater : public platform::Component {
  MARIONETTE_COMPONENT(NormalizedManualAnimationUpdater, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  std::string animationName;
  float duration = 0.0f;         // the clip's length, found on the first frame
  float accumulatedTime = 0.0f;  // normalised
  float totalUpdatedTime = 0.0f;
  bool trySupplementMissedFrames = false;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<NormalizedManualAnimationUpdater>& b);
  void setTime(float t);

 protected:
  void start() override;

 private:
  void advanceBy(float seconds);
  void supplementMissedFrames();
};

class ManuallyAdvanceAnimation : public platform::Component {
  MARIONETTE_COMPONENT(ManuallyAdvanceAnimation, platform::Component)
 public:
  platform::Ref<platform::Animator> animator;
  float time = 0.0f;
  bool normalized = false;
  std::string animationName;
  bool interpolateTime = false;
  float animationDuration = 1.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<ManuallyAdvanceAnimation>& b);
  void advanceAnimation(float dt);

 protected:
  void onEnable() override;
};

// A cross-fade between two states held still and scrubbed by setTime (0: `from`, 1: `to`),
// optionally moving a transform between two orientation objects along with it.
class CrossFadeAnimation : public Generator {
  MARIONETTE_COMPONENT(CrossFadeAnimation, Generator)
 public:
  platform::Ref<platform::Animator> animator;
  std::string from;
  std::string to;
  float time = 0.0f;
  platform::Ref<platform::Transform> fromOrientationOffset;
  platform::Ref<platform::Transform> toOrientationOffset;
  platform::Ref<platform::Transform> transformToOrient;
  bool orientLocalSpace = true;
  int fromHash = -1;
  int toHash = -1;
  float fromNormalizedTime = 0.0f;
  float toNormalizedTime = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CrossFadeAnimation>& b);
  void setTime(float t);
  void generate() override { crossFade(); }

 protected:
  void onEnable() override;

 private:
  void findOrientations();
  void computeHashes();
  void crossFade();
};

}  // namespace game
