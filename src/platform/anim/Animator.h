#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/BoneBinding.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

// Drives the bones below its object from a state-machine controller. The animation system
// advances enabled animators once per frame; update(dt) steps one by hand, also while it is
// disabled (which keeps the system from advancing it). Only layer 0 exists.
class Animator : public Component {
  MARIONETTE_COMPONENT(Animator, Component)

 public:
  bool isScriptComponent() const override { return false; }

  void setController(std::shared_ptr<AnimatorControllerAsset> controller);
  const std::shared_ptr<AnimatorControllerAsset>& controller() const { return controller_; }

  // Moves the object by the root-motion bone's horizontal travel instead of the bone.
  bool applyRootMotion = false;
  float speed() const { return playback_.speed; }
  void setSpeed(float speed) { playback_.speed = speed; }

  // Called after every step once set, with rootPosition() holding where root motion would put
  // the object; the callback then decides what moves (the animator moves nothing itself).
  // Set at run time; clones do not copy it.
  std::function<void(Animator&)> onAnimatorMove;
  vec3 rootPosition() const { return rootPosition_; }

  // States by name ("idle" or "Base Layer.idle") or by full-path or short-name hash. An
  // unknown state or layer logs a warning and changes nothing. A -infinite normalisedTime keeps
  // the state's time when it already plays.
  void play(std::string_view state, int layer = 0, float normalizedTime = -INFINITY);
  void play(int stateHash, int layer = 0, float normalizedTime = -INFINITY);
  void crossFade(std::string_view state, float normalizedTransitionDuration, int layer = 0,
                 float normalizedTimeOffset = -INFINITY, float normalizedTransitionTime = 0.0f);
  void crossFade(int stateHash, float normalizedTransitionDuration, int layer = 0,
                 float normalizedTimeOffset = -INFINITY, float normalizedTransitionTime = 0.0f);

  // Unknown parameters log a warning.
  void setBool(std::string_view name, bool value);
  void setInt(std::string_view name, int value);
  void setFloat(std::string_view name, float value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getBool(std::string_view name) const { return playback_.getBool(name); }
  int getInt(std::string_view name) const { return playback_.getInt(name); }
  float getFloat(std::string_view name) const { return playback_.getFloat(name); }

  // Advances by dt × speed, poses the bones and handles root motion. dt 0 re-poses only.
  void update(float dt);

  AnimatorStateInfo getCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo getNextAnimatorStateInfo(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  // The distinct clips the controller's states play.
  std::vector<std::shared_ptr<const AnimationClip>> animationClips() const;

  static int stringToHash(std::string_view text) { return animatorStringToHash(text); }

  void visitFields(FieldVisitor& v) override;

 protected:
  using Component::update;
  void awake() override;
  void onDestroy() override;

 private:
  void ensureBound();
  int resolveState(std::string_view state, int layer, const char* operation);
  int resolveState(int hash, int layer, const char* operation);
  void warn(const std::string& text) const;

  std::shared_ptr<AnimatorControllerAsset> controller_;
  AnimatorPlayback playback_;
  const AnimatorController* boundController_ = nullptr;
  BoneBinding bones_;
  std::vector<Ref<Transform>> shapeObjects_;  // per shape slot: the object with the renderer
  std::vector<float> shapeWeights_;
  vec3 rootPosition_{0.0f};
};

}  // namespace platform
