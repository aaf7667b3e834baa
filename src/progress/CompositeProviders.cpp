// The composite providers: mean, closest child, autocompleted guide points, and the setter that
// hands a composite its children.
#include <algorithm>

#include "guides/GuidePoint.h"
#include "progress/AndProgressProvider.h"
#include "progress/AutocompletedGuidePointsProgressProvider.h"
#include "progress/CompositeProgressProviderChildrenSetter.h"
#include "progress/OrProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(AndProgressProvider)
MARIONETTE_REGISTER_COMPONENT(OrProgressProvider)
MARIONETTE_REGISTER_COMPONENT(AutocompletedGuidePointsProgressProvider)
MARIONETTE_REGISTER_COMPONENT(CompositeProgressProviderChildrenSetter)

void AndProgressProvider::visitFields(FieldVisitor& v) {
  CompositeProgressProvider::visitFields(v);
  v("lastProgress", lastProgress);
}

// Progress counts down to 0 at the goal, so children at 0.2 and 0.6 give 0.4.
float AndProgressProvider::getProgress() {
  if (providers.empty()) return 1.0f;
  float sum = 0.0f;
  for (const Ref<ProgressProvider>& p : providers) sum += p->getProgress();
  lastProgress = sum / static_cast<float>(providers.size());
  return lastProgress;
}

void OrProgressProvider::visitFields(FieldVisitor& v) {
  CompositeProgressProvider::visitFields(v);
  v("leniency", leniency);
}

// The smallest value is the child closest to its goal. Starting at 1 caps the result and gives 1 -
// leniency with no children. Children at 0.7 and 0.3 with a leniency of 0.1 give 0.2; the result
// is not clamped and can fall below 0.
float OrProgressProvider::getProgress() {
  float m = 1.0f;
  for (const Ref<ProgressProvider>& p : providers) m = std::min(m, p->getProgress());
  return m - leniency;
}

void AutocompletedGuidePointsProgressProvider::visitFields(FieldVisitor& v) {
  CompositeProgressProvider::visitFields(v);
  v("guidePoints", guidePoints);
}

float AutocompletedGuidePointsProgressProvider::getProgress() {
  if (guidePoints.empty()) return 1.0f;
  int done = 0;
  for (const Ref<GuidePoint>& g : guidePoints) {
    if (g->autocompleted) ++done;
  }
  // Three of four points done give 0.25. The casts keep this from being an integer division.
  return 1.0f - static_cast<float>(done) / static_cast<float>(guidePoints.size());
}

void CompositeProgressProviderChildrenSetter::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("progressProviders", progressProviders);
}

// Replaces the composite's whole list with a copy, including anything it collected in awake, and
// does so again at each enable. Without a composite on this object nothing happens.
void CompositeProgressProviderChildrenSetter::onEnable() {
  if (auto* composite = sceneObject().getComponent<CompositeProgressProvider>()) {
    composite->setProgressProviders(progressProviders);
  }
}

}  // namespace game
