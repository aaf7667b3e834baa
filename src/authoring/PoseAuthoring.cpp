/*
 * Poses a character inside a template with an animation clip, effector targets or both, and stores
 * the resulting bone orientations in the template's IKBoneOrientationCache. Command words become
 * options first; savePose then loads the template and carries the pose through the live bone
 * transforms, with no separate pose object handed between steps. That makes the order matter:
 * clip, then IK on top of it, then capture by the cache, then the old bones back, then the write
 * to disk. Problems found along the way come back as text in the result.
 */
#include "authoring/PoseAuthoring.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "platform/anim/Animator.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "progress/ik/IKBoneOrientationCache.h"

namespace game {

using namespace platform;

namespace {

// Visits the object itself first, then each child's whole subtree in order. applyClipPose depends
// on this order when names repeat.
void forEachBelow(SceneObject& o, const std::function<void(SceneObject&)>& f) {
  f(o);
  for (size_t i = 0; i < o.childCount(); ++i) forEachBelow(*o.child(i), f);
}

// One bone's local values. The raw pointer means the hierarchy must stay alive and unchanged
// between snapshot and restore; local values let the bones be put back in any order.
struct LocalPose {
  Transform* transform;
  vec3 position;
  quat rotation;
  vec3 scale;
};

std::vector<LocalPose> snapshot(SceneObject& root) {
  std::vector<LocalPose> out;
  forEachBelow(root, [&](SceneObject& o) {
    Transform& t = o.transform();
    out.push_back({&t, t.localPosition(), t.localRotation(), t.localScale()});
  });
  return out;
}

void restore(const std::vector<LocalPose>& pose) {
  for (const LocalPose& p : pose) {
    p.transform->setLocalPosition(p.position);
    p.transform->setLocalRotation(p.rotation);
    p.transform->setLocalScale(p.scale);
  }
}

}  // namespace

// Searches the whole tree for Animators before looking at any LegacyAnimation, so a clip on a deep
// Animator wins over a legacy clip of the same name on the character itself. Returns null when no
// name matches.
std::shared_ptr<const AnimationClip> findCharacterClip(const SceneObject& character,
                                                       const std::string& name) {
  std::vector<Animator*> animators;
  std::vector<LegacyAnimation*> legacy;
  std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
    for (Animator* a : o.getComponents<Animator>()) animators.push_back(a);
    for (LegacyAnimation* l : o.getComponents<LegacyAnimation>()) legacy.push_back(l);
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i));
  };
  collect(character);
  for (Animator* a : animators) {
    for (const auto& clip : a->animationClips()) {
      if (clip && clip->name == name) return clip;
    }
  }
  for (LegacyAnimation* l : legacy) {
    for (const auto& asset : l->clips) {
      if (asset && asset->clip && asset->clip->name == name) return asset->clip;
    }
  }
  return nullptr;
}

void applyClipPose(Transform& root, const AnimationClip& clip, float time) {
  std::unordered_map<std::string, Transform*> byName;
  // emplace keeps the first entry, so when two bones share a name the one visited first gets the
  // track and the other is left alone.
  forEachBelow(root.sceneObject(),
               [&](SceneObject& o) { byName.emplace(o.name(), &o.transform()); });
  std::vector<Transform*> bones(clip.tracks.size(), nullptr);
  // Bones, slots and pose all run parallel to the clip's tracks. With three tracks whose second
  // bone is missing, the slots are 0, -1, 2, and the final loop skips the second.
  std::vector<int> slots(clip.tracks.size(), -1);
  std::vector<BoneTRS> pose(clip.tracks.size());
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    auto it = byName.find(clip.tracks[i].bone);
    if (it == byName.end()) continue;
    bones[i] = it->second;
    slots[i] = static_cast<int>(i);
    // Seeded with the bone's current values, so anything sampling does not fill in is written back
    // unchanged.
    pose[i] = {it->second->localPosition(), it->second->localRotation(), it->second->localScale()};
  }
  clip.sample(clip.localTime(time), slots, pose);
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i]) continue;
    bones[i]->setLocalPosition(pose[i].translation);
    bones[i]->setLocalRotation(pose[i].rotation);
    bones[i]->setLocalScale(pose[i].scale);
  }
}

// Bends the current pose towards the targets and leaves the result in the bones. If the rig cannot
// be initiated, it returns without moving anything.
void solveToTargets(FullBodyBipedIK& ik, const std::vector<PoseEffectorTarget>& targets,
                    bool targetsInCharacterSpace) {
  if (!ik.isInitiated() && !ik.initiate()) return;
  // Copied after initiation and put back at the end, so the weights and targets set here do not
  // stay in the component that savePose goes on to write.
  FullBodyBipedSolver saved = ik.solver;
  for (IKEffector& e : ik.solver.effectors) {
    e.target.reset();
    e.positionWeight = 0.0f;
    e.rotationWeight = 0.0f;
  }
  const Transform& frame = ik.transform();
  // If an effector is listed twice, the later position wins, but an earlier rotation stays in
  // force when the later entry has none.
  for (const PoseEffectorTarget& t : targets) {
    IKEffector& e = ik.solver.getEffector(t.type);
    e.position = targetsInCharacterSpace ? frame.transformPoint(t.position) : t.position;
    e.positionWeight = 1.0f;
    if (t.rotation) {
      e.rotation = targetsInCharacterSpace ? frame.rotation() * *t.rotation : *t.rotation;
      e.rotationWeight = 1.0f;
    }
  }
  ik.solver.IKPositionWeight = 1.0f;
  ik.solve();
  ik.solver = saved;
}

