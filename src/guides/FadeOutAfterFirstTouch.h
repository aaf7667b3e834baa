#pragma once
// A tutorial overlay that goes away once the player first touches the screen: after `delay`
// seconds every graphic below it fades out, then the object switches itself off. It reads the
// device directly, so it also reacts while the level's input manager is disabled.

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace game {

class FadeOutAfterFirstTouch : public platform::Component {
  MARIONETTE_COMPONENT(FadeOutAfterFirstTouch, platform::Component)
 public:
  static constexpr float FADE_DURATION = 0.25f;

  float delay = 0.0f;
  bool fadingOut = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void update() override;

 private:
  platform::Sequence doFadeOut();
  void fadeGraphics(platform::SceneObject& o);
};

}  // namespace game
