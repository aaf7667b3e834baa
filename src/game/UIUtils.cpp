/*
 * Changes a used button's look and maps world points onto a canvas. Both are stateless: nothing
 * records that a button was already dimmed.
 */
#include "game/UIUtils.h"

#include "game/TransformUtils.h"
#include "game/UIWidgets.h"
#include "platform/render/Camera.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

void UIUtils::disableButton(platform::Button* button) {
  if (!button) return;
  const platform::Transform* t = &button->transform();
  if (auto* wiggle = TransformUtils::find<WiggleButton>(t, 5, true)) wiggle->setEnabled(false);
  if (auto* tw = button->engine().service<platform::TweenManager>()) {
    platform::scaleTo(*tw, button->transform(), DISABLED_SCALE, 0.5f)
        .setEase(platform::Ease::OutBack)
        .setTarget(&button->transform());
  }
  std::vector<platform::Image*> images;
  TransformUtils::findAll<platform::Image>(t, images, 5, true);
  // The factors multiply the present alpha, so a second call dims further (1.0, then 0.7, then
  // 0.49), whereas the scale goes to a fixed 0.95.
  for (platform::Image* i : images) i->setAlpha(i->alpha() * IMAGE_ALPHA_FACTOR);
  std::vector<platform::Text*> texts;
  TransformUtils::findAll<platform::Text>(t, texts, 5, true);
  for (platform::Text* x : texts) x->setAlpha(x->alpha() * TEXT_ALPHA_FACTOR);
}

void UIUtils::disableButtons(const std::vector<platform::Button*>& buttons) {
  // Null entries are allowed, since disableButton returns on them.
  for (platform::Button* b : buttons) disableButton(b);
}

platform::vec2 UIUtils::WorldToCanvasPosition(const platform::RectTransform& canvas,
                                              const platform::Camera& camera,
                                              const platform::vec3& worldPosition) {
  const platform::vec3 v = camera.worldToViewportPoint(worldPosition);
  const float w = canvas.width();
  const float h = canvas.height();
  const platform::vec2 pivot = canvas.pivot();
  // Viewport fractions become canvas units measured from the pivot: on a 1000 by 500 canvas with
  // pivot (0.5, 0.5), the fraction (0.75, 0.5) gives (250, 0). The depth v.z is dropped, so the
  // result does not tell whether the point is in front of the camera.
  return {v.x * w - w * pivot.x, v.y * h - h * pivot.y};
}

}  // namespace game
