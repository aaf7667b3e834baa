/*
 * Each component does its work in onEnable, writing to a solver, its effectors or chains, a head
 * effector or a transform. Most floats go through setOrTween, which is given a small accessor that
 * finds the value inside its owner and then either writes it or hands it to tweenFloat. Positions
 * and rotations have their own tweens, with a direct write when there is no tween service. A
 * missing solver reference makes that part of the work a silent no-op.
 */
#include "components/IKLevelComponents.h"

#include <functional>

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ik/FBBIKHeadEffector.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(SetIKArmReach)
MARIONETTE_REGISTER_COMPONENT(SetIKBoneRotationWeight)
MARIONETTE_REGISTER_COMPONENT(SetIKBoneWeight)
MARIONETTE_REGISTER_COMPONENT(SetIKEffectorReach)
MARIONETTE_REGISTER_COMPONENT(SetIKEffectorTarget)
MARIONETTE_REGISTER_COMPONENT(SetIKHeadPositionWeight)
MARIONETTE_REGISTER_COMPONENT(SetIKMaintainHeadRotation)
MARIONETTE_REGISTER_COMPONENT(SetIKPull)
MARIONETTE_REGISTER_COMPONENT(MoveEffectorTo)
MARIONETTE_REGISTER_COMPONENT(DisableAllChildrenIK)
MARIONETTE_REGISTER_COMPONENT(TransitionFromAnimationToIK)
MARIONETTE_REGISTER_COMPONENT(TransitionFromIKToAnimation)

namespace {

// How deep below the level the solvers of its characters may sit.
constexpr int LEVEL_SOLVER_SEARCH_DEPTH = 15;

// A float of `owner` reached through a reference each step, so that nothing is written once the
// owner is gone (the tween also dies with it).
template <class Owner>
using FloatOf = std::function<float&(Owner&)>;

// The two callbacks hold a Ref and a copy of the accessor, and both look the owner up anew on each
// call. The 0 returned for a lost owner is only a filler, since the setter then writes nothing.
template <class Owner>
Tween tweenFloat(TweenManager& tweens, Owner& owner, FloatOf<Owner> field, float end,
                 float duration) {
  Ref<Owner> ref(&owner);
  Tween t = tweens.to<float>(
      [ref, field]() {
        Owner* o = ref.get();
        return o ? field(*o) : 0.0f;
      },
      [ref, field](const float& v) {
        if (Owner* o = ref.get()) field(*o) = v;
      },
      end, duration);
  // Ties the tween's life to the owner whose value it changes, not to the component that started
  // it.
  t.setTarget(&owner);
  return t;
}

// The family's rule: with a duration, tween from the present value; without, set at once. With
// `alwaysTween`, a duration of 0 still goes through the tween library (it lands on its next step).
template <class Owner>
void setOrTween(const Component& self, Owner* owner, FloatOf<Owner> field, float end,
                float duration, bool alwaysTween = false) {
  // An unset reference ends here, so callers can pass ik.get() unchecked.
  if (!owner) return;
  TweenManager* tweens = self.engine().service<TweenManager>();
  // With a present value of 0.2, an end of 1 and a duration of 0.5, the value glides from 0.2 to
  // 1; with a duration of 0 it is 1 at once. Without a tween service the value is written
  // directly, whatever the duration or alwaysTween say.
  if (tweens && (duration != 0.0f || alwaysTween)) {
    tweenFloat(*tweens, *owner, std::move(field), end, duration);
  } else {
    field(*owner) = end;
  }
}

// Captures only the effector type and finds the weight again through the solver it is handed, so
// no reference into a solver outlives a call.
FloatOf<FullBodyBipedIK> effectorPositionWeight(IKEffectorType type) {
  return
      [type](FullBodyBipedIK& ik) -> float& { return ik.solver.getEffector(type).positionWeight; };
}

// The weight of the solver as a whole, unlike the per-effector weights; both transitions fade it.
FloatOf<FullBodyBipedIK> solverWeight() {
  return [](FullBodyBipedIK& ik) -> float& { return ik.solver.IKPositionWeight; };
}

// The result points into the solver and is valid only as long as that solver exists. It is null
// when the reference is unset.
IKEffector* effectorOf(const Ref<FullBodyBipedIK>& ik, IKEffectorType type) {
  FullBodyBipedIK* solver = ik.get();
  return solver ? &solver->solver.getEffector(type) : nullptr;
}

}  // namespace

