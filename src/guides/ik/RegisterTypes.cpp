// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "guides/ik/AutocompleteGuidePoint.h"
#include "guides/ik/ChangeGuidePointRotation.h"
#include "guides/ik/Hand.h"
#include "guides/ik/IKGuidePoint.h"
#include "guides/ik/IKGuidePointTouchPlaneConfigurator.h"
#include "guides/ik/IKHeadPoint.h"
#include "guides/ik/IKMultiGuidePoint.h"
#include "guides/ik/IKRestrictBoneMovement.h"
#include "guides/ik/MoveGuideControlPointConstantly.h"
#include "guides/ik/MoveGuideControlPointOnTouch.h"
#include "guides/ik/ResetIKGuidePoints.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_guides_ik {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::AutocompleteGuidePoint>();
  types.registerComponent<game::ChangeGuidePointRotation>();
  types.registerComponent<game::Hand>();
  types.registerComponent<game::IKGuidePoint>();
  types.registerComponent<game::IKGuidePointTouchPlaneConfigurator>();
  types.registerComponent<game::IKHeadPoint>();
  types.registerComponent<game::IKMultiGuidePoint>();
  types.registerComponent<game::IKRestrictBoneMovement>();
  types.registerComponent<game::IKRestrictGuidePoint>();
  types.registerComponent<game::IKPoser>();
  types.registerComponent<game::LimbStretchHack>();
  types.registerComponent<game::MoveGuideControlPointConstantly>();
  types.registerComponent<game::MoveGuideControlPointOnTouch>();
  types.registerComponent<game::ResetIKGuidePoints>();
}

}  // namespace game_guides_ik
