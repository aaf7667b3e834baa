#pragma once
// One of the extra level packs, reached through its single instance.

#include "game/Singleton.h"
#include "game/SpecialLevelPackManager.h"

namespace game {

class LovePosesLevelPackManager : public SpecialLevelPackManager,
                                  public Singleton<LovePosesLevelPackManager> {
  MARIONETTE_COMPONENT(LovePosesLevelPackManager, SpecialLevelPackManager)
 protected:
  void awake() override {
    claim(this);
    SpecialLevelPackManager::awake();
  }
  void onDestroy() override { release(this); }
};

}  // namespace game
