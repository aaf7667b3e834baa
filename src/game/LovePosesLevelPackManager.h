#pragma once
// One of the extra level packs, reached through its single instance (stand-in until the
// meta-game issue lands).

#include "game/SpecialLevelPackManager.h"

namespace game {

class LovePosesLevelPackManager : public SpecialLevelPackManager {
  MARIONETTE_COMPONENT(LovePosesLevelPackManager, SpecialLevelPackManager)
 public:
  static LovePosesLevelPackManager* Instance;

 protected:
  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
