/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and finds the cameras in the loaded scenes. Viewport coordinates run from 0 to 1
 * across the camera's rect, and screen coordinates are pixels of the output. In both, z is the
 * distance along the camera's forward axis, not a depth buffer value, which is what lets a point
 * be converted back to the world.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Camera)

void Camera::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("cullingMask", cullingMask);
  v("backgroundColor", backgroundColor);
  v("clearFlags", clearFlags);
  v("depth", depth);
  v("rect", rect);
  v("targetTexture", targetTexture);
}

glm::ivec2 Camera::outputSize() const {
  // A target texture takes precedence over the screen; without a Screen service, a default Screen
  // supplies the size.
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  if (const Screen* s = engine().service<Screen>()) return s->size();
  return Screen{}.size();
}

vec4 Camera::pixelRect() const {
  glm::vec2 size = outputSize();
  // A rect of (0.5, 0, 0.5, 1) on a 1920 by 1080 output gives (960, 0, 960, 1080).
  return {rect.x * size.x, rect.y * size.y, rect.z * size.x, rect.w * size.y};
}

int Camera::pixelWidth() const { return std::max(1, int(std::lround(pixelRect().z))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(pixelRect().w))); }

float Camera::aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  vec4 r = pixelRect();
  // A rect without height falls back to a square aspect instead of dividing by zero.
  return r.w > 0.0f ? r.z / r.w : 1.0f;
}

mat4 Camera::viewMatrix() const {
  // Scale on the camera's object must not skew the view: rotation and position only.
  const Transform& t = transform();
  mat4 world = glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

mat4 Camera::projectionMatrix() const {
  // Left-handed, with clip depth from -1 to 1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

vec3 Camera::worldToViewportPoint(vec3 world) const {
  vec3 eye = vec3(viewMatrix() * vec4(world, 1.0f));
  float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  float halfWidth = halfHeight * aspect();
  // Points behind the camera mirror, as a projection does; callers check z.
  float z = eye.z;
  // Keeps a point in the camera's own plane from dividing by zero; the returned z is still the
  // real one.
  float safeZ = std::abs(z) < 1e-7f ? 1e-7f : z;
  // With a 90 degree field of view and aspect 1, an eye-space point (1, 0, 2) gives x = 0.5 + 0.5
  // * 1 / 2 = 0.75.
  return {0.5f + 0.5f * eye.x / (safeZ * halfWidth), 0.5f + 0.5f * eye.y / (safeZ * halfHeight), z};
}

vec3 Camera::viewportToWorldPoint(vec3 viewport) const {
  float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  float halfWidth = halfHeight * aspect();
  // Undoes worldToViewportPoint: x 0.75 at z 2 gives 0.5 * 1 * 2 = 1 in that same example. At z 0
  // every viewport point collapses onto the camera position.
  vec3 eye((viewport.x * 2.0f - 1.0f) * halfWidth * viewport.z,
           (viewport.y * 2.0f - 1.0f) * halfHeight * viewport.z, viewport.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * eye;
}

vec3 Camera::viewportToScreenPoint(vec3 viewport) const {
  vec4 r = pixelRect();
  return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

vec3 Camera::screenToViewportPoint(vec3 screen) const {
  vec4 r = pixelRect();
  return {(screen.x - r.x) / std::max(r.z, 1e-6f), (screen.y - r.y) / std::max(r.w, 1e-6f),
          screen.z};
}

vec3 Camera::worldToScreenPoint(vec3 world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

vec3 Camera::screenToWorldPoint(vec3 screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(vec2 viewport) const {
  // The ray starts on the near plane. Its direction comes from a second point one unit deeper at
  // the same viewport position.
  vec3 nearPoint = viewportToWorldPoint(vec3(viewport, nearClipPlane));
  vec3 farPoint = viewportToWorldPoint(vec3(viewport, nearClipPlane + 1.0f));
  return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::screenPointToRay(vec2 screen) const {
  return viewportPointToRay(vec2(screenToViewportPoint(vec3(screen, 0.0f))));
}

namespace {

void collectCameras(const SceneObject& o, std::vector<Camera*>& out) {
  // An inactive object hides its whole subtree, so the walk stops here.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && !cam->isDestroying()) out.push_back(cam);
  for (size_t i = 0; i < o.childCount(); ++i) collectCameras(*o.child(i), out);
}

}  // namespace

std::vector<Camera*> Camera::allCameras(Engine& engine) {
  std::vector<Camera*> out;
  for (SceneObject* root : engine.rootObjects()) collectCameras(*root, out);
  for (SceneObject* root : engine.persistentScene().rootObjects()) collectCameras(*root, out);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    // Lower depth comes first, and the instance id settles ties so the order does not depend on
    // the walk.
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->instanceId() < b->instanceId();
  });
  return out;
}

Camera* Camera::main(Engine& engine) {
  // When several cameras carry the tag, the one with the lowest depth wins. The list is rebuilt
  // and sorted on each call, so keep the result when it is needed often.
  for (Camera* c : allCameras(engine))
    if (c->sceneObject().tag() == "MainCamera") return c;
  return nullptr;
}

}  // namespace platform
