// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "guides/puppet/PuppetLevelComponents.h"
#include "platform/core/TypeRegistry.h"

namespace game_guides_puppet {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::SetPuppetPinWeight>();
  types.registerComponent<game::SetRagdollRigMappingWeight>();
  types.registerComponent<game::SetPuppetBehaviorMuscleSpring>();
  types.registerComponent<game::SetPuppetLimbPinWeight>();
  types.registerComponent<game::SetRagdollRigMode>();
  types.registerComponent<game::SetRagdollRigState>();
  types.registerComponent<game::SetBehaviourPuppetState>();
  types.registerComponent<game::FadeInPuppetMappingWeight>();
  types.registerComponent<game::MonitorPuppetBehaviorState>();
  types.registerComponent<game::TriggerEventOnPuppetState>();
  types.registerComponent<game::SwitchIKToPuppet>();
  types.registerComponent<game::SwitchPuppetToIK>();
  types.registerComponent<game::TransitionFromIKToHangingRagdoll>();
}

}  // namespace game_guides_puppet
