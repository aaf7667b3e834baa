#pragma once
// Plays the guide-point impact haptic the first time its object shows up; later enables stay
// quiet.

#include "platform/core/Component.h"

namespace game {

class VibrateGuidePointImpact : public platform::Component {
  MARIONETTE_COMPONENT(VibrateGuidePointImpact, platform::Component)
 public:
  bool vibrated = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
