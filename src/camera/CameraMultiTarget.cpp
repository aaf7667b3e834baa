/*
 * Solves the pose from which a camera with a given viewing direction sees all target positions,
 * and eases a transform toward it. The solver works in axes turned to the view, where fitting
 * becomes a separate problem for width and height. The update hooks and an end-of-frame loop all
 * lead to updateCamera, but updateType lets just one of them through. awake must run first, since
 * it picks the camera used for solving and the transform that is moved. The static damping
 * functions keep no state; callers pass the velocity in.
 */
#include "camera/CameraMultiTarget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(CameraMultiTarget)

namespace {

constexpr float POSITION_EPSILON = 1e-5f;
// |dot| of two unit quaternions this close to 1 means the same rotation.
constexpr float ROTATION_DOT_EPSILON = 1e-6f;

}  // namespace

// Compares squared distances to avoid a square root. The absolute value of the dot product makes q
// and -q, which are the same rotation, compare equal.
bool PositionAndRotation::operator==(const PositionAndRotation& other) const {
  const vec3 d = Position - other.Position;
  if (glm::dot(d, d) >= POSITION_EPSILON * POSITION_EPSILON) return false;
  return std::abs(glm::dot(Rotation, other.Rotation)) >= 1.0f - ROTATION_DOT_EPSILON;
}

// Positions 0.000499 and 0.000501 compare equal but round to 0 and 1, so different hashes do not
// prove that two poses differ.
size_t PositionAndRotation::hash() const {
  // Quantised so poses that compare equal usually hash alike.
  auto q = [](float f) { return std::hash<long long>()(std::llround(f * 1000.0f)); };
  // q and -q are the same rotation.
  const quat r = Rotation.w < 0.0f ? -Rotation : Rotation;
  size_t h = q(Position.x);
  for (float f : {Position.y, Position.z, r.w, r.x, r.y, r.z}) {
    h ^= q(f) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  return h;
}

void CameraMultiTarget::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("Pitch", Pitch);
  v("Yaw", Yaw);
  v("Roll", Roll);
  v("PaddingLeft", PaddingLeft);
  v("PaddingRight", PaddingRight);
  v("PaddingUp", PaddingUp);
  v("PaddingDown", PaddingDown);
  v("MoveSmoothTime", MoveSmoothTime);
  v("_camera", _camera);
  v("_targets", _targets);
  v("_debugProjection", _debugProjection);
  v("updateType", updateType);
  v("objectToOrient", objectToOrient);
  v("updateCameraTransform", updateCameraTransform);
  v("maxPositionDampSpeed", maxPositionDampSpeed);
  v("maxRotationDampSpeed", maxRotationDampSpeed);
  v("updateCameraInEditor", updateCameraInEditor);
  v("editorUpdatePositionAndRotation", editorUpdatePositionAndRotation);
}

void CameraMultiTarget::SetTargets(std::vector<Ref<SceneObject>> targets) {
  _targets = std::move(targets);
}

// With no targets updateCamera returns early, so the camera stays where it is.
void CameraMultiTarget::ClearTargets() { _targets.clear(); }

// Changes only the camera whose lens is used for solving; objectToOrient, the transform that
// moves, stays the same. awake overwrites this choice.
void CameraMultiTarget::setCamera(Camera* camera) { _camera.reset(camera); }

Camera* CameraMultiTarget::getCamera() const { return _camera.get(); }

