// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "services/AnalyticsSdkHelper.h"
#include "services/AnalyticsSdkManager.h"
#include "services/BridgePanels.h"
#include "services/CorvaneAdManager.h"
#include "services/CorvaneHelper.h"
#include "services/TarnManager.h"

namespace game_services {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::AnalyticsSdkHelper>();
  types.registerComponent<game::AnalyticsSdkManager>();
  types.registerComponent<game::CorvaneHelper>();
  types.registerComponent<game::TarnManager>();
  types.registerComponent<game::SettingView>();
  types.registerComponent<game::PausingPanel>();
  types.registerComponent<game::AdPanel>();
  types.registerComponent<game::ExitView>();
  types.registerComponent<game::GmPanel>();
  types.registerComponent<game::ShowOrHideMsg>();
  types.registerComponent<game::OppoShowAdPlaque>();
  types.registerComponent<game::AdLock>();
  types.registerComponent<game::CorvaneAdManager>();
  types.registerComponent<game::CorvaneInterstitialAd>();
  types.registerComponent<game::CorvaneRewardAd>();
  types.registerComponent<game::MockAdUI>();
  types.registerComponent<game::TimeScaleRescueCanvas>();
  types.registerComponent<game::ShowInterstitialAd>();
  types.registerComponent<game::TriggerEventOnRv>();
}

}  // namespace game_services
