#pragma once
// One of the extra level packs, reached through its single instance.

#include "game/Singleton.h"
#include "game/SpecialLevelPackManager.h"

namespace game {

class PoleDancingLevelPackManager : public SpecialLevelPackManager,
                                    public Singleton<PoleDancingLevelPackManager> {
  MARIONETTE_COMPONENT(PoleDancingLevelPackManager, SpecialLevelPackManager)
 protected:
  void awake() override {
    claim(this);
    SpecialLevelPackManager::awake();
  }
  void onDestroy() override { release(this); }
};

}  // namespace game
