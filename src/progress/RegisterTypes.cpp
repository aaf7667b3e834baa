// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "progress/AccumulatedMovementProgressProvider.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/AndProgressProvider.h"
#include "progress/AutocompletedGuidePointsProgressProvider.h"
#include "progress/CompositeProgressProvider.h"
#include "progress/CompositeProgressProviderChildrenSetter.h"
#include "progress/ConditionProgressProvider.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/EnabledComponentConditionProgressProvider.h"
#include "progress/OrProgressProvider.h"
#include "progress/PaintChannelProgressProvider.h"
#include "progress/PathProgressProvider.h"
#include "progress/PositionProgressProvider.h"
#include "progress/ProgressCondition.h"
#include "progress/ProgressListener.h"
#include "progress/ProgressManager.h"
#include "progress/ProgressProvider.h"
#include "progress/ProgressTriggers.h"
#include "progress/TimedProgressProvider.h"
#include "progress/VicinityProgressProvider.h"

namespace game_progress {

// Adds this library's component types to the registry shared by the whole program. Each line names
// a C++ type, so a type that is renamed or removed stops the build here instead of failing at run
// time.
void registerTypes() {
  // The reference matters: the registrations have to reach the global registry itself, not a local
  // copy.
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::CompositeProgressProvider>();
  types.registerComponent<game::AndProgressProvider>();
  types.registerComponent<game::OrProgressProvider>();
  types.registerComponent<game::AutocompletedGuidePointsProgressProvider>();
  types.registerComponent<game::CompositeProgressProviderChildrenSetter>();
  types.registerComponent<game::ActiveObjectConditionProgressProvider>();
  types.registerComponent<game::EnabledComponentConditionProgressProvider>();
  types.registerComponent<game::PaintChannelProgressProvider>();
  // Comes ahead of its base ProgressProvider, so the list is not ordered with bases first.
  types.registerComponent<game::PositionProgressProvider>();
  types.registerComponent<game::ProgressManager>();
  // Abstract, because getProgress is pure virtual, yet registered like the others. ProgressManager
  // searches the scene by this type to find a provider of whatever derived kind.
  types.registerComponent<game::ProgressProvider>();
  types.registerComponent<game::ConditionProgressProvider>();
  // Also abstract: a usable condition has to be a derived type that implements
  // checkProgressCondition.
  types.registerComponent<game::ProgressCondition>();
  // From here to the sudden-change event, the types have their code and their macro lines together
  // in ProgressTriggers.cpp.
  types.registerComponent<game::ProgressTrigger>();
  types.registerComponent<game::CompositeProgressTrigger>();
  types.registerComponent<game::AndProgressTrigger>();
  types.registerComponent<game::OrProgressTrigger>();
  types.registerComponent<game::ProgressProviderTrigger>();
  types.registerComponent<game::ProgressSpeedTrigger>();
  // Derives straight from Component, not from ProgressTrigger, so composite triggers do not
  // collect it.
  types.registerComponent<game::TriggerEventOnSuddentProgressChange>();
  // This type and the next three have their macro lines together in SpatialProviders.cpp.
  types.registerComponent<game::VicinityProgressProvider>();
  types.registerComponent<game::CrossLineProgressProvider>();
  types.registerComponent<game::PathProgressProvider>();
  types.registerComponent<game::AccumulatedMovementProgressProvider>();
  types.registerComponent<game::CustomValueProgressProvider>();
  types.registerComponent<game::TimedProgressProvider>();
  // Holds a reference to a provider but is not one itself, so a search for providers does not
  // return it.
  types.registerComponent<game::ProgressListener>();
}

}  // namespace game_progress
