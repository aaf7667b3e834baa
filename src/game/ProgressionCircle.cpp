/*
 * Shows a circle's state by activating and hiding the scene objects of its three images. The green
 * image's active flag is the only record of that state: makeGreen() sets it and isGreen() reads it
 * back.
 */
#include "game/ProgressionCircle.h"

#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::ProgressionCircle)

namespace {

void setShown(const platform::Ref<platform::Image>& image, bool shown) {
  if (platform::Image* i = image.get()) i->sceneObject().setActive(shown);
}

}  // namespace

void ProgressionCircle::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("orangeImage", orangeImage);
  v("greenImage", greenImage);
  v("chestImage", chestImage);
}

// Reads the object's own flag, so a circle inside a hidden panel still reports its state. A circle
// without a green image never counts as green.
bool ProgressionCircle::isGreen() const {
  const platform::Image* g = greenImage.get();
  return g && g->sceneObject().activeSelf();
}

void ProgressionCircle::makeGreen(bool animate) {
  platform::Image* green = greenImage.get();
  setShown(greenImage, true);
  if (!animate) {
    setShown(orangeImage, false);
    return;
  }
  if (!green) return;
  platform::Transform& t = green->transform();
  // Scaled to zero before the tween starts, or the image would stand at full size during the 0.5
  // delay.
  t.setLocalScale(glm::vec3(0.0f));
  if (platform::TweenManager* tw = engine().service<platform::TweenManager>()) {
    platform::scaleTo(*tw, t, 1.0f, GROW_DURATION)
        .setDelay(GROW_DELAY)
        .setEase(platform::Ease::OutElastic);
  } else {
    // With no tween service nothing would grow the image again, so it gets its final size here.
    t.setLocalScale(glm::vec3(1.0f));
  }
}

void ProgressionCircle::showChest() {
  setShown(orangeImage, false);
  setShown(chestImage, true);
}

}  // namespace game
