// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/TypeRegistry.h"
#include "progress/AndProgressProvider.h"
#include "progress/AutocompletedGuidePointsProgressProvider.h"
#include "progress/CompositeProgressProvider.h"
#include "progress/CompositeProgressProviderChildrenSetter.h"
#include "progress/ConditionProgressProvider.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/OrProgressProvider.h"
#include "progress/PositionProgressProvider.h"
#include "progress/ProgressCondition.h"
#include "progress/ProgressListener.h"
#include "progress/ProgressManager.h"
#include "progress/ProgressProvider.h"
#include "progress/TimedProgressProvider.h"

namespace game_progress {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::CompositeProgressProvider>();
  types.registerComponent<game::AndProgressProvider>();
  types.registerComponent<game::OrProgressProvider>();
  types.registerComponent<game::AutocompletedGuidePointsProgressProvider>();
  types.registerComponent<game::CompositeProgressProviderChildrenSetter>();
  types.registerComponent<game::PositionProgressProvider>();
  types.registerComponent<game::ProgressManager>();
  types.registerComponent<game::ProgressProvider>();
  types.registerComponent<game::ConditionProgressProvider>();
  types.registerComponent<game::ProgressCondition>();
  types.registerComponent<game::CustomValueProgressProvider>();
  types.registerComponent<game::TimedProgressProvider>();
  types.registerComponent<game::ProgressListener>();
}

}  // namespace game_progress
