#include "guides/ik/MoveGuideControlPointOnTouch.h"

#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(MoveGuideControlPointOnTouch)

void MoveGuideControlPointOnTouch::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("guidePoint", guidePoint);
  v("axis", axis);
  v("valueWhenTouchUp", valueWhenTouchUp);
  v("valueWhenTouchDown", valueWhenTouchDown);
  v("duration", duration);
  v("touchUpListeners", touchUpListeners);
  v("touchDownListeners", touchDownListeners);
}

void MoveGuideControlPointOnTouch::start() {
  level.reset(TransformUtils::findLevelParent(&transform()));
  InputManager* input = level ? InputManager::findForLevel(*level) : nullptr;
  if (!input) return;
  input->addTouchToggleListener(this, &MoveGuideControlPointOnTouch::handleTouchToggled);
  registered_.reset(input);
  // A finger already on the screen when the stage begins counts as a touch now.
  if (input->touchDown) handleTouchToggled(true);
}

void MoveGuideControlPointOnTouch::onDisable() {
  if (InputManager* input = registered_.get()) {
    input->removeTouchToggleListener(this, &MoveGuideControlPointOnTouch::handleTouchToggled);
  }
  registered_.reset();
}

void MoveGuideControlPointOnTouch::handleTouchToggled(bool down) {
  touchDown = down;
  IKGuidePoint* point = guidePoint.get();
  Transform* control = point ? point->controlPoint.get() : nullptr;
  const vec3 value = down ? valueWhenTouchDown : valueWhenTouchUp;
  auto* tweens = engine().service<TweenManager>();
  if (control && tweens) {
    for (int i = 0; i < 3; ++i) {
      if (axis[i] == 0.0f) continue;
      moveAxisTo(*tweens, *control, static_cast<Axis>(i), value[i], duration);
      break;
    }
  }
  if (!down) touchUpListeners.invoke();
  syncSequence.stop();
  syncSequence = startSequence(doSync());
}

// The effector follows the sliding control point every frame until the slide has had its time.
Sequence MoveGuideControlPointOnTouch::doSync() {
  float elapsed = 0.0f;
  while (elapsed < duration) {
    if (IKGuidePoint* point = guidePoint.get()) point->syncEffectorWithControlPoint();
    co_await nextFrame();
    elapsed += engine().time().deltaTime;
  }
  // The slide takes its last step in this frame's tween phase, after the sync above; without
  // one more sync the limb would stop a step short of the control point.
  co_await endOfFrame();
  if (IKGuidePoint* point = guidePoint.get()) point->syncEffectorWithControlPoint();
  if (touchDown) touchDownListeners.invoke();
}

}  // namespace game
