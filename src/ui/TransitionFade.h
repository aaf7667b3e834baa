#pragma once
// A level-scripting component: whenever it is enabled it covers the screen with the game's
// transition in its own colour and timing, and runs its action one frame later.

#include "platform/core/Engine.h"
#include "platform/core/EventList.h"

namespace game {

class TransitionFade : public platform::Component {
  MARIONETTE_COMPONENT(TransitionFade, platform::Component)
 public:
  platform::EventList<> action;
  platform::Color color{0.0f, 0.0f, 0.0f, 1.0f};
  float transitionInDuration = 0.5f;
  float transitionOutDuration = 0.5f;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("action", action);
    v("color", color);
    v("transitionInDuration", transitionInDuration);
    v("transitionOutDuration", transitionOutDuration);
  }

 protected:
  void onEnable() override;
};

}  // namespace game
