#pragma once
// Adds listeners to the nearest IK stage above it: each calls the named argument-free operation
// of one target component when that stage starts advancing.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class AssignCallbackToParentIKCutSceneAdvanceListener : public platform::Component {
  MARIONETTE_COMPONENT(AssignCallbackToParentIKCutSceneAdvanceListener, platform::Component)
 public:
  std::vector<platform::Ref<platform::Component>> targets;
  std::vector<std::string> methods;

  // Authoring aid: appends one target and the name of its operation.
  void registerCallback(platform::Component* component, const std::string& method);

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("targets", targets);
    v("methods", methods);
  }

 protected:
  void onEnable() override;

 private:
  platform::Sequence doAssign();
};

}  // namespace game
