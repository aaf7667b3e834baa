#pragma once
// The start screen: shows the game's name; its start button starts the level.

#include "game/UIManager.h"
#include "platform/ui/Text.h"

namespace game {

class UIStart : public UIManager {
  MARIONETTE_COMPONENT(UIStart, UIManager)
 public:
  platform::Ref<platform::Text> titleText;

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("titleText", titleText);
  }

 protected:
  void start() override;

 private:
  platform::Sequence doStart();
};

}  // namespace game
