#pragma once
// The HUD label of one level message: shows its text and follows its visibility every frame.

#include "game/MessageFeedback.h"
#include "platform/ui/Text.h"

namespace game {

class MessageFeedbackText : public platform::Component {
  MARIONETTE_COMPONENT(MessageFeedbackText, platform::Component)
 public:
  platform::Ref<MessageFeedback> messageFeedback;
  platform::Ref<platform::Text> text;
  bool visible = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

}  // namespace game
