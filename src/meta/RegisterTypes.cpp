// The types this library adds to the registries, in one list (see docs/ARCHITECTURE.md).
#include "meta/CheckCamera.h"
#include "meta/Currency.h"
#include "meta/CurrencyMultiplier.h"
#include "meta/ItemUI.h"
#include "meta/MetaCanvas.h"
#include "meta/SpecialLevelAdUI.h"
#include "meta/SpecialLevelPackStorePanel.h"
#include "meta/StoreButtons.h"
#include "meta/StorePanels.h"
#include "meta/StoryScreens.h"
#include "meta/TeaserLevels.h"
#include "meta/UIStore.h"
#include "platform/assets/DataAsset.h"
#include "platform/core/TypeRegistry.h"

namespace game_meta {

// Enters the library's component classes in the global type registry, and its one data asset in a
// registry of its own. The class is a template argument, so its header has to be included above
// before a line for it can be added. The order does not follow inheritance: LovePosesStorePanel,
// for one, is entered before its base SpecialLevelPackStorePanel. Classes such as StoreButton are
// also named by MARIONETTE_REGISTER_COMPONENT in their own source file, so a new component follows
// the pattern in both places.
void registerTypes() {
  // Held by reference, so the entries go into the shared registry and not into a local copy.
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::BookAutoFlip>();
  types.registerComponent<game::BookDefinition>();
  types.registerComponent<game::BookPage>();
  types.registerComponent<game::BookPageHolder>();
  types.registerComponent<game::CheckCamera>();
  types.registerComponent<game::CollectionSceneController>();
  types.registerComponent<game::CoupleDancingLevel>();
  types.registerComponent<game::CoupleDancingStorePanel>();
  types.registerComponent<game::EnableForDuration>();
  types.registerComponent<game::ExclamationMarkSprite>();
  types.registerComponent<game::ExpandableTabButton>();
  types.registerComponent<game::FortuneWheelUI>();
  types.registerComponent<game::ItemUI>();
  types.registerComponent<game::LovePoseLevel>();
  types.registerComponent<game::LovePosesStorePanel>();
  types.registerComponent<game::MetaCanvas>();
  types.registerComponent<game::PlayCharacterAnimation>();
  types.registerComponent<game::PlayIfNotDisplayed>();
  types.registerComponent<game::PoleDancingLevel>();
  types.registerComponent<game::PoleDancingStorePanel>();
  types.registerComponent<game::SpecialLevelAdUI>();
  types.registerComponent<game::SpecialLevelPackStorePanel>();
  types.registerComponent<game::StoreButton>();
  types.registerComponent<game::StoryBookUI>();
  types.registerComponent<game::StoryButton>();
  types.registerComponent<game::UIPoleDancingAd>();
  types.registerComponent<game::UIStore>();
  types.registerComponent<game::UIStoreButton>();
  types.registerComponent<game::UIStorePanel>();
  types.registerComponent<game::CurrencyPanel>();
  types.registerComponent<game::CurrencyAnimation>();
  types.registerComponent<game::CurrencyMultiplier>();
  types.registerComponent<game::StoreSlotButton>();
  types.registerComponent<game::StoreTabPanel>();
  types.registerComponent<game::VIPStorePanel>();
  types.registerComponent<game::ChallengesPanel>();
  types.registerComponent<game::AdvertiseChallengeAtCompletion>();
  // CurrencyController is a data asset and not a component, so it goes to DataAssetRegistry and
  // cannot join the list above.
  platform::DataAssetRegistry::global().add<game::CurrencyController>();
}

}  // namespace game_meta
