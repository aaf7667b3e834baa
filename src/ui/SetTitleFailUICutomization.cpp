/*
 * Writes the template's title into the failure screen, doing nothing when the screen or its text
 * is missing.
 */
#include "ui/SetTitleFailUICutomization.h"

#include "ui/BlendShapeGameOverUI.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::SetTitleFailUICutomization)

void SetTitleFailUICutomization::customize(BlendShapeGameOverUI* screen) {
  if (screen && screen->titleText) screen->titleText->setText(title);
}

}  // namespace game
