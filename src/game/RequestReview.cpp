/*
 * Holds only the registration line of a component that has no data or behaviour of its own.
 */
#include "game/RequestReview.h"

MARIONETTE_REGISTER_COMPONENT(game::RequestReview)
