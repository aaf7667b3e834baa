#pragma once
// The full-screen colour overlay that covers level changes. The action starts together with the
// fade-in (any waiting is the action's own business) and dies with the overlay if it is still
// running when the overlay is gone.

#include <functional>

#include "game/UIManager.h"

namespace game {

class UITransition : public UIManager {
  MARIONETTE_COMPONENT(UITransition, UIManager)
 public:
  platform::Ref<platform::Image> image;
  float transitionInDuration = 0.5f;
  float transitionOutDuration = 0.5f;
  platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};

  void transition(const std::function<platform::Sequence()>& action);
  // True from the frame the overlay reaches its full colour until its fade-out begins; it holds
  // the full colour a few frames, so a change made then is never seen.
  bool isOpaque() const { return opaque_; }

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("image", image);
    v("transitionInDuration", transitionInDuration);
    v("transitionOutDuration", transitionOutDuration);
    v("color", color);
  }

 protected:
  bool opaque_ = false;
  // An overlay has no start-up of its own: no background, no fade-in of its graphics.
  void start() override {}

 private:
  platform::Sequence doFade();
};

}  // namespace game
