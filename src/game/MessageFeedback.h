#pragma once
// A message of a level template (for example "Too far!"). The gameplay HUD mirrors each one in a
// label; event lists elsewhere in the level switch it on and off.

#include <string>

#include "platform/core/Engine.h"

namespace game {

class MessageFeedback : public platform::Component {
  MARIONETTE_COMPONENT(MessageFeedback, platform::Component)
 public:
  std::string message;
  bool visible = false;
  bool hideOnDisable = false;

  void setVisible(bool b) { visible = b; }
  void makeInvisibleIfTrue(bool b) {
    if (b) visible = false;
  }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<MessageFeedback>& b);

 protected:
  void onDisable() override {
    if (hideOnDisable) visible = false;
  }
};

}  // namespace game
