#pragma once
// Placed on a level template to adjust the completion screen; the base changes nothing.

#include "platform/core/Component.h"

namespace game {

class BlendShapeCompleteUI;

class CompletionUICustomization : public platform::Component {
  MARIONETTE_COMPONENT(CompletionUICustomization, platform::Component)
 public:
  virtual void customize(BlendShapeCompleteUI* screen);
};

}  // namespace game
