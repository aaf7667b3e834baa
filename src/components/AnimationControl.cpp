/*
 * Drives animators from scene components: parameters, playback speed, root motion and, in the
 * second half, time itself. The simple ones write to the animator on enable or through a
 * registered operation, and some undo it on disable. The manual updaters take the clock over: they
 * keep their own record of elapsed time, turn each requested time into a difference and feed that
 * to Animator::update(). CrossFadeAnimation instead rebuilds a frozen blend at each call. The
 * animator reference is used unchecked nearly throughout, so it has to be set before a component
 * runs.
 */
#include "components/AnimationControl.h"

#include <algorithm>
#include <cmath>

#include "components/ComponentHelpers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TriggerAnimation)
MARIONETTE_REGISTER_COMPONENT(SetAnimationBool)
MARIONETTE_REGISTER_COMPONENT(SetAnimationFloatParameter)
MARIONETTE_REGISTER_COMPONENT(SetAnimatorSpeed)
MARIONETTE_REGISTER_COMPONENT(SetAnimatorTime)
MARIONETTE_REGISTER_COMPONENT(SetRootMovement)
MARIONETTE_REGISTER_COMPONENT(AnimationSpeedController)
MARIONETTE_REGISTER_COMPONENT(PlayAnimationFromRandomTime)
MARIONETTE_REGISTER_COMPONENT(PlayLegacyAnimation)
MARIONETTE_REGISTER_COMPONENT(ManualRootMovement)
MARIONETTE_REGISTER_COMPONENT(ManualAnimationUpdater)
MARIONETTE_REGISTER_COMPONENT(NormalizedManualAnimationUpdater)
MARIONETTE_REGISTER_COMPONENT(ManuallyAdvanceAnimation)
MARIONETTE_REGISTER_COMPONENT(CrossFadeAnimation)

using scripting::tweenOf;

namespace {

// Manual steps are kept short so that a big jump still passes through the poses in between.
constexpr float NORMALIZED_STEP_SECONDS = 0.05f;
constexpr float INTERPOLATED_STEP_SECONDS = 0.1f;
// What float rounding leaves over after whole steps; not worth a step of its own.
constexpr float STEP_EPSILON = 1e-5f;
constexpr const char* MISSING_CLIP_MESSAGE =
    "Animation not found when trying to get duration for manually advancing animation: ";
// State hashes are made from the full path: the state "Idle" is hashed as "Base Layer.Idle".
constexpr const char* BASE_LAYER_PREFIX = "Base Layer.";

// Length of the named clip among the animator's clips; nothing when it has none of that name.
std::optional<float> clipLength(const Animator& animator, const std::string& name) {
  // Empty clip entries are skipped, and the first clip with the name decides.
  for (const auto& clip : animator.animationClips()) {
    if (clip && clip->name == name) return clip->length;
  }
  return std::nullopt;
}

float currentAnimatorTime(const Animator& animator) {
  const AnimatorStateInfo info = animator.getCurrentAnimatorStateInfo(0);
  // Normalized time counts in lengths of the state: 0.25 of a 2-second state is 0.5 seconds. Only
  // layer 0 is looked at.
  return info.length * info.normalizedTime;
}

}  // namespace

void TriggerAnimation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("triggerName", triggerName);
  v("turnOnApplyRootMovement", turnOnApplyRootMovement);
  v("turnOffApplyRootMovement", turnOffApplyRootMovement);
}

void TriggerAnimation::registerOperations(OperationBuilder<TriggerAnimation>& b) {
  b.add("triggerAnimation", &TriggerAnimation::triggerAnimation);
}

void TriggerAnimation::triggerAnimation() {
  animator->setTrigger(triggerName);
  // With neither flag set, root motion is left alone; with both set, off wins because it is
  // applied last.
  if (turnOnApplyRootMovement) animator->applyRootMotion = true;
  if (turnOffApplyRootMovement) animator->applyRootMotion = false;
}

void SetAnimationBool::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("paramName", paramName);
  v("value", value);
  v("turnOnApplyRootMovement", turnOnApplyRootMovement);
  v("unassignOnDisable", unassignOnDisable);
}

void SetAnimationBool::onEnable() {
  animator->setBool(paramName, value);
  if (turnOnApplyRootMovement) animator->applyRootMotion = true;
}

