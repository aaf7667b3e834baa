#pragma once
// One of the extra level packs, reached through its single instance.

#include "game/Singleton.h"
#include "game/SpecialLevelPackManager.h"

namespace game {

class CoupleDancingLevelPackManager : public SpecialLevelPackManager,
                                      public Singleton<CoupleDancingLevelPackManager> {
  MARIONETTE_COMPONENT(CoupleDancingLevelPackManager, SpecialLevelPackManager)
 protected:
  void awake() override {
    claim(this);
    SpecialLevelPackManager::awake();
  }
  // Players of older builds who are already far in are pointed at the pack once.
  void start() override;
  void onDestroy() override { release(this); }
};

}  // namespace game
