/*
 * Supplies the empty default of customize that subclasses replace.
 */
#include "ui/FailUICustomization.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::FailUICustomization)

void FailUICustomization::customize(BlendShapeGameOverUI*) {}

}  // namespace game