void SetAnimationBool::onDisable() {
  // Writes the opposite of value, not what the parameter held before: with value true it becomes
  // false even if it was true before the enable. Root motion switched on by onEnable() stays on.
  if (unassignOnDisable) animator->setBool(paramName, !value);
}

void SetAnimationFloatParameter::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("parameterName", parameterName);
  v("value", value);
  v("duration", duration);
  v("ease", ease);
}

void SetAnimationFloatParameter::registerOperations(
    OperationBuilder<SetAnimationFloatParameter>& b) {
  b.add("setValue", &SetAnimationFloatParameter::setValue);
}

void SetAnimationFloatParameter::setValue(float v) {
  // Stored as well as applied, so a later enable goes to this value and not to the older one. The
  // write here is immediate, whatever duration says.
  value = v;
  animator->setFloat(parameterName, v);
}

void SetAnimationFloatParameter::onEnable() {
  TweenManager* tm = scripting::tweensOf(*this);
  if (duration == 0.0f || !tm) {
    animator->setFloat(parameterName, value);
    return;
  }
  // The lambdas carry their own copy of the name, so a tween under way keeps writing the parameter
  // it started with if the field changes.
  const std::string name = parameterName;
  tweenOf<float>(
      *tm, *animator, [name](Animator& a) { return a.getFloat(name); },
      [name](Animator& a, const float& f) { a.setFloat(name, f); }, value, duration)
      .setEase(ease);
}

void SetAnimatorSpeed::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("optionalFromSpeed", optionalFromSpeed);
  v("speed", speed);
  v("duration", duration);
  v("unassignOnDisable", unassignOnDisable);
  v("originalSpeed", originalSpeed);
  v("ease", ease);
}

void SetAnimatorSpeed::onEnable() {
  // Read before optionalFromSpeed is applied below, or that starting speed would be what
  // onDisable() puts back.
  originalSpeed = animator->speed();
  TweenManager* tm = scripting::tweensOf(*this);
  if (duration == 0.0f || !tm) {
    animator->setSpeed(speed);
    return;
  }
  // A negative value means "start from the current speed", which leaves 0 usable as a start from
  // standstill. It is set before the tween is created so that the tween's getter sees it, and it
  // has no part in the immediate branch above.
  if (optionalFromSpeed >= 0.0f) animator->setSpeed(optionalFromSpeed);
  tweenOf<float>(
      *tm, *animator, [](Animator& a) { return a.speed(); },
      [](Animator& a, const float& s) { a.setSpeed(s); }, speed, duration)
      .setEase(ease);
}

void SetAnimatorSpeed::onDisable() {
  if (unassignOnDisable) animator->setSpeed(originalSpeed);
}

void SetAnimatorTime::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("animationName", animationName);
  v("time", time);
}

void SetAnimatorTime::registerOperations(OperationBuilder<SetAnimatorTime>& b) {
  b.add("setTime", &SetAnimatorTime::setTime);
}

void SetAnimatorTime::setTime(float t) {
  time = t;
  animator->play(animationName, 0, t);
  // Speed 0 holds the pose chosen by play(). It stays 0 afterwards, so normal playback needs the
  // speed set again elsewhere.
  animator->setSpeed(0.0f);
}

void SetRootMovement::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("rootMotion", rootMotion);
}

void SetRootMovement::onEnable() { animator->applyRootMotion = rootMotion; }

void AnimationSpeedController::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("minSpeed", minSpeed);
  v("maxSpeed", maxSpeed);
  v("changeSpeedOverTimeAtRate", changeSpeedOverTimeAtRate);
  v("currentSpeed", currentSpeed);
}

void AnimationSpeedController::registerOperations(OperationBuilder<AnimationSpeedController>& b) {
  b.add("addSpeed", &AnimationSpeedController::addSpeed);
}

void AnimationSpeedController::addSpeed(float by) {
  // Builds on the stored speed, not the animator's, and then clamps: at 1.8 with a maximum of 2,
  // adding 0.5 gives 2.3 and ends at 2.
  currentSpeed += by;
  if (currentSpeed < minSpeed) currentSpeed = minSpeed;
  if (currentSpeed > maxSpeed) currentSpeed = maxSpeed;
  animator->setSpeed(currentSpeed);
}

void AnimationSpeedController::onEnable() { animator->setSpeed(currentSpeed); }

