/*
 * Turns pointer events and direct calls into a pressed state, a tint on the graphic and an onClick
 * call. State changes end in refreshTint, and lateUpdate repeats it, so a colour field written
 * without a setter still shows.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Button)

void Button::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("interactable", interactable_);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("onClick", onClick);
}

void Button::registerOperations(OperationBuilder<Button>& ops) {
  ops.add("setInteractable", &Button::setInteractable);
  ops.add("press", &Button::press);
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return sceneObject().getComponent<Graphic>();
}

void Button::setInteractable(bool value) {
  interactable_ = value;
  // Drops a press in progress, so enabling the button again before the pointer lifts shows
  // normalColor rather than pressedColor.
  if (!value) pressed_ = false;
  refreshTint();
}

void Button::refreshTint() {
  Graphic* g = graphic();
  if (!g) return;
  // Disabled wins over pressed. Only tint is written, which vertexColor multiplies with the
  // graphic's colour.
  g->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::onDisable() {
  pressed_ = false;
  refreshTint();
}

void Button::press() {
  if (!isActiveAndEnabled() || !interactable_) return;
  onClick.invoke();
}

void Button::onPointerDown(const PointerEventData&) {
  if (!interactable_) return;
  pressed_ = true;
  refreshTint();
}

void Button::onPointerUp(const PointerEventData&) {
  pressed_ = false;
  refreshTint();
}

void Button::onPointerClick(const PointerEventData&) { press(); }

}  // namespace platform