PositionAndRotation CameraMultiTarget::TargetPositionAndRotation(
    const Camera& camera, const std::vector<Ref<SceneObject>>& targets) const {
  if (targets.empty()) throw std::logic_error("no targets to frame");
  // fieldOfView is the full vertical angle in degrees, so 60 gives a half angle of 30 and a tanV
  // of about 0.577.
  const float hv = camera.fieldOfView * 0.017453292f * 0.5f;
  const float tanV = std::tan(hv);
  const float tanH = tanV * camera.aspect();  // tan(atan(tan(hv) * aspect))

  const quat r = eulerToQuat(vec3(Pitch, Yaw, Roll));
  const quat rInv = glm::inverse(r);

  // The points in the camera's own frame stay on the stack for the usual handful of targets.
  constexpr size_t INLINE = 32;
  vec3 inlinePoints[INLINE];
  std::vector<vec3> heapPoints;
  vec3* points = inlinePoints;
  if (targets.size() > INLINE) {
    heapPoints.resize(targets.size());
    points = heapPoints.data();
  }
  float maxZ = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < targets.size(); ++i) {
    // Turning the world positions by the inverse rotation makes z the viewing depth, with larger
    // values farther away. No translation is involved, so the world origin is kept.
    points[i] = rInv * targets[i]->transform().position();
    maxZ = std::max(maxZ, points[i].z);
  }
  // The plane lies behind the farthest target, so each depth below is positive. Its offset cancels
  // out: moving the plane back by k also raises the solved distance by k.
  const float planeZ = maxZ + 3.0f;

  float lrMax = -std::numeric_limits<float>::infinity(),
        lrMin = std::numeric_limits<float>::infinity();
  float tbMax = lrMax, tbMin = lrMin;
  for (size_t i = 0; i < targets.size(); ++i) {
    const vec3 p = points[i];
    const float depth = planeZ - p.z;
    const float h = depth * tanH, v = depth * tanV;
    // Each target sends lines parallel to the view's edges onto the plane, and the outermost hits
    // bound the view. With tanH = 1, targets at x = -4 and 4 on z = 0 and the plane at 3 hit at -7
    // and 7. That gives a distance of 7 and a camera at z = -4, where the half width at the
    // targets is exactly 4.
    lrMax = std::max(lrMax, p.x + h);
    lrMin = std::min(lrMin, p.x - h);
    tbMax = std::max(tbMax, p.y + v);
    tbMin = std::min(tbMin, p.y - v);
  }
  // Padding is a length in world units, not a share of the screen. A lone target without padding
  // would put the camera right on the target.
  const ProjectionHits leftRight =
      ProjectionHits(lrMax, lrMin).AddPadding(PaddingRight, PaddingLeft);
  const ProjectionHits topBottom = ProjectionHits(tbMax, tbMin).AddPadding(PaddingUp, PaddingDown);

  const float distanceLR = (leftRight.Max - leftRight.Min) * 0.5f / tanH;
  const float distanceTB = (topBottom.Max - topBottom.Min) * 0.5f / tanV;
  // The larger distance satisfies both axes; the other axis just gets spare room.
  const float d = std::max(distanceLR, distanceTB);

  const vec3 local((leftRight.Min + leftRight.Max) * 0.5f, (topBottom.Min + topBottom.Max) * 0.5f,
                   planeZ - d);
  return PositionAndRotation(r * local, r);
}

PositionAndRotation CameraMultiTarget::TargetPositionAndRotation() const {
  return TargetPositionAndRotation(*_camera, _targets);
}

// Moves the camera on this very object, not objectToOrient, and does so without damping and
// regardless of updateCameraTransform or a finger on the screen.
void CameraMultiTarget::alignCameraImmediately() {
  if (_targets.empty()) return;
  Camera* own = sceneObject().getComponent<Camera>();
  if (!own) return;
  const PositionAndRotation pose = TargetPositionAndRotation(*own, _targets);
  own->transform().setPosition(pose.Position);
  own->transform().setRotation(pose.Rotation);
}

// The left mouse button counts as a finger. Without an input service the answer is false, so the
// camera keeps moving.
bool CameraMultiTarget::fingerDown() const {
  const InputSystem* input = engine().service<InputSystem>();
  return input && (input->touchCount() > 0 || input->getMouseButton(0));
}

void CameraMultiTarget::updateCamera() {
  if (_targets.empty() || !updateCameraTransform) return;
  // While a finger drags a limb the view holds still, so what is under the finger stays there;
  // the camera catches up with the new pose once the finger is lifted.
  if (fingerDown()) return;
  try {
    const PositionAndRotation pose = TargetPositionAndRotation();
    Transform& t = *objectToOrient;
    const float dt = engine().time().deltaTime;
    // The velocity starts from zero on each call, so no momentum carries over. With a smooth time
    // of 0.19, a dt of 0.02 and no speed limit, one step closes about 1.9% of the gap.
    vec3 velocity(0.0f);
    t.setPosition(SmoothDamp(t.position(), pose.Position, velocity, MoveSmoothTime,
                             maxPositionDampSpeed, dt));
    vec3 angularVelocity(0.0f);
    t.setRotation(SmoothDampQuaternion(t.rotation(), pose.Rotation, angularVelocity,
                                       MoveSmoothTime * 1.25f, maxRotationDampSpeed, dt));
  } catch (const std::exception& e) {
    engine().logger().error(std::string("Error updating CameraMultiTarget ") + e.what());
    // Emptying the list makes the next calls return early, so the same error is not logged at each
    // update. The camera rests until targets are set again.
    _targets.clear();
  }
}