void AnimationSpeedController::update() {
  // The rate is speed gained per second: 0.5 with a frame of 0.02 seconds adds 0.01. At rate 0
  // nothing is written, so a speed set by other code is not overwritten each frame.
  if (changeSpeedOverTimeAtRate != 0.0f)
    addSpeed(changeSpeedOverTimeAtRate * engine().time().deltaTime);
}

void PlayAnimationFromRandomTime::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
}

void PlayAnimationFromRandomTime::awake() {
  // Replaces whatever was assigned with the animator on this same object, which must exist because
  // onEnable() dereferences it.
  animator.reset(sceneObject().getComponent<Animator>());
}

void PlayAnimationFromRandomTime::onEnable() {
  Animator& a = *animator;
  // Restarts the state that is already current, on layer 0, at a random normalized time; the state
  // itself does not change.
  a.play(a.getCurrentAnimatorStateInfo(0).fullPathHash, 0, engine().random().value());
}

void PlayLegacyAnimation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animation", animation);
  v("name", name);
  v("speed", speed);
}

void PlayLegacyAnimation::onEnable() {
  animation->setSpeed(name, speed);
  animation->play(name);
}

void ManualRootMovement::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
}

void ManualRootMovement::onEnable() {
  Animator& a = *animator;
  // The callback lives in the animator and not in this component, so it holds a checked reference
  // to the object instead of a bare pointer.
  Ref<SceneObject> self(&sceneObject());
  a.onAnimatorMove = [self](Animator& moved) {
    SceneObject* o = self.get();
    // The root position goes to the parent's transform, so an object without a parent moves
    // nothing. Rotation is not passed on.
    if (o && o->parent()) o->parent()->transform().setPosition(moved.rootPosition());
  };
  // Remembers which animator received the callback, so that onDisable() clears that one even if
  // the animator field has been changed meanwhile.
  hooked_.reset(&a);
}

void ManualRootMovement::onDisable() {
  if (Animator* a = hooked_.get()) a->onAnimatorMove = nullptr;
  hooked_.reset();
}

void ManualAnimationUpdater::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("targetTime", targetTime);
  v("duration", duration);
  v("finishListeners", finishListeners);
  v("finished", finished);
  v("accumnulatedTime", accumnulatedTime);
  v("timeMultipier", timeMultipier);
  v("animateInUpdate", animateInUpdate);
}

void ManualAnimationUpdater::registerOperations(OperationBuilder<ManualAnimationUpdater>& b) {
  b.add("advanceAnimation", &ManualAnimationUpdater::advanceAnimation);
  b.add("setTime", &ManualAnimationUpdater::setTime);
}

void ManualAnimationUpdater::start() { startSequence(doTakeOver()); }

Sequence ManualAnimationUpdater::doTakeOver() {
  // The animator runs by itself for one more frame; once it is disabled, its time moves through
  // setTime().
  co_await nextFrame();
  animator->setEnabled(false);
  if (duration > 0.0f) {
    // Scales real time so that targetTime is reached after duration: a targetTime of 2 over 4
    // seconds gives 0.5, so one real second advances the animation by half a second.
    timeMultipier = targetTime / duration;
    co_return;
  }
  // No time to take: the animation is shown at its end (a division by 0 would feed the animator
  // an infinite or NaN time).
  timeMultipier = 0.0f;
  // setTime() finishes only on a time strictly above targetTime, so it gets the next larger float,
  // which it then cuts back to targetTime.
  if (!finished) setTime(std::nextafter(targetTime, INFINITY));
}

void ManualAnimationUpdater::update() {
  if (animateInUpdate && !finished)
    setTime(accumnulatedTime + engine().time().deltaTime * timeMultipier);
}

void ManualAnimationUpdater::advanceAnimation(float dt) {
  setTime(accumnulatedTime + dt * timeMultipier);
}

void ManualAnimationUpdater::setTime(float t) {
  // Finishing is final, so later calls do nothing. A NaN stored in accumnulatedTime would turn
  // every following difference into NaN as well.
  if (finished || std::isnan(t)) return;
  const float prev = accumnulatedTime;
  // Reaching targetTime exactly shows the end pose without finishing; the next larger time
  // finishes. With targetTime 2 and 1.9 already played, a request for 2.3 is cut to 2 and the
  // animator gets the last 0.1.
  if (t > targetTime) {
    finished = true;
    startSequence(doNotifyFinished());
    t = targetTime;
  }
  accumnulatedTime = t;
  // update() takes a step and not a position, hence the difference from the previous time.
  animator->update(t - prev);
}

