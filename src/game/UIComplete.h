#pragma once
// The level completion screen, reduced to the field the game manager writes until the screens issue lands.

#include "game/UIManager.h"

namespace game {

class UIComplete : public UIManager {
  MARIONETTE_COMPONENT(UIComplete, UIManager)
 public:
  bool showAdOnStart = false;

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("showAdOnStart", showAdOnStart);
  }
};

}  // namespace game
