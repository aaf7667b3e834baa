#pragma once
// Hands its own list of providers to the composite on its object each time it is enabled.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class ProgressProvider;

class CompositeProgressProviderChildrenSetter : public platform::Component {
  MARIONETTE_COMPONENT(CompositeProgressProviderChildrenSetter, platform::Component)
 public:
  std::vector<platform::Ref<ProgressProvider>> progressProviders;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game
