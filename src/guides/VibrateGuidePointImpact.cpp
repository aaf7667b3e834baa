/*
 * Fires the impact haptic on the first enable, then remembers it in vibrated.
 */
#include "guides/VibrateGuidePointImpact.h"

#include "game/GameSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(VibrateGuidePointImpact)

void VibrateGuidePointImpact::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("vibrated", vibrated);
}

void VibrateGuidePointImpact::onEnable() {
  if (vibrated) return;
  // Set before the haptic call, so a failure there brings no second try.
  vibrated = true;
  guarded(engine().logger(), [this] { GameSounds::vibrateGuidePointImpact(engine()); });
}

}  // namespace game
