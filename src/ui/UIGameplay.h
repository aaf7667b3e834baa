#pragma once
// The screen shown while a level is played: the level number and short messages.

#include "game/UIManager.h"
#include "platform/ui/Text.h"

namespace game {

class UIGameplay : public UIManager {
  MARIONETTE_COMPONENT(UIGameplay, UIManager)
 public:
  platform::Ref<platform::Text> textMessage;
  platform::Ref<platform::Text> levelIndexText;

  void showTextMessage(const std::string& text);

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("textMessage", textMessage);
    v("levelIndexText", levelIndexText);
  }
  static void registerOperations(platform::OperationBuilder<UIGameplay>& b) {
    b.add("showTextMessage", &UIGameplay::showTextMessage);
  }

 protected:
  // No background and no timestamp: only the fade-in and the level number.
  void start() override;
};

}  // namespace game
