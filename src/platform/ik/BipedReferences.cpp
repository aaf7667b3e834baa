/*
 * Finds a humanoid's bones by name in a transform hierarchy and tells whether enough of them are
 * set to drive the rig. Detection searches the whole tree under the given root once per unset bone
 * and fills only gaps, so references assigned by hand survive. It reports nothing about names it
 * could not find; isComplete() afterwards tells whether a required bone is still missing.
 */
#include "platform/ik/BipedReferences.h"

#include <string_view>

#include "platform/core/SceneObject.h"

namespace platform {
namespace {

// Compares the end of the name, case-sensitively, and needs a separator just before it: for
// "Head", "rig_Head" passes because index 8 - 4 - 1 = 3 holds '_', while "ForeHead" fails.
bool matchesBoneName(std::string_view name, std::string_view bare) {
  if (name.size() < bare.size() || name.substr(name.size() - bare.size()) != bare) return false;
  if (name.size() == bare.size()) return true;
  const char separator = name[name.size() - bare.size() - 1];
  return separator == ':' || separator == '_';
}

// Depth-first, parent before children: with duplicate names the first match in child order wins.
Transform* findBone(Transform& t, std::string_view bare) {
  if (matchesBoneName(t.sceneObject().name(), bare)) return &t;
  for (size_t i = 0; i < t.childCount(); ++i) {
    if (Transform* found = findBone(*t.child(i), bare)) return found;
  }
  return nullptr;
}

void fill(Ref<Transform>& ref, Transform& root, std::string_view bare) {
  if (ref.get()) return;
  if (Transform* t = findBone(root, bare)) ref.reset(t);
}

}  // namespace

bool BipedReferences::isComplete() const {
  if (spine.empty()) return false;
  for (const auto& s : spine) {
    if (!s.get()) return false;
  }
  // Root, neck, clavicles and toes are not tested, so a rig without them still counts as complete.
  for (const Ref<Transform>* r :
       {&pelvis, &head, &leftUpperArm, &leftForearm, &leftHand, &rightUpperArm, &rightForearm,
        &rightHand, &leftThigh, &leftCalf, &leftFoot, &rightThigh, &rightCalf, &rightFoot}) {
    if (!r->get()) return false;
  }
  return true;
}

void BipedReferences::autoDetect(Transform& rootTransform) {
  if (!root.get()) root.reset(&rootTransform);
  fill(pelvis, rootTransform, "Hips");
  // The spine is kept or rebuilt as a whole: one dead entry discards the list, since filling
  // single gaps could break its pelvis-up order.
  bool spineSet = !spine.empty();
  for (const auto& s : spine) spineSet = spineSet && s.get();
  if (!spineSet) {
    spine.clear();
    // Absent names are skipped, so a rig with only "Spine" and "Spine2" gets two entries.
    for (std::string_view name : {"Spine", "Spine1", "Spine2", "Spine3"}) {
      if (Transform* t = findBone(rootTransform, name)) spine.emplace_back(t);
    }
  }
  fill(neck, rootTransform, "Neck");
  fill(head, rootTransform, "Head");
  // The rig's names sit one joint off the fields': "LeftShoulder" is the clavicle and "LeftArm"
  // the upper arm.
  fill(leftClavicle, rootTransform, "LeftShoulder");
  fill(leftUpperArm, rootTransform, "LeftArm");
  fill(leftForearm, rootTransform, "LeftForeArm");
  fill(leftHand, rootTransform, "LeftHand");
  fill(rightClavicle, rootTransform, "RightShoulder");
  fill(rightUpperArm, rootTransform, "RightArm");
  fill(rightForearm, rootTransform, "RightForeArm");
  fill(rightHand, rootTransform, "RightHand");
  fill(leftThigh, rootTransform, "LeftUpLeg");
  fill(leftCalf, rootTransform, "LeftLeg");
  fill(leftFoot, rootTransform, "LeftFoot");
  fill(leftToes, rootTransform, "LeftToeBase");
  fill(rightThigh, rootTransform, "RightUpLeg");
  fill(rightCalf, rootTransform, "RightLeg");
  fill(rightFoot, rootTransform, "RightFoot");
  fill(rightToes, rootTransform, "RightToeBase");
}

}  // namespace platform
