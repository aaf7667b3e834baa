#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

namespace platform {

// What the game reads about a state: normalizedTime keeps counting past 1 on looping states
// (1.5 is halfway through the second loop), so length × normalizedTime is the time played.
struct AnimatorStateInfo {
  int fullPathHash = 0;
  int shortNameHash = 0;
  float normalizedTime = 0.0f;
  float length = 0.0f;  // clip length in seconds; 0 for a state without motion
  float speed = 1.0f;   // the state's own speed
  bool loop = false;
  const std::string* name = nullptr;  // nullptr when no controller is set
};

// One animator's run-time state over a shared controller: parameter values, the current state,
// the cross-fade in progress, and a pose for the bones the clips move. Pure data, no scene: the
// Animator component feeds it time and copies the pose to its bones.
class AnimatorPlayback {
 public:
  // Resets parameters to their defaults and enters the default state at time 0.
  void setController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // The bones any clip of the controller moves, in the order of pose slots.
  const std::vector<std::string>& boneNames() const { return boneNames_; }
  // The (object, blend shape) pairs any clip keys, in the order of evaluateShapes' slots.
  const std::vector<std::pair<std::string, int>>& shapeKeys() const { return shapeKeys_; }
  // Values for channels a clip does not key (usually each bone's bind pose); one per bone name.
  void setRestPose(std::span<const BoneTRS> rest);

  // Parameters by name; setters return false for an unknown name or a parameter of another type.
  bool setFloat(std::string_view name, float value);
  bool setInt(std::string_view name, int value);
  bool setBool(std::string_view name, bool value);
  bool setTrigger(std::string_view name);
  bool resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;  // 0 when unknown
  int getInt(std::string_view name) const;
  bool getBool(std::string_view name) const;  // also reads a trigger's pending state

  // Jumps to a state, cancelling any cross-fade. A NaN or -infinite normalisedTime keeps the
  // time when the state is already playing and starts it from 0 otherwise.
  bool play(int stateIndex, float normalizedTime);
  // Fades from what plays now into `stateIndex` over normalizedDuration × the current state's
  // length. The destination starts at normalizedOffset (NaN: 0) and the fade itself starts
  // normalizedTransitionTime (0..1) of the way through, so a frozen animator can show any
  // point of a blend. A fade started during a fade continues from the previous destination.
  bool crossFade(int stateIndex, float normalizedDuration, float normalizedOffset,
                 float normalizedTransitionTime);

  // Advances by dt × speed (0 and negative steps are allowed), then fires at most one transition
  // whose conditions hold. Triggers a transition uses are consumed by it.
  void advance(float dt);
  // Writes one BoneTRS per bone name.
  void evaluate(std::span<BoneTRS> pose) const;
  // Writes one weight per shape key; NaN where neither playing clip keys that shape.
  void evaluateShapes(std::span<float> weights) const;

  float speed = 1.0f;
  // When set, the root-motion bone's horizontal travel is taken out of the pose (it stays where
  // its clip starts) and reported by rootMotionDelta() instead.
  bool extractRootMotion = false;
  // Horizontal travel of the root-motion bone during the last advance, in its parent's space.
  glm::vec3 rootMotionDelta() const { return rootDelta_; }
  int rootMotionSlot() const { return rootSlot_; }

  AnimatorStateInfo currentStateInfo() const { return infoFor(current_); }
  AnimatorStateInfo nextStateInfo() const;  // the fade's destination; empty when not fading
  bool isInTransition() const { return inTransition_; }
  float transitionProgress() const { return inTransition_ ? progress_ : 0.0f; }
  int currentState() const { return current_.state; }

 private:
  struct Playing {
    int state = -1;
    float time = 0.0f;  // seconds into the state, unbounded
  };
  const AnimationClip* clipOf(int state) const;
  float lengthOf(int state) const;  // for normalising; 1 for a state without motion
  float normalized(const Playing& p) const { return p.time / lengthOf(p.state); }
  AnimatorStateInfo infoFor(const Playing& p) const;
  float stateSpeed(int state) const;
  glm::vec3 rootTravel(int state, float from, float to) const;
  void samplePose(const Playing& p, std::span<BoneTRS> pose) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  void startTransition(const AnimatorTransition& t);
  void checkTransitions(float prevNormalized);
  int parameterIndex(std::string_view name, AnimatorParameterType type) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<std::string> boneNames_;
  std::vector<std::vector<int>> slotsOfClip_;  // per controller clip: track -> pose slot
  std::vector<std::pair<std::string, int>> shapeKeys_;
  std::vector<std::vector<int>> shapeSlotsOfClip_;  // per controller clip: shape track -> slot
  mutable std::vector<float> shapeScratch_;
  std::vector<int> rootTrackOfClip_;  // per controller clip: root track, -1 if none
  std::vector<BoneTRS> rest_;
  mutable std::vector<BoneTRS> scratch_;  // destination pose while fading
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;  // bools and triggers
  };
  std::vector<ParamValue> params_;
  int rootSlot_ = -1;

  Playing current_;
  Playing next_;
  bool inTransition_ = false;
  float progress_ = 0.0f;  // 0..1 through the fade
  float transitionSeconds_ = 0.0f;
  glm::vec3 rootDelta_{0.0f};
};

}  // namespace platform
