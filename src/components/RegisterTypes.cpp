// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "components/IKLevelComponents.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_components {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::SetIKArmReach>();
  types.registerComponent<game::SetIKBoneRotationWeight>();
  types.registerComponent<game::SetIKBoneWeight>();
  types.registerComponent<game::SetIKEffectorReach>();
  types.registerComponent<game::SetIKEffectorTarget>();
  types.registerComponent<game::SetIKHeadPositionWeight>();
  types.registerComponent<game::SetIKMaintainHeadRotation>();
  types.registerComponent<game::SetIKPull>();
  types.registerComponent<game::MoveEffectorTo>();
  types.registerComponent<game::DisableAllChildrenIK>();
  types.registerComponent<game::TransitionFromAnimationToIK>();
  types.registerComponent<game::TransitionFromIKToAnimation>();
}

}  // namespace game_components
