#pragma once
// The store's tabs, and what the game flow asks of the store screen when it opens it on one:
// the store lives above the game flow (src/meta), so the pack managers reach it through this.

#include "platform/core/Reflect.h"

namespace game {

enum class LevelPackSelection {
  VIP = 0,
  PoleDancing = 1,
  LovePoses = 2,
  Challenges = 3,
  CoupleDancing = 4
};

class StoreScreen {
 public:
  virtual ~StoreScreen() = default;
  virtual void setLevelPackSelection(LevelPackSelection selection) = 0;
  // The selected pack's tab claims at once when it opens (the advert was already watched).
  virtual void setAutoClickClaimButtonOnStart(bool value) = 0;
};

}  // namespace game

MARIONETTE_ENUM(game::LevelPackSelection, "VIP", "PoleDancing", "LovePoses", "Challenges",
                "CoupleDancing");
