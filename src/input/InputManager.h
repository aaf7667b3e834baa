#pragma once
// Reduces the device's touches to one pointer per level: it goes down, moves in screen pixels
// and goes up, and every change is announced to the registered listeners.

#include "input/ListenerList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/InputTypes.h"

namespace game {

class Level;

// (vector2 delta) in screen pixels.
using TouchMoveListener = ListenerList<platform::vec2>;
// (bool touchDown).
using TouchToggleListener = ListenerList<bool>;

class InputManager : public platform::Component {
  MARIONETTE_COMPONENT(InputManager, platform::Component)
 public:
  platform::vec2 endTouch{0.0f};
  platform::vec2 startTouch{0.0f};
  bool touchDown = false;
  float touchToggledTimestamp = 0.0f;
  float touchMovedTimestamp = 0.0f;
  float touchTimestamp = 0.0f;
  bool inputEnabled = true;
  bool supportMultiTouch = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<InputManager>& b);

  template <class R, class B>
  void addTouchMovementListener(R* r, void (B::*fn)(platform::vec2)) {
    touchMovementListeners.add(r, fn);
  }
  template <class R, class B>
  void removeTouchMovementListener(R* r, void (B::*fn)(platform::vec2)) {
    touchMovementListeners.remove(r, fn);
  }
  template <class R, class B>
  void addTouchToggleListener(R* r, void (B::*fn)(bool)) {
    touchToggleListeners.add(r, fn);
  }
  template <class R, class B>
  void removeTouchToggleListener(R* r, void (B::*fn)(bool)) {
    touchToggleListeners.remove(r, fn);
  }
  TouchMoveListener& movementListeners() { return touchMovementListeners; }
  TouchToggleListener& toggleListeners() { return touchToggleListeners; }

  // endTouch over the screen size: 0..1 on each axis.
  platform::vec2 getTouchPositionRatio() const;
  // One touch event; the finger id is not used (all fingers drive the same pointer).
  void handleTouch(int touchFingerId, platform::vec2 touchPosition, platform::TouchPhase phase);
  void setTouchDown(bool b);
  // Event-list setter.
  void setInputEnabled(bool b) { inputEnabled = b; }

  // The input manager a level owns: the first active one on the level's object or up to five
  // levels below it.
  static InputManager* findForLevel(const Level& level);

 protected:
  void start() override;
  void update() override;

 private:
  TouchMoveListener touchMovementListeners;
  TouchToggleListener touchToggleListeners;
};

}  // namespace game