Sequence ManualAnimationUpdater::doNotifyFinished() {
  // Waiting a frame lets the final animator step in setTime() happen before the listeners run.
  co_await nextFrame();
  finishListeners.invoke();
}

void NormalizedManualAnimationUpdater::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("animationName", animationName);
  v("duration", duration);
  v("accumulatedTime", accumulatedTime);
  v("totalUpdatedTime", totalUpdatedTime);
  v("trySupplementMissedFrames", trySupplementMissedFrames);
}

void NormalizedManualAnimationUpdater::registerOperations(
    OperationBuilder<NormalizedManualAnimationUpdater>& b) {
  b.add("setTime", &NormalizedManualAnimationUpdater::setTime);
}

void NormalizedManualAnimationUpdater::start() {
  if (auto length = clipLength(*animator, animationName)) {
    duration = *length;
  } else {
    // With a duration of 0 each requested step also comes out as 0, so a missing clip leaves the
    // animator unmoved after this one error.
    duration = 0.0f;
    engine().logger().error(MISSING_CLIP_MESSAGE + animationName);
  }
}

void NormalizedManualAnimationUpdater::setTime(float t) {
  if (std::isnan(t)) return;
  // Eased values overshoot (back and elastic eases); past 1 the clip stays at its end.
  t = std::min(t, 1.0f);
  // t is a fraction of the clip: going from 0.25 to 0.5 in a 2-second clip asks for 0.5 seconds. A
  // smaller t than before gives a negative step, which advanceBy() does not play, so the animation
  // never runs backwards here.
  const float delta = (t - accumulatedTime) * duration;
  accumulatedTime = t;
  advanceBy(delta);
  if (trySupplementMissedFrames) supplementMissedFrames();
}

void NormalizedManualAnimationUpdater::advanceBy(float seconds) {
  // Never past the end of the clip, whatever was asked.
  seconds = std::min(seconds, duration - totalUpdatedTime);
  Animator& a = *animator;
  // Speed 1 makes each update() advance by exactly the step given. It returns to 0 at the end so
  // that the animator adds no time of its own between calls.
  a.setSpeed(1.0f);
  // 0.12 seconds are played as 0.05, 0.05 and 0.02.
  for (float left = seconds; left > STEP_EPSILON; left -= NORMALIZED_STEP_SECONDS) {
    const float step = std::min(left, NORMALIZED_STEP_SECONDS);
    totalUpdatedTime += step;
    a.update(step);
  }
  a.setSpeed(0.0f);
}

// Frames the animator missed (it was paused, or another state took over) are made up for, but
// only up to the point the updater has reached, which is never beyond the end of the clip.
void NormalizedManualAnimationUpdater::supplementMissedFrames() {
  const float at = currentAnimatorTime(*animator);
  const float reached = std::min(totalUpdatedTime, duration);
  if (at < reached) {
    // The count is set back to where the animator really is before the gap is replayed. At 0.7
    // with 1.0 reached, it drops to 0.7 and 0.3 is played, ending at 1.0 again; otherwise the 0.3
    // would be counted twice and use up time left in the clip.
    totalUpdatedTime = at;
    advanceBy(reached - at);
  }
}

void ManuallyAdvanceAnimation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("time", time);
  v("normalized", normalized);
  v("animationName", animationName);
  v("interpolateTime", interpolateTime);
  v("animationDuration", animationDuration);
}

void ManuallyAdvanceAnimation::registerOperations(OperationBuilder<ManuallyAdvanceAnimation>& b) {
  b.add("advanceAnimation", &ManuallyAdvanceAnimation::advanceAnimation);
}

void ManuallyAdvanceAnimation::onEnable() {
  if (auto length = clipLength(*animator, animationName)) {
    animationDuration = *length;
  } else {
    engine().logger().error(MISSING_CLIP_MESSAGE + animationName);
  }
  advanceAnimation(time);
}

