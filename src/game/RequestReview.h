#pragma once
// Marks a level template as a review level.

#include "platform/core/Engine.h"

namespace game {

class RequestReview : public platform::Component {
  MARIONETTE_COMPONENT(RequestReview, platform::Component)
};

}  // namespace game
