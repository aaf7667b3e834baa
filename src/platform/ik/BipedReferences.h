#pragma once

#include <vector>

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace platform {

// The bone transforms of a humanoid rig the full-body solver drives.
struct BipedReferences {
  Ref<Transform> root;
  Ref<Transform> pelvis;
  std::vector<Ref<Transform>> spine;  // from the pelvis up; the solver uses at most four
  Ref<Transform> neck;                // optional
  Ref<Transform> head;
  Ref<Transform> leftClavicle;  // optional
  Ref<Transform> leftUpperArm;
  Ref<Transform> leftForearm;
  Ref<Transform> leftHand;
  Ref<Transform> rightClavicle;  // optional
  Ref<Transform> rightUpperArm;
  Ref<Transform> rightForearm;
  Ref<Transform> rightHand;
  Ref<Transform> leftThigh;
  Ref<Transform> leftCalf;
  Ref<Transform> leftFoot;
  Ref<Transform> leftToes;  // optional; carried along by the foot
  Ref<Transform> rightThigh;
  Ref<Transform> rightCalf;
  Ref<Transform> rightFoot;
  Ref<Transform> rightToes;  // optional

  // Every bone the solver needs is set and alive.
  bool isComplete() const;
  // Fills the unset references from the standard humanoid rig names ("mixamorig:Hips", ...)
  // found below root; a name's prefix up to ':' or '_' may differ ("rig_Hips" matches too).
  void autoDetect(Transform& rootTransform);

  void visitFields(FieldVisitor& v) {
    v("root", root);
    v("pelvis", pelvis);
    v("spine", spine);
    v("neck", neck);
    v("head", head);
    v("leftClavicle", leftClavicle);
    v("leftUpperArm", leftUpperArm);
    v("leftForearm", leftForearm);
    v("leftHand", leftHand);
    v("rightClavicle", rightClavicle);
    v("rightUpperArm", rightUpperArm);
    v("rightForearm", rightForearm);
    v("rightHand", rightHand);
    v("leftThigh", leftThigh);
    v("leftCalf", leftCalf);
    v("leftFoot", leftFoot);
    v("leftToes", leftToes);
    v("rightThigh", rightThigh);
    v("rightCalf", rightCalf);
    v("rightFoot", rightFoot);
    v("rightToes", rightToes);
  }
};

}  // namespace platform