void SetIKArmReach::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("reach", reach);
}

void SetIKArmReach::onEnable() {
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return;
  // Written straight to both arm chains; this component has no duration and leaves the legs alone.
  solver->solver.getChain(IKChainType::LeftArm).reach = reach;
  solver->solver.getChain(IKChainType::RightArm).reach = reach;
}

void SetIKBoneRotationWeight::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("effectorType", effectorType);
  v("duration", duration);
  v("rotationWeight", rotationWeight);
}

void SetIKBoneRotationWeight::onEnable() {
  // Recorded only; the weight below is reached through the accessor and not through this pointer.
  effector = effectorOf(ik, effectorType);
  // Copied to a local so that the lambda does not capture `this`: the tween may outlive this
  // component, and a later change of effectorType must not redirect it.
  const IKEffectorType type = effectorType;
  // The owner type is spelled out because it cannot be deduced from a lambda, which is not itself
  // a std::function.
  setOrTween<FullBodyBipedIK>(
      *this, ik.get(),
      [type](FullBodyBipedIK& s) -> float& { return s.solver.getEffector(type).rotationWeight; },
      rotationWeight, duration);
}

void SetIKBoneWeight::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("effectorType", effectorType);
  v("duration", duration);
  v("positionWeight", positionWeight);
}

void SetIKBoneWeight::onEnable() {
  effector = effectorOf(ik, effectorType);
  setOrTween<FullBodyBipedIK>(*this, ik.get(), effectorPositionWeight(effectorType), positionWeight,
                              duration);
}

void SetIKEffectorReach::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("reach", reach);
  v("duration", duration);
  v("effectors", effectors);
}

void SetIKEffectorReach::onEnable() {
  // Starts a separate tween for each listed effector, all heading for the same reach.
  for (IKEffectorType type : effectors) {
    // The body has no limb chain to reach with.
    if (!ikChainOfEffector(type)) continue;
    // The accessor follows the chain pointer without a test, relying on the check above to have
    // skipped effectors that have no chain. The final `true` sends even a duration of 0 through
    // the tween.
    setOrTween<FullBodyBipedIK>(
        *this, ik.get(),
        [type](FullBodyBipedIK& s) -> float& { return s.solver.getChainOfEffector(type)->reach; },
        reach, duration, true);
  }
}

void SetIKEffectorTarget::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("effectorType", effectorType);
  v("target", target);
}

void SetIKEffectorTarget::onEnable() {
  effector = effectorOf(ik, effectorType);
  // The target is not tested, so an unset one replaces whatever the effector had before.
  if (effector) effector->target = target;
}

void SetIKHeadPositionWeight::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("duration", duration);
  v("positionWeight", positionWeight);
}

void SetIKHeadPositionWeight::onEnable() {
  // Here `ik` is a head effector and not a body solver, so the tween belongs to that component.
  setOrTween<FBBIKHeadEffector>(
      *this, ik.get(), [](FBBIKHeadEffector& h) -> float& { return h.positionWeight; },
      positionWeight, duration);
}

void SetIKMaintainHeadRotation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("duration", duration);
  v("value", value);
}

void SetIKMaintainHeadRotation::onEnable() {
  setOrTween<FullBodyBipedIK>(
      *this, ik.get(),
      [](FullBodyBipedIK& s) -> float& { return s.solver.headMapping.maintainRotationWeight; },
      value, duration);
}

void SetIKPull::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("chainType", chainType);
  v("pull", pull);
}

void SetIKPull::onEnable() {
  // Affects the one chosen chain, at once.
  if (FullBodyBipedIK* solver = ik.get()) solver->solver.getChain(chainType).pull = pull;
}

void MoveEffectorTo::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("effectorType", effectorType);
  v("duration", duration);
}

