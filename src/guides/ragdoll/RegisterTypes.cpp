// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "guides/ragdoll/RagdollGuidePoint.h"
#include "platform/core/TypeRegistry.h"

namespace game_guides_ragdoll {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::RagdollGuidePoint>();
  types.registerComponent<game::RagdollGuidePointProgressProviderBehavior>();
  types.registerComponent<game::RagdollCollisionProgressProviderBehavior>();
  types.registerComponent<game::RagdollPathProgressProviderBehavior>();
  types.registerComponent<game::RagdollVicinityProgressProviderBehavior>();
  types.registerComponent<game::RagdollBoneDistanceMeasurement>();
}

}  // namespace game_guides_ragdoll
