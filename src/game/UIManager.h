#pragma once
// Screen base, reduced to what the game flow calls on a screen until the screen classes land:
// hideAndDestroy() removes the screen 0.4 s later. The screens issue replaces this class.

#include "platform/core/Engine.h"

namespace game {

class UIManager : public platform::Component {
  MARIONETTE_COMPONENT(UIManager, platform::Component)
 public:
  static constexpr float HIDE_DURATION = 0.4f;

  // Fades the screen out and destroys it HIDE_DURATION seconds later.
  virtual void hideAndDestroy();
  bool isHiding() const { return hiding_; }

  static void registerOperations(platform::OperationBuilder<UIManager>& b) {
    b.add("hideAndDestroy", &UIManager::hideAndDestroy);
  }

 private:
  platform::Sequence DestroyWithDelay(float delay);
  bool hiding_ = false;
};

}  // namespace game
