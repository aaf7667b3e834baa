#pragma once
// Props with a behaviour of their own that need no physics: a hula hoop that swings with the
// hips, a drifting trail line and the wedding veil built on it, glasses that blur the view by a
// value, and pimples that pop when touched.

#include <deque>
#include <memory>
#include <vector>

#include "game/Generator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace platform {
class Mesh;
class Transform;
}  // namespace platform

namespace game {

class CameraMultiTarget;
class TouchPlane;

// A ring mesh around the y axis (radius to the tube's centre line, tube radius).
std::shared_ptr<platform::Mesh> makeTorusMesh(float radius, float tubeRadius, int segments = 32,
                                              int sides = 12);

class HoolaHoop : public platform::Component {
  MARIONETTE_COMPONENT(HoolaHoop, platform::Component)
 public:
  platform::Ref<platform::Transform> pivot;
  platform::Ref<platform::Transform> movedObject;
  platform::vec3 lastMovedObjectPosition{0.0f};
  float lerpMovementMultiplier = 0.1f;
  platform::vec3 originalPosition{0.0f};
  bool rotate = true;
  bool reposition = true;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

// A line whose points, once laid, drift by `velocity` and die after `lifetime` seconds.
class TrailRendererWithVelocity : public platform::Component {
  MARIONETTE_COMPONENT(TrailRendererWithVelocity, platform::Component)
 public:
  float lifetime = 5.0f;
  float minimumVertexDistance = 0.1f;
  platform::vec3 velocity{0.0f};
  float velocityMultiplier = 1.0f;
  platform::Ref<platform::LineRenderer> line;
  std::vector<platform::vec3> points;  // point 0 is the object itself, newest first
  std::deque<float> spawnTimes;        // of the points after the first, oldest first

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TrailRendererWithVelocity>& b);
  void setVelocityMultiplier(float m) { velocityMultiplier = m; }
  void AddPoint(platform::vec3 position);
  void RemovePoint();

 protected:
  void awake() override;
  void update() override;
};

class WeddingVeil : public Generator {
  MARIONETTE_COMPONENT(WeddingVeil, Generator)
 public:
  int count = 0;
  int maxCount = 1;
  float paddingStart = 0.0f, paddingEnd = 0.0f;
  float pitchStart = 0.0f, pitchEnd = 0.0f;
  float trailSpeedStartZ = 0.0f, trailSpeedEndZ = 0.0f, trailSpeedStartY = 0.0f,
        trailSpeedEndY = 0.0f;
  float tilingStart = 1.0f, tilingEnd = 1.0f;
  float oscilationStart = 0.0f, oscilationEnd = 0.0f;
  platform::Ref<TrailRendererWithVelocity> trailRenderer;
  platform::Ref<platform::LineRenderer> lineRenderer;
  platform::Ref<CameraMultiTarget> cameraTarget;
  platform::vec3 trailVelocity{0.0f};
  float trailVelocityOffset = 0.0f;
  float oscilation = 0.0f;

  static constexpr float STEP_DURATION = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<WeddingVeil>& b);
  void increment() { setCount(count + 1); }
  void setCount(int n);
  void interpolate(float ratio);
  void generate() override { increment(); }

 protected:
  void start() override;
  void update() override;
};

// What the glasses add to the camera: the blur material and how strong it is (0 none, 1 full);
// the render system draws it.
class CameraBlurEffect : public platform::CameraBlur {
  MARIONETTE_COMPONENT(CameraBlurEffect, platform::CameraBlur)
};

class BlurGlasses : public platform::Component {
  MARIONETTE_COMPONENT(BlurGlasses, platform::Component)
 public:
  std::shared_ptr<platform::Material> blurMaterial;
  platform::Ref<CameraBlurEffect> blur;
  float highBlurAmount = 0.7f;
  float lowBlueAmount = 0.0f;
  float initialBlurAmount = 1.0f;

  static constexpr const char* NO_CAMERA_ERROR =
      "Main camera not found on scene, using fall back but fix it!";

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlurGlasses>& b);
  void setBlurRatio(float r);

 protected:
  void onEnable() override;
  void onDisable() override;
};

class Pimple : public platform::Component {
  MARIONETTE_COMPONENT(Pimple, platform::Component)
 public:
  bool activated = false;
  platform::Ref<TouchPlane> touchPlane;
  float touchDistance = 0.1f;
  platform::Ref<platform::SceneObject> explosionEffect;
  platform::Color color{1.0f};

  static constexpr float SWELL_DURATION = 1.0f;
  static constexpr float POP_DELAY = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;
  void handleTouchToggled(platform::vec3 position, bool touchDown);

 protected:
  void start() override;
  void onDisable() override;

 private:
  platform::Sequence doPop();
  bool listening_ = false;
};

}  // namespace game
