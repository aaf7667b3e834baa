/*
 * Connects the state-machine playback to the scene. ensureBound ties the current controller to the
 * bones and blend-shape renderers below the object, and it runs before playback is given a state,
 * a parameter or a time step. Each update then advances playback, writes the pose to the bones,
 * pushes blend-shape weights to the renderers and finally deals with root motion. State and
 * parameter calls only change playback; the bones follow on the next update.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/SceneObject.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Animator)

void Animator::setController(std::shared_ptr<AnimatorControllerAsset> controller) {
  controller_ = std::move(controller);
  // Forgetting the bound pointer makes ensureBound look up bones and shapes again even if the new
  // asset holds the same controller as before.
  boundController_ = nullptr;
  ensureBound();
}

// Compares raw controller pointers, so calling it when nothing changed costs almost nothing.
void Animator::ensureBound() {
  const AnimatorController* c = controller_ ? controller_->controller.get() : nullptr;
  if (c == boundController_) return;
  // Speed belongs to the animator and not to the controller, so it is carried across the change.
  const float keepSpeed = playback_.speed;
  boundController_ = c;
  playback_.setController(c ? controller_->controller : nullptr);
  playback_.speed = keepSpeed;
  const auto& names = playback_.boneNames();
  // The bone names come from the controller, so playback must have it before the bones are bound.
  // Binding returns the rest pose, which goes back to playback in the same slot order.
  const std::vector<BoneTRS> rest = bones_.bind(transform(), names);
  playback_.setRestPose(rest);
  const auto& shapes = playback_.shapeKeys();
  shapeObjects_.assign(shapes.size(), Ref<Transform>());
  shapeWeights_.assign(shapes.size(), 0.0f);
  for (size_t i = 0; i < shapes.size(); ++i) {
    // A shape whose object is not found keeps an empty reference, and update passes over that
    // slot.
    if (Transform* t = transform().findTrackTarget(shapes[i].first))
      shapeObjects_[i] = Ref<Transform>(t);
  }
}

void Animator::warn(const std::string& text) const { engine().logger().warning(text); }

// Returns the state index, or -1 after logging why. The callers act only on an index of 0 or more,
// so a failed lookup leaves playback as it was.
int Animator::resolveState(std::string_view state, int layer, const char* operation) {
  ensureBound();
  if (layer != 0) {
    warn(std::string("Animator.") + operation + ": layer " + std::to_string(layer) +
         " does not exist");
    return -1;
  }
  const int s = boundController_ ? boundController_->findState(state) : -1;
  if (s < 0) {
    warn(std::string("Animator.") + operation + ": state \"" + std::string(state) +
         "\" not found on \"" + sceneObject().name() + "\"");
  }
  return s;
}

int Animator::resolveState(int hash, int layer, const char* operation) {
  ensureBound();
  if (layer != 0) {
    warn(std::string("Animator.") + operation + ": layer " + std::to_string(layer) +
         " does not exist");
    return -1;
  }
  const int s = boundController_ ? boundController_->findStateByHash(hash) : -1;
  if (s < 0) {
    warn(std::string("Animator.") + operation + ": no state with hash " + std::to_string(hash) +
         " on \"" + sceneObject().name() + "\"");
  }
  return s;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  const int s = resolveState(state, layer, "play");
  if (s >= 0) playback_.play(s, normalizedTime);
}

void Animator::play(int stateHash, int layer, float normalizedTime) {
  const int s = resolveState(stateHash, layer, "play");
  if (s >= 0) playback_.play(s, normalizedTime);
}

void Animator::crossFade(std::string_view state, float duration, int layer, float offset,
                         float transitionTime) {
  const int s = resolveState(state, layer, "crossFade");
  if (s >= 0) playback_.crossFade(s, duration, offset, transitionTime);
}

void Animator::crossFade(int stateHash, float duration, int layer, float offset,
                         float transitionTime) {
  const int s = resolveState(stateHash, layer, "crossFade");
  if (s >= 0) playback_.crossFade(s, duration, offset, transitionTime);
}

void Animator::setBool(std::string_view name, bool value) {
  ensureBound();
  if (!playback_.setBool(name, value))
    warn("Animator: no bool parameter \"" + std::string(name) + "\"");
}

void Animator::setInt(std::string_view name, int value) {
  ensureBound();
  if (!playback_.setInt(name, value))
    warn("Animator: no int parameter \"" + std::string(name) + "\"");
}

void Animator::setFloat(std::string_view name, float value) {
  ensureBound();
  if (!playback_.setFloat(name, value))
    warn("Animator: no float parameter \"" + std::string(name) + "\"");
}

void Animator::setTrigger(std::string_view name) {
  ensureBound();
  if (!playback_.setTrigger(name)) warn("Animator: no trigger \"" + std::string(name) + "\"");
}

void Animator::resetTrigger(std::string_view name) {
  ensureBound();
  if (!playback_.resetTrigger(name)) warn("Animator: no trigger \"" + std::string(name) + "\"");
}

void Animator::update(float dt) {
  ensureBound();
  if (!boundController_) return;
  // Having a callback is enough to extract root motion, even with applyRootMotion off. The flag is
  // handed to playback before advance and evaluate, since both belong to the same step.
  const bool rootMotion = applyRootMotion || static_cast<bool>(onAnimatorMove);
  playback_.extractRootMotion = rootMotion;
  playback_.advance(dt);
  playback_.evaluate(bones_.pose);
  bones_.apply();
  if (!shapeWeights_.empty()) {
    playback_.evaluateShapes(shapeWeights_);
    const auto& keys = playback_.shapeKeys();
    for (size_t i = 0; i < shapeWeights_.size(); ++i) {
      Transform* t = shapeObjects_[i].get();
      // A NaN weight or a lost object leaves the renderer's present weight alone.
      if (!t || std::isnan(shapeWeights_[i])) continue;
      if (auto* r = t->sceneObject().getComponent<SkinnedMeshRenderer>()) {
        r->setBlendShapeWeight(keys[i].second, shapeWeights_[i]);
      }
    }
  }
  // Starts again from the object's actual position on every step, so movement made by other code
  // between steps is kept and rootPosition() is current even without root motion.
  rootPosition_ = transform().position();
  if (!rootMotion) return;
  vec3 travel = playback_.rootMotionDelta();
  const int slot = playback_.rootMotionSlot();
  if (slot >= 0) {
    // The travel is measured in the space of the bone's parent, so it is turned by that parent
    // before being added to the object's position. Without a live bone or a parent it is used as
    // it is.
    if (Transform* bone = bones_.transforms[size_t(slot)].get(); bone && bone->parent()) {
      travel = bone->parent()->transformVector(travel);
    }
  }
  rootPosition_ += travel;
  if (onAnimatorMove) {
    guarded(engine().logger(), [&] { onAnimatorMove(*this); });
  } else if (travel != vec3(0.0f)) {
    // Zero travel skips the write, so an animator that stands still does not touch the object's
    // position.
    transform().setPosition(rootPosition_);
  }
}

// A layer other than 0 gets a default-constructed info and no warning, unlike play and crossFade.
AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
  return layer == 0 ? playback_.currentStateInfo() : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
  return layer == 0 ? playback_.nextStateInfo() : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const { return layer == 0 && playback_.isInTransition(); }

std::vector<std::shared_ptr<const AnimationClip>> Animator::animationClips() const {
  if (!controller_ || !controller_->controller) return {};
  return controller_->controller->clips;
}

// A visitor that replaces controller_ here goes around setController; the next ensureBound sees a
// different pointer and binds it then.
void Animator::visitFields(FieldVisitor& v) {
  Super::visitFields(v);
  v("controller", controller_);
  v("applyRootMotion", applyRootMotion);
  v("speed", playback_.speed);
}

void Animator::awake() {
  ensureBound();
  // Without an animation system at this moment the animator joins nothing and moves only when
  // update is called by hand.
  if (auto* system = engine().service<AnimationSystem>()) system->add(*this);
}

void Animator::onDestroy() {
  if (auto* system = engine().service<AnimationSystem>()) system->remove(*this);
}

}  // namespace platform
