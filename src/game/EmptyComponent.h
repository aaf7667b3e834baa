#pragma once
// Marks an object; carries nothing.

#include "platform/core/Engine.h"

namespace game {

class EmptyComponent : public platform::Component {
  MARIONETTE_COMPONENT(EmptyComponent, platform::Component)
};

}  // namespace game