namespace {

// The whole text must be a finite number: "1.5s" fails because only three of its four characters
// are used, and "inf" fails the finite check. On failure out may already have been changed.
bool parseFloat(const std::string& text, float& out) {
  try {
    size_t used = 0;
    out = std::stof(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Stops at the first problem and returns an error without options; options are filled in only once
// every check has passed.
SavePoseArguments parseSavePoseArguments(const std::vector<std::string>& args) {
  SavePoseArguments result;
  auto fail = [&result](std::string why) {
    result.options.reset();
    result.error = std::move(why);
    return result;
  };
  if (args.size() < 2) return fail("a template file and the cache's object path are needed");
  SavePoseOptions options;
  options.templatePath = args[0];
  // A single dot means the template's root, kept as an empty path, which savePose reads the same
  // way.
  options.cachePath = args[1] == "." ? "" : args[1];
  // Tracked separately so that even "--time 0" without a clip is refused. The check waits until
  // after the loop, so --time may come before --clip.
  bool timeGiven = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option whose values run past the end of the list fails its bounds test and ends up
    // reported as an unexpected argument.
    if (a == "--clip" && i + 1 < args.size()) {
      options.clipName = args[++i];
    } else if (a == "--time" && i + 1 < args.size()) {
      if (!parseFloat(args[++i], options.clipTime) || options.clipTime < 0.0f) {
        return fail("--time needs a number of seconds, not \"" + args[i] + "\"");
      }
      timeGiven = true;
    } else if (a == "--target" && i + 4 < args.size()) {
      PoseEffectorTarget target;
      const auto type = parseIKEffectorType(args[i + 1]);
      if (!type) return fail("unknown effector \"" + args[i + 1] + "\"");
      target.type = *type;
      for (int c = 0; c < 3; ++c) {
        if (!parseFloat(args[i + 2 + c], target.position[c])) {
          return fail("--target " + args[i + 1] + " needs three numbers");
        }
      }
      options.targets.push_back(target);
      // Skips the effector name and three numbers: with --target at index 2 they fill 3 to 6, and
      // the loop's own step moves on to 7.
      i += 4;
    } else if (a == "--world") {
      options.targetsInCharacterSpace = false;
    } else {
      return fail("unexpected argument \"" + a + "\"");
    }
  }
  if (timeGiven && options.clipName.empty()) return fail("--time needs --clip");
  if (options.clipName.empty() && options.targets.empty()) {
    return fail("nothing to pose: give --clip or --target");
  }
  result.options = std::move(options);
  return result;
}

SavePoseResult savePose(AssetDatabase& db, const SavePoseOptions& options) {
  SavePoseResult result;
  SceneObject* root = nullptr;
  try {
    root = db.requireTemplate(options.templatePath);
  } catch (const std::exception& e) {
    result.message = e.what();
    return result;
  }
  SceneObject* holder = options.cachePath.empty() ? root : root->find(options.cachePath);
  if (!holder) {
    result.message = options.templatePath + ": no object \"" + options.cachePath + "\"";
    return result;
  }
  auto* cache = holder->getComponent<IKBoneOrientationCache>();
  if (!cache) {
    result.message =
        options.templatePath + ": \"" + options.cachePath + "\" has no IKBoneOrientationCache";
    return result;
  }
  FullBodyBipedIK* ik = cache->ik.get();
  if (!ik) {
    result.message = options.templatePath + ": the IKBoneOrientationCache has no ik";
    return result;
  }
  // Prototypes never wake, so the solver has not looked up its bones yet.
  if (!ik->isInitiated() && !ik->initiate()) {
    result.message = options.templatePath + ": the character's rig is incomplete";
    return result;
  }
  std::shared_ptr<const AnimationClip> clip;
  if (!options.clipName.empty()) {
    // The search starts at the object holding the IK, so clips on its parents are not found.
    clip = findCharacterClip(ik->sceneObject(), options.clipName);
    if (!clip) {
      result.message =
          options.templatePath + ": the character has no clip \"" + options.clipName + "\"";
      return result;
    }
  }
  if (!clip && options.targets.empty()) {
    result.message = "nothing to pose: give a clip or effector targets";
    return result;
  }

  // Taken only after the checks above, so their early returns leave the bones untouched.
  const std::vector<LocalPose> before = snapshot(ik->sceneObject());
  if (clip) applyClipPose(ik->transform(), *clip, options.clipTime);
  if (!options.targets.empty())
    solveToTargets(*ik, options.targets, options.targetsInCharacterSpace);

  // Must run while the bones are still posed. An empty cache is generated whole; otherwise
  // existing orientations are saved again and effector types still lacking one get it created.
  cache->collectOrientations();
  if (cache->orientations.empty()) {
    cache->generate();
  } else {
    cache->saveBoneOrientations();
    for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) {
      const auto type = static_cast<IKEffectorType>(i);
      if (!cache->getCachedOrientation(type)) cache->createType(type);
    }
  }
  // Done before the save so that the file keeps the template's original bone transforms and the
  // new pose lives on only in the cache.
  restore(before);

  if (!db.saveTemplate(*root, options.templatePath)) {
    result.message = options.templatePath + ": could not write the file";
    return result;
  }
  result.ok = true;
  result.message = "saved pose into " + options.templatePath +
                   (options.cachePath.empty() ? "" : " (" + options.cachePath + ")");
  return result;
}

}  // namespace game
