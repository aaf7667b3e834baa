// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/TypeRegistry.h"
#include "story/crate/CrateChallenge.h"

namespace game_story_crate {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::Crate>();
  types.registerComponent<game::CerealBox>();
  types.registerComponent<game::CrateChallengeLevel>();
}

}  // namespace game_story_crate
