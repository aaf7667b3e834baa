#pragma once
// Wait until objects are switched on (or, reversed, off). Only each object's own flag counts,
// not its parents'.

#include <vector>

#include "platform/core/Ref.h"
#include "progress/ConditionProgressProvider.h"

namespace platform {
class SceneObject;
}

namespace game {

class ActiveObjectConditionProgressProvider : public ConditionProgressProvider {
  MARIONETTE_COMPONENT(ActiveObjectConditionProgressProvider, ConditionProgressProvider)
 public:
  platform::Ref<platform::SceneObject> obj;
  bool reverse = false;
  std::vector<platform::Ref<platform::SceneObject>> additionalObjects;

  void visitFields(platform::FieldVisitor& v) override;
  // A missing object fails either way.
  bool evaluateProgressCondition() override;
};

}  // namespace game
