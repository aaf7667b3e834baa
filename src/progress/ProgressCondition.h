#pragma once
// An extra yes/no hook a pose provider consults before it reports its goal.

#include "platform/core/Component.h"

namespace game {

class ProgressCondition : public platform::Component {
  MARIONETTE_COMPONENT(ProgressCondition, platform::Component)
 public:
  virtual bool checkProgressCondition() = 0;
};

}  // namespace game
