#include "input/InputManager.h"

#include "game/GameManager.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/CreationSearch.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(InputManager)

void InputManager::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("endTouch", endTouch);
  v("startTouch", startTouch);
  v("touchDown", touchDown);
  v("touchToggledTimestamp", touchToggledTimestamp);
  v("touchMovedTimestamp", touchMovedTimestamp);
  v("touchTimestamp", touchTimestamp);
  v("inputEnabled", inputEnabled);
  v("supportMultiTouch", supportMultiTouch);
}

void InputManager::registerOperations(OperationBuilder<InputManager>& b) {
  b.add("setInputEnabled", &InputManager::setInputEnabled);
}

vec2 InputManager::getTouchPositionRatio() const {
  Screen fallback;
  const Screen* screen = engine().service<Screen>();
  if (!screen) screen = &fallback;
  return endTouch / vec2(static_cast<float>(screen->width), static_cast<float>(screen->height));
}

void InputManager::handleTouch(int, vec2 touchPosition, TouchPhase phase) {
  touchTimestamp = static_cast<float>(engine().time().time);
  if (phase == TouchPhase::Began) {
    if (!inputEnabled) return;
    startTouch = touchPosition;
    endTouch = touchPosition;
    setTouchDown(true);
  }
  if (!touchDown) return;
  if (phase == TouchPhase::Ended) {
    endTouch = touchPosition;
    setTouchDown(false);
    return;
  }
  if (phase == TouchPhase::Moved) {
    const vec2 delta = touchPosition - endTouch;
    // endTouch moves before the announcement: touch planes project it, and projecting the
    // previous position would deliver every movement one event late and drop the last one.
    endTouch = touchPosition;
    if (glm::dot(delta, delta) >= 1e-10f) {
      touchMovedTimestamp = touchTimestamp;
      touchMovementListeners.announce(delta);
    }
  }
  // Stationary and cancelled touches change nothing: a cancelled touch stays down until an
  // ended event arrives.
}

void InputManager::setTouchDown(bool b) {
  if (touchDown == b) return;
  touchDown = b;
  touchToggleListeners.announce(b);
  touchToggledTimestamp = static_cast<float>(engine().time().time);
}

InputManager* InputManager::findForLevel(const Level& level) {
  // Also called from the level's creation step, before its children are active in the hierarchy.
  return CreationSearch::find<InputManager>(level.sceneObject(), 5);
}

void InputManager::start() {
  if (GameManager* gm = GameManager::Instance) supportMultiTouch = gm->supportMultiTouch;
}

void InputManager::update() {
  const InputSystem* input = engine().service<InputSystem>();
  if (!input) return;
  const std::vector<Touch>& touches = input->touches();
  if (touches.empty()) return;
  if (!supportMultiTouch) {
    const Touch t = touches.front();
    handleTouch(t.fingerId, t.position, t.phase);
    return;
  }
  // A copy: listeners may run a frame of the input system indirectly (scripted tests).
  const std::vector<Touch> snapshot = touches;
  for (const Touch& t : snapshot) handleTouch(t.fingerId, t.position, t.phase);
}

}  // namespace game
