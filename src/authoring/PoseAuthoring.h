#pragma once
// Authoring of goal poses: pose a character from a clip at a time and/or from effector targets,
// and record the result into the IKBoneOrientationCache of a template.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/IKTypes.h"

namespace platform {
class AssetDatabase;
struct AnimationClip;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

struct PoseEffectorTarget {
  platform::IKEffectorType type = platform::IKEffectorType::RightHand;
  platform::vec3 position{0.0f};
  // Unset: only the position is solved for.
  std::optional<platform::quat> rotation;
};

struct SavePoseOptions {
  // Template file to edit, relative to the assets folder ("templates/levels/Level3.json").
  std::string templatePath;
  // Object holding the IKBoneOrientationCache, as a path from the template's root ("" = root).
  std::string cachePath;
  // Pose from this clip of the character (its animator's or legacy animation's clips, by name)...
  std::string clipName;
  // ...sampled at this time in seconds.
  float clipTime = 0.0f;
  // Then solved toward these targets (after the clip, or from the template's pose).
  std::vector<PoseEffectorTarget> targets;
  // Target positions and rotations are given in the frame of the solver's object (the
  // character's root), so a pose does not depend on where the level puts the character.
  bool targetsInCharacterSpace = true;
};

struct SavePoseResult {
  bool ok = false;
  std::string message;  // what was written, or why nothing was
};

// The arguments of the authoring command, after its name:
//   FILE CACHE_PATH [--clip NAME [--time SECONDS]] [--target KIND X Y Z]... [--world]
// KIND is an effector name ("RightHand"); targets are in the character's frame unless --world.
struct SavePoseArguments {
  std::optional<SavePoseOptions> options;  // unset on a usage error
  std::string error;
};
SavePoseArguments parseSavePoseArguments(const std::vector<std::string>& args);
inline constexpr const char* SAVE_POSE_USAGE =
    "usage: marionette author save-pose FILE CACHE_PATH [--clip NAME [--time SECONDS]] "
    "[--target KIND X Y Z]... [--world]";

// Poses the cache's character as asked, records every effector's bone into the cache (creating
// the orientations it lacks) and writes the template back. The character's bones and solver
// settings are restored before writing, so only the cache changes. Nothing is written on error.
SavePoseResult savePose(platform::AssetDatabase& db, const SavePoseOptions& options);

// The clip of that name on the character (animator controller clips, then legacy clips).
std::shared_ptr<const platform::AnimationClip> findCharacterClip(
    const platform::SceneObject& character, const std::string& name);
// Writes the clip's pose at `time` into the bones below `root` (matched by object name).
void applyClipPose(platform::Transform& root, const platform::AnimationClip& clip, float time);
// One solve toward the targets with full weights; the solver's effector settings are restored
// afterwards and the bones keep the solved pose.
void solveToTargets(platform::FullBodyBipedIK& ik, const std::vector<PoseEffectorTarget>& targets,
                    bool targetsInCharacterSpace);

}  // namespace game
