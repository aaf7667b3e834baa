// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "story/BlendShapeLevel.h"
#include "story/CutScene.h"
#include "story/GuideCutScene.h"

namespace game_story {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::BlendShapeLevel>();
  types.registerComponent<game::CutScene>();
  types.registerComponent<game::GuideCutScene>();
}

}  // namespace game_story
