/*
 * Calls reset() on the listed guide points whenever this component is enabled, passing over unset
 * references and points inactive in the hierarchy.
 */
#include "guides/ik/ResetIKGuidePoints.h"

#include "platform/core/SceneObject.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(ResetIKGuidePoints)

void ResetIKGuidePoints::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoints", guidePoints);
}

void ResetIKGuidePoints::onEnable() {
  for (auto& point : guidePoints) {
    if (IKGuidePoint* p = point.get(); p && p->sceneObject().activeInHierarchy()) p->reset();
  }
}

}  // namespace game
