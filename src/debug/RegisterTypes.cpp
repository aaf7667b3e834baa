// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "debug/DebugConsole.h"
#include "debug/ProductionDebugConsoleUI.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_debug {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::ProductionDebugConsoleUI>();
  types.registerComponent<game::AdManagerDebugUI>();
  types.registerComponent<game::DebugConsole>();
  types.registerComponent<game::DevelopmentNote>();
  types.registerComponent<game::DebugBreak>();
}

}  // namespace game_debug
