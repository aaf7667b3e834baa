// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/TypeRegistry.h"
#include "progress/physics/CollisionTriggerProgressProvider.h"

namespace game_progress_physics {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::CollisionTriggerProgressProvider>();
}

}  // namespace game_progress_physics
