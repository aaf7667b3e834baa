#pragma once
// A clickable element. onClick holds the targets configured in templates, then listeners added
// in code. The colour tint shows normal / pressed / disabled on its target graphic without
// touching the graphic's own colour, which the game sets freely.

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Button : public Component, public PointerEventTarget {
  MARIONETTE_COMPONENT(Button, Component)
 public:
  void visitFields(FieldVisitor& v) override;
  static void registerOperations(OperationBuilder<Button>& ops);

  EventList<> onClick;
  Ref<Graphic> targetGraphic;  // unset: the graphic on the button's own object
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void setInteractable(bool value);
  bool isPressed() const { return pressed_; }
  // Invokes onClick as a tap would (when active and interactable).
  void press();

  void onPointerDown(const PointerEventData&) override;
  void onPointerUp(const PointerEventData&) override;
  void onPointerClick(const PointerEventData&) override;

 protected:
  void onEnable() override { refreshTint(); }
  void onDisable() override;
  void lateUpdate() override { refreshTint(); }

 private:
  Graphic* graphic() const;
  void refreshTint();
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace platform
