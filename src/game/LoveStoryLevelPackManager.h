#pragma once
// One of the extra level packs, reached through its single instance (stand-in until the
// meta-game issue lands).

#include "game/SpecialLevelPackManager.h"

namespace game {

class LoveStoryLevelPackManager : public SpecialLevelPackManager {
  MARIONETTE_COMPONENT(LoveStoryLevelPackManager, SpecialLevelPackManager)
 public:
  static LoveStoryLevelPackManager* Instance;

 protected:
  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
