#pragma once
// Maps the level's single pointer into the scene: the camera ray through the touch meets a plane
// (through this object's position, normal along its forward axis), and world positions and
// world deltas are announced to the plane's own listeners, usually the guide points below it.

#include "input/ListenerList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Transform;
}

namespace game {

class CameraMultiTarget;
class InputManager;
class Level;

// (vector3 position, vector3 delta) in world units.
using TouchPlaneMoveListener = ListenerList<platform::vec3, platform::vec3>;
// (vector3 position, bool touchDown).
using TouchPlaneToggleListener = ListenerList<platform::vec3, bool>;

class TouchPlane : public platform::Component {
  MARIONETTE_COMPONENT(TouchPlane, platform::Component)
 public:
  platform::vec3 movementForwardNormal{0.0f};
  platform::vec3 touchPlaneUp{0.0f};
  platform::vec3 touchPlaneRight{0.0f};
  platform::Ref<CameraMultiTarget> cameraMultiTarget;
  float movementScale = 1.0f;
  platform::Ref<Level> level;
  platform::vec3 lastRawTouchPosition{0.0f};
  platform::vec3 lastTouchPosition{0.0f};
  platform::vec3 lastSmoothedTouchPosition{0.0f};
  platform::Ref<InputManager> inputManager;
  platform::Ref<platform::Transform> debugPositionVisalizationObject;
  bool smoothMovementDebugVisualizationObject = false;
  bool ignoreAxisX = false;
  bool ignoreAxisY = false;
  bool ignoreAxisZ = false;
  float maxMovementDistancePerSecond = 0.0f;
  bool started = false;
  bool ignoreTouches = false;
  // Not configurable: one world unit.
  float maxMovementDistancePerFrame = 1.0f;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TouchPlane>& b);

  template <class R, class B>
  void addTouchMovementListener(R* r, void (B::*fn)(platform::vec3, platform::vec3)) {
    touchMovementListeners.add(r, fn);
  }
  template <class R, class B>
  void removeTouchMovementListener(R* r, void (B::*fn)(platform::vec3, platform::vec3)) {
    touchMovementListeners.remove(r, fn);
  }
  template <class R, class B>
  void addTouchToggleListener(R* r, void (B::*fn)(platform::vec3, bool)) {
    touchToggleListeners.add(r, fn);
  }
  template <class R, class B>
  void removeTouchToggleListener(R* r, void (B::*fn)(platform::vec3, bool)) {
    touchToggleListeners.remove(r, fn);
  }
  TouchPlaneMoveListener& movementListeners() { return touchMovementListeners; }
  TouchPlaneToggleListener& toggleListeners() { return touchToggleListeners; }

  // The main camera's ray through the screen point on the plane; the origin when it misses.
  platform::vec3 getTouchPositionOnPlane(platform::vec2 screenPosition);
  void setIgnoreAxisX(bool b) { ignoreAxisX = b; }
  void setIgnoreAxisY(bool b) { ignoreAxisY = b; }
  void setIgnoreAxisZ(bool b) { ignoreAxisZ = b; }
  void setMovementScale(float s) { movementScale = s; }
  void setIgnoreTouches(bool b) { ignoreTouches = b; }
  // A world position fed through the same path as a real touch movement.
  void forceMove(platform::vec3 touchWorldPosition) { handleTouchMoved(touchWorldPosition); }
  void updateNormals();

  // Registered with the input manager.
  void handleTouchDown(bool touchDown);
  void handleTouchMoved(platform::vec2 touchDelta);
  void handleTouchMoved(platform::vec3 touchWorldPosition);

 protected:
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void registerWithInputManager();
  void unregisterFromInputManager();

  TouchPlaneMoveListener touchMovementListeners;
  TouchPlaneToggleListener touchToggleListeners;
  bool registered_ = false;
};

}  // namespace game
