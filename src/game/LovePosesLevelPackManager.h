#pragma once
// One of the extra level packs, reached through its single instance (a stand-in: the store and
// pack progression are not built yet).

#include "game/Singleton.h"
#include "game/SpecialLevelPackManager.h"

namespace game {

class LovePosesLevelPackManager : public SpecialLevelPackManager,
                                  public Singleton<LovePosesLevelPackManager> {
  MARIONETTE_COMPONENT(LovePosesLevelPackManager, SpecialLevelPackManager)
 public:
 protected:
  void awake() override { claim(this); }
  void onDestroy() override { release(this); }
};

}  // namespace game
