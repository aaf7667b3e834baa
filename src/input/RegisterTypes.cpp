// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "input/InputManager.h"
#include "input/MoveToUiCanvasObject.h"
#include "input/PointerListener.h"
#include "input/SetTouchPlaneMovementScale.h"
#include "input/TouchPlane.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_input {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::InputManager>();
  types.registerComponent<game::MoveToUiCanvasObject>();
  types.registerComponent<game::PointerListener>();
  types.registerComponent<game::SetTouchPlaneMovementScale>();
  types.registerComponent<game::TouchPlane>();
}

}  // namespace game_input
