#pragma once
// Wait until a component is enabled, or until an event list forces the condition.

#include "platform/core/Ref.h"
#include "progress/ConditionProgressProvider.h"

namespace game {

class EnabledComponentConditionProgressProvider : public ConditionProgressProvider {
  MARIONETTE_COMPONENT(EnabledComponentConditionProgressProvider, ConditionProgressProvider)
 public:
  platform::Ref<platform::Component> component;
  bool forceEnable = false;

  void visitFields(platform::FieldVisitor& v) override;
  // The component's own enabled flag; its object's state does not matter.
  bool evaluateProgressCondition() override;
  void setForceEnabled(bool value) { forceEnable = value; }
};

}  // namespace game
