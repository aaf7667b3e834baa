#pragma once
// A provider that combines several others. With an empty configured list it collects the active
// providers of its own object and its direct children at creation.

#include <vector>

#include "platform/core/Ref.h"
#include "progress/ProgressProvider.h"

namespace game {

class CompositeProgressProvider : public ProgressProvider {
  MARIONETTE_COMPONENT(CompositeProgressProvider, ProgressProvider)
 public:
  std::vector<platform::Ref<ProgressProvider>> providers;

  void visitFields(platform::FieldVisitor& v) override;

  // Appends without a duplicate check.
  void addProvider(ProgressProvider* provider);
  void setProgressProviders(std::vector<platform::Ref<ProgressProvider>> list);

 protected:
  // ---- overridable operations, in slot order: getProgress() (inherited), the creation step ----
  void awake() override;
};

}  // namespace game
