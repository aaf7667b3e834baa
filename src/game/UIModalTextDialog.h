#pragma once
// A modal message box over the current screen: a title, a message and a close button. A failure
// message takes the red close button and bar; the game manager opens one at a time.

#include <memory>
#include <string>

#include "game/BackKeyHandler.h"
#include "game/UIManager.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class UIModalTextDialog : public UIManager {
  MARIONETTE_COMPONENT(UIModalTextDialog, UIManager)
 public:
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> messageText;
  platform::Ref<platform::Button> closeButton;
  platform::Ref<platform::Image> barImage;
  std::shared_ptr<platform::Sprite> redCloseButtonSprite;
  std::shared_ptr<platform::Sprite> redBarImageSprite;
  platform::Ref<platform::RectTransform> dialog;
  std::string modalId;

  void setMessage(const std::string& title, const std::string& message, bool success);
  void moveDialog(platform::vec2 by);

  void visitFields(platform::FieldVisitor& v) override;
};

// The settings dialog: a screen whose box is 180 units shorter than its template.
class SettingsDialogUI : public UIManager, public BackKeyHandler {
  MARIONETTE_COMPONENT(SettingsDialogUI, UIManager)
 public:
  static constexpr float HEIGHT_REDUCTION = 180.0f;
  platform::Ref<platform::RectTransform> dialog;
  bool handleBackKey() override { return dismissModalOnBack(); }
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

}  // namespace game