void MoveEffectorTo::onEnable() {
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return;
  // Sampled once on enable; if this object moves afterwards, the effector still heads for the old
  // spot.
  const vec3 destination = transform().position();
  TweenManager* tweens = engine().service<TweenManager>();
  // Only a missing tween service leads to a direct write. Unlike setOrTween, a duration of 0 is
  // still passed to the tween.
  if (!tweens) {
    solver->solver.getEffector(effectorType).position = destination;
    return;
  }
  Ref<FullBodyBipedIK> ref(solver);
  const IKEffectorType type = effectorType;
  // The same guarded pattern as tweenFloat, written out because the value is a vec3 and not a
  // float.
  tweens
      ->to<vec3>(
          [ref, type]() {
            FullBodyBipedIK* s = ref.get();
            return s ? s->solver.getEffector(type).position : vec3(0.0f);
          },
          [ref, type](const vec3& p) {
            if (FullBodyBipedIK* s = ref.get()) s->solver.getEffector(type).position = p;
          },
          destination, duration)
      .setTarget(solver);
}

void DisableAllChildrenIK::onEnable() {
  // The search starts from this object's place in the hierarchy; outside a level nothing is
  // switched off.
  const Level* level = TransformUtils::findLevelParent(&transform());
  if (!level) return;
  std::vector<FullBodyBipedIK*> solvers;
  TransformUtils::findAll<FullBodyBipedIK>(&level->transform(), solvers, LEVEL_SOLVER_SEARCH_DEPTH,
                                           true);
  // Takes effect at once, with no fading of the solver weight.
  for (FullBodyBipedIK* solver : solvers) solver->setEnabled(false);
}

void TransitionFromAnimationToIK::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("optionalDestinationTransform", optionalDestinationTransform);
  v("duration", duration);
}

void TransitionFromAnimationToIK::onEnable() {
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return;
  TweenManager* tweens = engine().service<TweenManager>();
  if (const Transform* destination = optionalDestinationTransform.get()) {
    if (tweens) {
      // The move takes half the time of the weight change: with the default duration of 0.5 the
      // character arrives after 0.25 seconds while the weight is still rising. The two run side by
      // side.
      moveTo(*tweens, solver->transform(), destination->position(), duration * 0.5f);
    } else {
      solver->transform().setPosition(destination->position());
    }
  }
  setOrTween<FullBodyBipedIK>(*this, solver, solverWeight(), 1.0f, duration);
}

void TransitionFromIKToAnimation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("animator", animator);
  v("ik", ik);
  v("animatorDestinationTransform", animatorDestinationTransform);
  v("rotate", rotate);
  v("duration", duration);
  v("moveDurationScale", moveDurationScale);
  v("moveImmediately", moveImmediately);
  v("targetIKMappingWeight", targetIKMappingWeight);
}

void TransitionFromIKToAnimation::onEnable() {
  TweenManager* tweens = engine().service<TweenManager>();
  const Transform* destination = animatorDestinationTransform.get();
  // Moving needs both an animator and a destination. If either is missing, only the weight at the
  // end changes.
  if (Animator* a = animator.get(); a && destination) {
    Transform& moved = a->transform();
    // The defaults give 0.5 * 0.5 = 0.25 seconds. A result of 0, from moveImmediately or from
    // either factor, places the character directly.
    const float moveDuration = moveImmediately ? 0.0f : duration * moveDurationScale;
    if (tweens && moveDuration != 0.0f) {
      moveTo(*tweens, moved, destination->position(), moveDuration);
    } else {
      moved.setPosition(destination->position());
    }
    if (rotate) {
      // Turning uses the full duration: neither moveDurationScale nor moveImmediately affects it,
      // so a character can jump to its spot and still turn gradually.
      if (tweens && duration != 0.0f) {
        rotateTo(*tweens, moved, destination->rotation(), duration);
      } else {
        moved.setRotation(destination->rotation());
      }
    }
  }
  // Runs whether or not the character was moved. The default target of 0 fades the solver out; a
  // higher value leaves that share of its weight in place.
  setOrTween<FullBodyBipedIK>(*this, ik.get(), solverWeight(), targetIKMappingWeight, duration);
}

}  // namespace game
