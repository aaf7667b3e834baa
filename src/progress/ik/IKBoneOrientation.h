#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/IKTypes.h"

namespace game {

// One saved bone pose of a goal: this object's world position and rotation are where the bone of
// the solver's effector of `type` should be.
class IKBoneOrientation : public platform::Component {
  MARIONETTE_COMPONENT(IKBoneOrientation, platform::Component)
 public:
  platform::IKEffectorType type = platform::IKEffectorType::Body;
  // When unset, the solver of the nearest cache on this object or above it.
  platform::Ref<platform::FullBodyBipedIK> ik;
  // That effector's bone; resolved on the first frame (or by resolve()).
  platform::Ref<platform::Transform> bone;

  void visitFields(platform::FieldVisitor& v) override;

  // Fills `ik` and `bone` now; harmless to call again. Returns whether a bone was found.
  bool resolve();
  // The solver's effector of `type`, or nullptr while the solver is unknown or gone.
  platform::IKEffector* effector() const;

  // The saved pose is farther than `variance` from the bone (strict).
  bool isPositionChanged(float variance) const;

  void saveFromBone();
  void saveFromEffector();
  void assignToEffector() const;
  void assignToBone() const;

 protected:
  void start() override;
};

}  // namespace game
