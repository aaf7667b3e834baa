/*
 * Keeps the list of providers that combining subclasses read, and fills it by a search at creation
 * if none were configured. Filtering happens only in awake, so providers added or set later stay
 * as given.
 */
#include "progress/CompositeProgressProvider.h"

#include <algorithm>

#include "input/CreationSearch.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(CompositeProgressProvider)

void CompositeProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("providers", providers);
}

void CompositeProgressProvider::addProvider(ProgressProvider* provider) {
  providers.emplace_back(provider);
}

void CompositeProgressProvider::setProgressProviders(std::vector<Ref<ProgressProvider>> list) {
  providers = std::move(list);
}

void CompositeProgressProvider::awake() {
  ProgressProvider::awake();
  if (providers.empty()) {
    std::vector<ProgressProvider*> found;
    // Runs in the creation step, before the children are active in the hierarchy.
    CreationSearch::findAll<ProgressProvider>(sceneObject(), found, 1);
    for (ProgressProvider* p : found) providers.emplace_back(p);
  }
  // The search covers this object too and can find the composite itself, whose getProgress would
  // then call itself without end.
  auto self = std::find_if(providers.begin(), providers.end(),
                           [this](const Ref<ProgressProvider>& p) { return p.get() == this; });
  if (self != providers.end()) providers.erase(self);
  // Applies to configured lists as well; empty references stay.
  std::erase_if(providers, [](const Ref<ProgressProvider>& p) {
    const ProgressProvider* q = p.get();
    return q && q->ignoredByParentCompositeProgressProvider;
  });
}

}  // namespace game
