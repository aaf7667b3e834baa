/*
 * Writes the template's title into the completion screen, doing nothing when the screen or its
 * text is missing.
 */
#include "ui/TitleCompletionUICustomization.h"

#include "ui/BlendShapeCompleteUI.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TitleCompletionUICustomization)

void TitleCompletionUICustomization::customize(BlendShapeCompleteUI* screen) {
  if (screen && screen->titleText) screen->titleText->setText(title);
}

}  // namespace game
