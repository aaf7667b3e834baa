#pragma once
// Ends the level it sits in, with success or failure, whenever it is enabled.

#include "platform/core/Component.h"

namespace game {

class FinishLevel : public platform::Component {
  MARIONETTE_COMPONENT(FinishLevel, platform::Component)
 public:
  bool finishWithSuccess = false;

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("finishWithSuccess", finishWithSuccess);
  }

 protected:
  void onEnable() override;
};

}  // namespace game
