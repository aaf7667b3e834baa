/*
 * Runs the onTouchDown callback from the per-frame update while pressed is set, and skips the
 * frame when no callback is assigned.
 */
#include "input/PointerListener.h"

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(PointerListener)

void PointerListener::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("pressed", pressed);
}

void PointerListener::update() {
  if (!pressed || !onTouchDown) return;
  guarded(engine().logger(), [this] { onTouchDown(); });
}

}  // namespace game
