/*
 * Supplies the empty default of customize that subclasses replace.
 */
#include "ui/CompletionUICustomization.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::CompletionUICustomization)

void CompletionUICustomization::customize(BlendShapeCompleteUI*) {}

}  // namespace game
