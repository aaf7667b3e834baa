// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "game/ABConditionalLevelThumbnail.h"
#include "game/AnalyticsHelper.h"
#include "game/ChallengesLevelPackManager.h"
#include "game/CoupleDancingLevelPackManager.h"
#include "game/CurrencyManager.h"
#include "game/DisableSceneObjectsIfLevelShouldBeEasy.h"
#include "game/EmptyComponent.h"
#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/Generator.h"
#include "game/HeldProp.h"
#include "game/InternetRequiredUI.h"
#include "game/ItemModel.h"
#include "game/Level.h"
#include "game/LevelDefinition.h"
#include "game/LevelDefinitionList.h"
#include "game/LevelOrderConfigurator.h"
#include "game/LevelThumbnail.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/MessageFeedback.h"
#include "game/MessageFeedbackText.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/ProgressionCircle.h"
#include "game/ProgressionPanel.h"
#include "game/RequestReview.h"
#include "game/RewardDefinition.h"
#include "game/RewardManager.h"
#include "game/SpecialLevelDefinition.h"
#include "game/SpecialLevelPackManager.h"
#include "game/TestAdvert.h"
#include "game/UIComplete.h"
#include "game/UIManager.h"
#include "game/UIModalTextDialog.h"
#include "game/UIReward.h"
#include "game/UITransition.h"
#include "game/UIWidgets.h"
#include "game/UnlockableItemModel.h"
#include "game/VIPRewardUI.h"
#include "game/Vector3List.h"
#include "platform/assets/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game {

// Adds this library's component types to one global registry and its data assets to another.
// Nothing is registered until the function is called, so a program must call it before it loads
// content that uses these types. Registration goes by exact type, which is why base classes and
// the classes derived from them each have a line.
void registerTypes() {
  // The reference matters: a plain auto would ask for a copy, and the registrations would not
  // reach the global registry.
  auto& types = platform::TypeRegistry::global();
  // From here to VIPRewardUI the lines run in alphabetical order, which makes a missing type easy
  // to spot; the ones after it are not sorted.
  types.registerComponent<game::ABConditionalLevelThumbnail>();
  types.registerComponent<game::AnalyticsHelper>();
  types.registerComponent<game::ChallengesLevelPackManager>();
  types.registerComponent<game::CoupleDancingLevelPackManager>();
  types.registerComponent<game::CurrencyManager>();
  types.registerComponent<game::DisableSceneObjectsIfLevelShouldBeEasy>();
  types.registerComponent<game::EmptyComponent>();
  types.registerComponent<game::FeatureFlags>();
  types.registerComponent<game::GameManager>();
  types.registerComponent<game::Generator>();
  types.registerComponent<game::HeldProp>();
  types.registerComponent<game::InternetRequiredUI>();
  types.registerComponent<game::Level>();
  types.registerComponent<game::LevelDefinition>();
  types.registerComponent<game::LevelDefinitionList>();
  types.registerComponent<game::LevelOrderConfigurator>();
  types.registerComponent<game::LevelThumbnail>();
  types.registerComponent<game::LovePosesLevelPackManager>();
  types.registerComponent<game::LoveStoryLevelPackManager>();
  types.registerComponent<game::MessageFeedback>();
  types.registerComponent<game::MessageFeedbackText>();
  types.registerComponent<game::PoleDancingLevelPackManager>();
  types.registerComponent<game::ProgressionCircle>();
  types.registerComponent<game::ProgressionPanel>();
  // A type without fields needs its line too, since its mere presence on a level template is the
  // information.
  types.registerComponent<game::RequestReview>();
  types.registerComponent<game::RewardDefinition>();
  types.registerComponent<game::RewardManager>();
  // RewardScene is defined in RewardDefinition.h and has no header of its own, so it is easily
  // missed when the list is compared with the includes.
  types.registerComponent<game::RewardScene>();
  types.registerComponent<game::SpecialLevelDefinition>();
  // The base class of the pack managers is registered in its own right.
  // PoleDancingLevelPackManager, which derives from it, comes earlier in the list, so the order
  // does not follow inheritance.
  types.registerComponent<game::SpecialLevelPackManager>();
  types.registerComponent<game::TestAdvert>();
  types.registerComponent<game::UIComplete>();
  types.registerComponent<game::UIManager>();
  types.registerComponent<game::UIReward>();
  types.registerComponent<game::UITransition>();
  types.registerComponent<game::VIPRewardUI>();
  types.registerComponent<game::UIModalTextDialog>();
  // From here to GradientBackground no type has an include named after it, so the include list
  // alone cannot show whether this part is complete.
  types.registerComponent<game::SettingsDialogUI>();
  types.registerComponent<game::WiggleButton>();
  types.registerComponent<game::AlertWiggleButton>();
  types.registerComponent<game::StretchAnimation>();
  types.registerComponent<game::StretchScaleAnimationEffect>();
  types.registerComponent<game::ButtonText>();
  types.registerComponent<game::LoadingProgressCircle>();
  types.registerComponent<game::GradientBackground>();
  types.registerComponent<game::Vector3List>();
  // Data assets go into a registry of their own with add(), not registerComponent(). A new asset
  // type belongs down here, and a new component belongs with the lines above.
  platform::DataAssetRegistry::global().add<game::UnlockableItemModel>();
  platform::DataAssetRegistry::global().add<game::ItemModel>();
  platform::DataAssetRegistry::global().add<game::AllItemsController>();
}

}  // namespace game
