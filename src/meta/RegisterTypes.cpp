#include "meta/Currency.h"
#include "meta/CurrencyMultiplier.h"
#include "meta/StorePanels.h"
#include "platform/assets/DataAsset.h"
#include "platform/core/TypeRegistry.h"

namespace game_meta {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::CurrencyPanel>();
  types.registerComponent<game::CurrencyAnimation>();
  types.registerComponent<game::CurrencyMultiplier>();
  types.registerComponent<game::StoreSlotButton>();
  types.registerComponent<game::StoreTabPanel>();
  types.registerComponent<game::VIPStorePanel>();
  types.registerComponent<game::ChallengesPanel>();
  types.registerComponent<game::AdvertiseChallengeAtCompletion>();
  platform::DataAssetRegistry::global().add<game::CurrencyController>();
}

}  // namespace game_meta
