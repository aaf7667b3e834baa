#pragma once
// Marks an IK posing stage for the IK guide points, which look for their stage's goals: the
// stages are built on top of this module, so the guide points know them only through this.

namespace game {

class IKStage {
 public:
  virtual ~IKStage() = default;
};

}  // namespace game
