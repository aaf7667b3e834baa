#pragma once
// A single-line text entry field: tap (or activateInputField) to focus, type, Backspace deletes,
// Return ends editing. Shows its text in `textComponent`, or `placeholder` while empty.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace platform {

enum class InputContentType { Standard, IntegerNumber };

class InputField : public Component, public PointerEventTarget {
  MARIONETTE_COMPONENT(InputField, Component)
 public:
  void visitFields(FieldVisitor& v) override;
  static void registerOperations(OperationBuilder<InputField>& ops);

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;  // code points; 0 = no limit
  InputContentType contentType = InputContentType::Standard;
  bool interactable = true;
  EventList<> onValueChanged;
  EventList<> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  bool isFocused() const { return focused_; }
  // Selects the field for typing.
  void activateInputField();
  void deactivateInputField();

  // Called by the UI system with this frame's typed text and keys while focused.
  void handleTyping(const std::string& typed, bool backspace, bool submit);
  void onPointerClick(const PointerEventData&) override { activateInputField(); }

 protected:
  void onDisable() override { focused_ = false; }
  void lateUpdate() override { refreshDisplay(); }

 private:
  void refreshDisplay();
  std::string text_;
  bool focused_ = false;
};

}  // namespace platform

MARIONETTE_ENUM(platform::InputContentType, "Standard", "IntegerNumber");