// A critically damped spring step. The floor on smoothTime avoids division by zero, and a
// deltaTime of 0 returns current.
float CameraMultiTarget::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                                    float maxSpeed, float deltaTime) {
  const float t = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / t;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float requested = target;
  const float maxChange = maxSpeed * t;
  // The speed limit works by shortening the gap: a maxSpeed of 10 and a time of 0.2 let the spring
  // see at most 2 units.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float working = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = working + (change + temp) * e;
  // A positive product means the step went past the target, so it lands there and stops instead of
  // swinging back.
  if ((requested - current) * (output - requested) > 0.0f) {
    output = requested;
    velocity = 0.0f;
  }
  return output;
}

vec3 CameraMultiTarget::SmoothDamp(vec3 current, vec3 target, vec3& velocity, float smoothTime,
                                   float maxSpeed, float deltaTime) {
  const float t = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / t;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const vec3 requested = target;
  vec3 change = current - target;
  const float maxChange = maxSpeed * t;
  const float lengthSq = glm::dot(change, change);
  // Scaling the whole vector keeps its direction; clamping each axis separately would bend the
  // path.
  if (lengthSq > maxChange * maxChange) change *= maxChange / std::sqrt(lengthSq);
  const vec3 working = current - change;
  const vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  vec3 output = working + (change + temp) * e;
  if (glm::dot(requested - current, output - requested) > 0.0f) {
    output = requested;
    velocity = vec3(0.0f);
  }
  return output;
}

quat CameraMultiTarget::SmoothDampQuaternion(quat current, quat target, vec3& currentVelocity,
                                             float smoothTime, float maxRotationDampSpeed) {
  const Engine* e = Engine::current();
  // Without a current engine the time step is 0, which leaves the rotation as it is.
  return SmoothDampQuaternion(current, target, currentVelocity, smoothTime, maxRotationDampSpeed,
                              e ? e->time().deltaTime : 0.0f);
}

// Damps the three Euler angles separately, so the speed limit holds per axis. Each goal is the
// current angle plus the short difference, because SmoothDamp itself knows nothing of wrap-around.
quat CameraMultiTarget::SmoothDampQuaternion(quat current, quat target, vec3& currentVelocity,
                                             float smoothTime, float maxRotationDampSpeed,
                                             float deltaTime) {
  const vec3 c = quatToEuler(current);
  const vec3 t = quatToEuler(target);
  vec3 out;
  for (int i = 0; i < 3; ++i) {
    // Always the short way round.
    const float goal = c[i] + deltaAngle(c[i], t[i]);
    out[i] =
        SmoothDamp(c[i], goal, currentVelocity[i], smoothTime, maxRotationDampSpeed, deltaTime);
  }
  return eulerToQuat(out);
}

// Aligns only when the solved pose differs from the last one stored, so repeated calls with
// unchanged settings do not move the camera again.
void CameraMultiTarget::onConfigurationChanged() {
  if (!updateCameraInEditor || _targets.empty()) return;
  Camera* own = sceneObject().getComponent<Camera>();
  if (!own) return;
  const PositionAndRotation pose = TargetPositionAndRotation(*own, _targets);
  if (pose == editorUpdatePositionAndRotation) return;
  editorUpdatePositionAndRotation = pose;
  alignCameraImmediately();
}

// A camera on this object wins over the main one. If neither exists, objectToOrient keeps its
// earlier value.
void CameraMultiTarget::awake() {
  Camera* camera = sceneObject().getComponent<Camera>();
  if (!camera) camera = Camera::main(engine());
  _camera.reset(camera);
  if (camera) objectToOrient.reset(&camera->transform());
  _debugProjection = DebugProjection::ROTATED;
}

void CameraMultiTarget::start() { startSequence(doUpdateAtEndOfFrame()); }

Sequence CameraMultiTarget::doUpdateAtEndOfFrame() {
  // The loop runs whatever updateType is and tests it each time, so switching to EndOfFrame during
  // play needs no restart.
  for (;;) {
    co_await endOfFrame();
    if (updateType == UpdateType::EndOfFrame) updateCamera();
  }
}

void CameraMultiTarget::update() {
  if (updateType == UpdateType::EveryFrame) updateCamera();
}

void CameraMultiTarget::fixedUpdate() {
  if (updateType == UpdateType::EveryPhysicsStep) updateCamera();
}

}  // namespace game
