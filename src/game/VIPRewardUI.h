#pragma once
// The VIP reward screen, reduced to the field the game manager writes until the screens issue lands.

#include "game/UIManager.h"

namespace game {

class VIPRewardUI : public UIManager {
  MARIONETTE_COMPONENT(VIPRewardUI, UIManager)
 public:
  bool showAdOnStart = false;

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("showAdOnStart", showAdOnStart);
  }
};

}  // namespace game
