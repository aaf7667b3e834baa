// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "guides/blendshape/BlendShapeGuideLine.h"
#include "guides/blendshape/BlendShapeGuidePoint.h"
#include "guides/blendshape/BlendShapeMap.h"
#include "guides/blendshape/BlendShapeSavedState.h"
#include "guides/blendshape/TransformGuideLines.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_guides_blendshape {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::BlendShapeGuideLine>();
  types.registerComponent<game::BlendShapeGuidePoint>();
  types.registerComponent<game::BlendShapeMap>();
  types.registerComponent<game::BlendShapeModel>();
  types.registerComponent<game::BlendShapeSavedState>();
  types.registerComponent<game::BlendShapeSaver>();
  types.registerComponent<game::TransformGuideLine>();
  types.registerComponent<game::TransformPositionGuideLine>();
}

}  // namespace game_guides_blendshape
