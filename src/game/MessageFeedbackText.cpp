#include "game/MessageFeedbackText.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::MessageFeedbackText)

void MessageFeedbackText::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("messageFeedback", messageFeedback);
  v("text", text);
  v("visible", visible);
}

void MessageFeedbackText::start() {
  if (messageFeedback && text) text->setText(messageFeedback->message);
}

void MessageFeedbackText::update() {
  // The message may go with its level before the HUD rebuilds its labels.
  MessageFeedback* m = messageFeedback.get();
  if (!m || m->visible == visible) return;
  visible = m->visible;
  if (text) text->setEnabled(visible);
}

}  // namespace game
