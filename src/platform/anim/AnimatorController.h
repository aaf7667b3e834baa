#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

// The state-path hash shared by game code and the state machine: CRC-32 (IEEE) of the UTF-8
// bytes, as a signed 32-bit int. A state's full path is "Base Layer." + its name.
int animatorStringToHash(std::string_view text);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;  // index into AnimatorController::parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  float duration = 0.25f;      // normalised to the source state's length unless fixedDuration
  bool fixedDuration = false;  // duration in seconds
  float offset = 0.0f;         // normalised start time in the destination
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source at which it may leave
};

struct AnimatorStateDef {
  std::string name;
  std::string clipName;  // empty: a state without motion (shows the rest pose)
  int clip = -1;         // index into AnimatorController::clips once bound
  float speed = 1.0f;
  int fullPathHash = 0;   // hash of "<layer>." + name
  int shortNameHash = 0;  // hash of name
};

// A state machine asset: one layer of states, its parameters and transitions, and the clips the
// states play. Shared between animators; the per-animator state lives in AnimatorPlayback.
struct AnimatorController {
  std::string name;
  std::string sourceName;  // file it was read from, for messages
  std::string layerName = "Base Layer";
  std::string clipSource;  // model file that supplies the clips, relative
  std::string rootMotionBone = "mixamorig:Hips";
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> transitions;  // checked in this order; any-state ones first
  int defaultState = 0;
  std::vector<std::shared_ptr<const AnimationClip>> clips;  // distinct clips the states use

  int findState(std::string_view nameOrPath) const;  // name or "<layer>.name"; -1 if none
  int findStateByHash(int hash) const;               // full path or short name hash
  int findParameter(std::string_view name) const;

  // Parses the JSON text. Throws AnimAssetError naming `fileName` and the JSON path of the
  // offending value. Clips stay unbound.
  static AnimatorController fromJson(std::string_view text, const std::string& fileName);
  // Resolves each state's clip by name among `library`. Throws AnimAssetError for a state whose
  // clip is missing.
  void bindClips(std::span<const AnimationClip> library);
};

// Reads a controller file and binds its clips from `clipSource` (a model file resolved
// relative to the controller file) when it names one. A clip source must be a relative path
// and, when `assetRoot` is given, resolve inside that folder. Throws AnimAssetError.
std::shared_ptr<AnimatorController> loadAnimatorControllerFile(const std::string& path,
                                                               const std::string& assetRoot = "");

}  // namespace platform
