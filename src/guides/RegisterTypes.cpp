// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "guides/FadeOutAfterFirstTouch.h"
#include "guides/GuidePoint.h"
#include "guides/GuidePointSprite.h"
#include "guides/MoveHandAround.h"
#include "guides/PositionGuidePoint.h"
#include "guides/SetTouchScaleForAllGuidePoints.h"
#include "guides/TriggerEventOnGuidePointTouch.h"
#include "guides/VibrateGuidePointImpact.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_guides {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::FadeOutAfterFirstTouch>();
  types.registerComponent<game::GuidePoint>();
  types.registerComponent<game::GuidePointSprite>();
  types.registerComponent<game::MoveHandAround>();
  types.registerComponent<game::PositionGuidePoint>();
  types.registerComponent<game::SetTouchScaleForAllGuidePoints>();
  types.registerComponent<game::TriggerEventOnGuidePointTouch>();
  types.registerComponent<game::VibrateGuidePointImpact>();
}

}  // namespace game_guides
