/*
 * Registers the message component and publishes its fields and two visibility operations by name,
 * so event lists can switch a message on or off.
 */
#include "game/MessageFeedback.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::MessageFeedback)

void MessageFeedback::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("message", message);
  v("visible", visible);
  v("hideOnDisable", hideOnDisable);
}

void MessageFeedback::registerOperations(platform::OperationBuilder<MessageFeedback>& b) {
  b.add("setVisible", &MessageFeedback::setVisible);
  b.add("makeInvisibleIfTrue", &MessageFeedback::makeInvisibleIfTrue);
}

}  // namespace game
