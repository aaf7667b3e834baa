/*
 * Projects the followed transform through the main camera into canvas coordinates and moves the
 * hint's rectangle there.
 */
#include "ui/GuidePointHint.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::GuidePointHint)

void GuidePointHint::follow() {
  platform::Transform* target = followedTransform.get();
  auto* rect = sceneObject().getComponent<platform::RectTransform>();
  platform::Camera* camera = platform::Camera::main(engine());
  platform::Canvas* canvas = platform::Canvas::nearest(sceneObject());
  // With any of these missing, the graphics keep their last state and position.
  if (!target || !rect || !camera || !canvas) return;
  const bool visible = guidePoint && guidePoint->sceneObject().activeInHierarchy();
  // Switches off the graphics, not the object: an inactive object would get no lateUpdate and
  // could not show itself again.
  for (auto* g : sceneObject().getComponents<platform::Graphic>()) g->setEnabled(visible);
  if (!visible) return;
  rect->setAnchoredPosition(
      platform::worldToCanvasPosition(*camera, canvas->rectTransform(), target->position()));
}

}  // namespace game
