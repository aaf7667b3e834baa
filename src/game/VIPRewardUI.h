#pragma once
// The VIP reward screen in its minimal form until the reward progression lands: a screen that
// remembers whether it should show an advert when it starts.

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
