/*
 * Fills in and places two separate screens built on UIManager: a message box, and a settings box
 * resized on start. Neither shares code with the other beyond the base class, and each part of the
 * template is optional, so an unassigned one is skipped.
 */
#include "game/UIModalTextDialog.h"

#include "platform/ui/Image.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::UIModalTextDialog)
MARIONETTE_REGISTER_COMPONENT(game::SettingsDialogUI)

void UIModalTextDialog::setMessage(const std::string& title, const std::string& message,
                                   bool success) {
  if (titleText) titleText->setText(title);
  if (messageText) messageText->setText(message);
  // A success leaves the sprites as they are; only a failure swaps them.
  if (success) return;
  if (closeButton && redCloseButtonSprite) {
    if (auto* image = closeButton->sceneObject().getComponent<platform::Image>())
      image->sprite = redCloseButtonSprite;
  }
  if (barImage && redBarImageSprite) barImage->sprite = redBarImageSprite;
}

void UIModalTextDialog::moveDialog(platform::vec2 by) {
  if (dialog) dialog->setAnchoredPosition(dialog->anchoredPosition() + by);
}

void UIModalTextDialog::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("titleText", titleText);
  v("messageText", messageText);
  v("closeButton", closeButton);
  v("barImage", barImage);
  v("redCloseButtonSprite", redCloseButtonSprite);
  v("redBarImageSprite", redBarImageSprite);
  v("dialog", dialog);
  v("modalId", modalId);
}

void SettingsDialogUI::start() {
  startScreen();
  if (dialog) {
    // The cut is relative to the template, so a height delta of 900 becomes 720; running this
    // twice would take off 360.
    dialog->setSizeDelta(dialog->sizeDelta() - platform::vec2(0.0f, HEIGHT_REDUCTION));
  }
}

void SettingsDialogUI::visitFields(platform::FieldVisitor& v) {
  UIManager::visitFields(v);
  v("dialog", dialog);
}

}  // namespace game