void ManuallyAdvanceAnimation::advanceAnimation(float dt) {
  // For a 3-second clip, 0.5 becomes 1.5 seconds. Scaling comes before the finite check so that
  // the product is checked too.
  if (normalized) dt *= animationDuration;
  // An infinite value would keep the loop below running for ever, since taking a step off infinity
  // leaves infinity.
  if (!std::isfinite(dt)) return;
  Animator& a = *animator;
  // Without interpolation the whole step goes through as given, negative ones included; the loop
  // below plays positive time only.
  if (!interpolateTime) {
    a.update(dt);
    return;
  }
  // 0.25 seconds are played as 0.1, 0.1 and 0.05.
  for (float left = dt; left > STEP_EPSILON; left -= INTERPOLATED_STEP_SECONDS) {
    a.update(std::min(left, INTERPOLATED_STEP_SECONDS));
  }
}

void CrossFadeAnimation::visitFields(FieldVisitor& v) {
  Generator::visitFields(v);
  v("animator", animator);
  v("from", from);
  v("to", to);
  v("time", time);
  v("fromOrientationOffset", fromOrientationOffset);
  v("toOrientationOffset", toOrientationOffset);
  v("transformToOrient", transformToOrient);
  v("orientLocalSpace", orientLocalSpace);
  v("fromHash", fromHash);
  v("toHash", toHash);
  v("fromNormalizedTime", fromNormalizedTime);
  v("toNormalizedTime", toNormalizedTime);
}

void CrossFadeAnimation::registerOperations(OperationBuilder<CrossFadeAnimation>& b) {
  b.add("setTime", &CrossFadeAnimation::setTime);
}

void CrossFadeAnimation::findOrientations() {
  // This object's own name is tried before its children, so the component may sit on one of the
  // two markers itself.
  auto find = [this](const char* name) -> Transform* {
    if (sceneObject().name() == name) return &transform();
    SceneObject* child = sceneObject().findChild(name);
    return child ? &child->transform() : nullptr;
  };
  // Fills only empty references, so repeated calls from computeHashes() do not replace markers
  // already found.
  if (!fromOrientationOffset) fromOrientationOffset.reset(find("FromOrientation"));
  if (!toOrientationOffset) toOrientationOffset.reset(find("ToOrientation"));
}

void CrossFadeAnimation::onEnable() {
  // Emptied so that each enable looks the markers up again by name; references assigned before
  // that are dropped.
  fromOrientationOffset.reset(nullptr);
  toOrientationOffset.reset(nullptr);
  findOrientations();
  computeHashes();
}

void CrossFadeAnimation::computeHashes() {
  // A negative fromHash means "not computed yet" and stands for both hashes. Once it is
  // non-negative, changing from or to has no effect until it is made negative again.
  if (fromHash < 0) {
    fromHash = Animator::stringToHash(BASE_LAYER_PREFIX + from);
    toHash = Animator::stringToHash(BASE_LAYER_PREFIX + to);
  }
  if (transformToOrient) findOrientations();
}

void CrossFadeAnimation::crossFade() {
  computeHashes();
  Animator& a = *animator;
  // With speed 0 the blend does not move by itself; its position comes from time alone.
  a.setSpeed(0.0f);
  a.play(fromHash, 0, fromNormalizedTime);
  // The zero-length update makes play() take effect, so that the fade below starts from the first
  // state at fromNormalizedTime and not from whatever was showing.
  a.update(0.0f);
  // The last argument places the fade at a point of its own length: a time of 0.3 shows it 30
  // percent of the way from the first state to the second.
  a.crossFade(toHash, 1.0f, 0, toNormalizedTime, time);
}

void CrossFadeAnimation::setTime(float t) {
  time = t;
  // The blend is set up from scratch at each call, so t may jump or go backwards.
  crossFade();
  Transform* moved = transformToOrient.get();
  Transform* a = fromOrientationOffset.get();
  Transform* b = toOrientationOffset.get();
  // Orienting is optional: if the moved transform or either marker is missing, only the animation
  // blends.
  if (!moved || !a || !b) return;
  // Limits only the orientation, so an overshooting t never carries the transform beyond a marker;
  // the fade above receives t as given.
  const float f = std::clamp(t, 0.0f, 1.0f);
  if (orientLocalSpace) {
    // At f 0.25, markers at x 0 and x 4 put the transform at x 1. Local values are relative to
    // each transform's own parent.
    moved->setLocalPosition(glm::mix(a->localPosition(), b->localPosition(), f));
    moved->setLocalRotation(slerp(a->localRotation(), b->localRotation(), f));
  } else {
    moved->setPosition(glm::mix(a->position(), b->position(), f));
    moved->setRotation(slerp(a->rotation(), b->rotation(), f));
  }
}

}  // namespace game
