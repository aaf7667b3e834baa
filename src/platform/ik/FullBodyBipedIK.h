#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/ik/BipedReferences.h"
#include "platform/ik/BipedRig.h"
#include "platform/ik/FullBodyBipedSolver.h"

namespace platform {

class FBBIKHeadEffector;

// Full-body biped IK on a character's bones. Every frame, in the IK phase, the IK system solves
// each enabled solver starting from the pose the bones have then (the animated pose) and writes
// the result to the bone transforms. A disabled solver writes nothing: the bones keep the last
// pose written to them.
class FullBodyBipedIK : public Component {
  MARIONETTE_COMPONENT(FullBodyBipedIK, Component)
 public:
  BipedReferences references;
  FullBodyBipedSolver solver;

  void visitFields(FieldVisitor& v) override {
    Component::visitFields(v);
    v("references", references);
    v("solver", solver);
  }

  // Completes the references from the standard rig names below this object, hands every
  // effector its bone and reads the limbs' bend sides from the present pose. Runs on creation;
  // call it again after changing references. Returns whether the rig is complete.
  bool initiate();
  bool isInitiated() const { return initiated_; }

  // One solve from the bones' current pose; the IK system calls it every frame.
  void solve();

  // The head effector attached to this solver, if one is enabled.
  FBBIKHeadEffector* headEffector() const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  friend class FBBIKHeadEffector;

  // Reads the bones' world pose from their local values, down the rig from the pelvis. False
  // (after reporting it once) when a bone of the rig was destroyed.
  bool readPose(BipedPose& pose);
  void writePose(const BipedPose& animated, const BipedPose& solved);

  Ref<FBBIKHeadEffector> headEffector_;
  std::array<Ref<Transform>, BIPED_BONE_COUNT> bones_{};
  // The bones the rig has, in rig order (parents first), and each one's nearest rig bone above.
  std::array<int8_t, BIPED_BONE_COUNT> present_{};
  int presentCount_ = 0;
  std::array<int8_t, BIPED_BONE_COUNT> rigParent_{};
  // The bone's transform hangs directly from its rig parent's (no bone between them).
  std::array<bool, BIPED_BONE_COUNT> parentIsRigBone_{};
  BipedRig rig_;
  bool initiated_ = false;
  bool reportedBrokenRig_ = false;
};

}  // namespace platform
