/*
 * Holds the text and focus of an input field and edits it from typed characters. Both setText and
 * handleTyping store the new text, refresh the display and then raise onValueChanged, so listeners
 * find everything up to date. Typing is accepted only between activation and the end of editing.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Engine.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UISystem.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(InputField)

void InputField::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("textComponent", textComponent);
  v("placeholder", placeholder);
  v("characterLimit", characterLimit);
  v("contentType", contentType);
  v("interactable", interactable);
  v("text", text_);
  v("onValueChanged", onValueChanged);
  v("onEndEdit", onEndEdit);
}

void InputField::registerOperations(OperationBuilder<InputField>& ops) {
  ops.add("setText", &InputField::setText);
  ops.add("activateInputField", &InputField::activateInputField);
}

void InputField::setText(const std::string& text) {
  // Setting the same text raises no event, which also stops a listener that writes the value back
  // from looping.
  if (text == text_) return;
  text_ = text;
  refreshDisplay();
  onValueChanged.invoke();
}

void InputField::activateInputField() {
  if (!interactable || !isActiveAndEnabled()) return;
  focused_ = true;
  if (UISystem* ui = engine().service<UISystem>()) ui->setFocusedField(this);
}

void InputField::deactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this method again returns at once.
  focused_ = false;
  onEndEdit.invoke();
}

void InputField::handleTyping(const std::string& typed, bool backspace, bool submit) {
  if (!focused_) return;
  // Editing works on code points, so Backspace removes a whole multi-byte character instead of its
  // last byte.
  std::vector<uint32_t> cps;
  decodeUtf8(text_, cps);
  bool changed = false;
  // Backspace comes before the typed text, so a full field can have its last character replaced in
  // one call.
  if (backspace && !cps.empty()) {
    cps.pop_back();
    changed = true;
  }
  std::vector<uint32_t> add;
  decodeUtf8(typed, add);
  for (uint32_t c : add) {
    if (c < 0x20 || c == 0x7F) continue;  // control characters are keys, not text
    // A minus counts only as the first character: typing "1-2" into an empty field leaves "12".
    if (contentType == InputContentType::IntegerNumber &&
        !((c >= '0' && c <= '9') || (c == '-' && cps.empty())))
      continue;
    if (characterLimit > 0 && int(cps.size()) >= characterLimit) break;
    cps.push_back(c);
    changed = true;
  }
  if (changed) {
    text_ = encodeUtf8(cps);
    refreshDisplay();
    onValueChanged.invoke();
  }
  // Ends editing last, so onEndEdit listeners see the text typed in the same call.
  if (submit) deactivateInputField();
}

void InputField::refreshDisplay() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

}  // namespace platform
