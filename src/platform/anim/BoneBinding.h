#pragma once
// The bones an animation component drives (Animator, LegacyAnimation): found by name below its
// object, one per pose slot, and written from the evaluated pose each frame.

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

struct BoneBinding {
  std::vector<Ref<Transform>> transforms;  // per pose slot; empty where no bone has the name
  std::vector<BoneTRS> pose;

  // Binds one slot per name to the bone of `root` a clip track of that name drives; returns the
  // bones' current local poses as the rest pose (identity for missing bones).
  std::vector<BoneTRS> bind(Transform& root, const std::vector<std::string>& names);
  // Writes `pose` into the bound bones.
  void apply() const;
};

}  // namespace platform
