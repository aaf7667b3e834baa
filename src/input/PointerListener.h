#pragma once
// Keeps track of whether its UI element is held down, and while it is, calls onTouchDown once
// per frame.

#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace game {

class PointerListener : public platform::Component, public platform::PointerEventTarget {
  MARIONETTE_COMPONENT(PointerListener, platform::Component)
 public:
  bool pressed = false;
  // Called every frame while pressed; unset by default.
  std::function<void()> onTouchDown;

  void visitFields(platform::FieldVisitor& v) override;

  void onPointerDown(const platform::PointerEventData&) override { pressed = true; }
  void onPointerUp(const platform::PointerEventData&) override { pressed = false; }

 protected:
  void update() override;
};

}  // namespace game
