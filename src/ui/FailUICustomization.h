#pragma once
// Placed on a level template to adjust the failure screen; the base changes nothing.

#include "platform/core/Component.h"

namespace game {

class BlendShapeGameOverUI;

class FailUICustomization : public platform::Component {
  MARIONETTE_COMPONENT(FailUICustomization, platform::Component)
 public:
  virtual void customize(BlendShapeGameOverUI* screen);
};

}  // namespace game
