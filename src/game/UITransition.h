#pragma once
// Full-screen colour overlay that covers level changes, reduced to its timing until the screens
// issue lands: the action runs on the overlay at once, and the overlay is destroyed after its
// fade-in and fade-out durations (taking a still-running action with it).

#include <functional>

#include "game/UIManager.h"

namespace game {

class UITransition : public UIManager {
  MARIONETTE_COMPONENT(UITransition, UIManager)
 public:
  float transitionInDuration = 0.5f;
  float transitionOutDuration = 0.5f;
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};

  void transition(const std::function<platform::Sequence()>& action);

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("transitionInDuration", transitionInDuration);
    v("transitionOutDuration", transitionOutDuration);
    v("color", color);
  }

 private:
  platform::Sequence doFadeAndDestroy();
};

}  // namespace game
