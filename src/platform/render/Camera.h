#pragma once
// A perspective camera: vertical field of view, left-handed, looking along its +z. Screen points
// are pixels with the origin at the bottom-left; viewport points run 0..1. The z of a screen or
// viewport point is the distance in front of the camera along its forward axis.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"
#include "platform/render/Texture.h"

namespace platform {

class Engine;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
  MARIONETTE_COMPONENT(Camera, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int cullingMask = -1;  // bit per layer (all bits: every layer)
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  float depth = 0.0f;                 // cameras draw in increasing depth, then creation order
  vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport (x, y, width, height)
  // Renders into this texture instead of the screen when set.
  std::shared_ptr<RenderTexture> targetTexture;

  // Width / height of the output; setAspect overrides it until resetAspect.
  float aspect() const;
  void setAspect(float aspect) { aspectOverride_ = aspect; }
  void resetAspect() { aspectOverride_ = 0.0f; }
  // Pixel size of the output rectangle.
  int pixelWidth() const;
  int pixelHeight() const;
  vec4 pixelRect() const;  // x, y, width, height

  mat4 viewMatrix() const;
  mat4 projectionMatrix() const;

  vec3 worldToViewportPoint(vec3 world) const;
  vec3 worldToScreenPoint(vec3 world) const;
  vec3 viewportToWorldPoint(vec3 viewport) const;
  vec3 screenToWorldPoint(vec3 screen) const;
  vec3 screenToViewportPoint(vec3 screen) const;
  vec3 viewportToScreenPoint(vec3 viewport) const;
  // The ray from the near plane through a screen point (pixels, bottom-left origin).
  Ray screenPointToRay(vec2 screen) const;
  Ray viewportPointToRay(vec2 viewport) const;

  // The camera tagged "MainCamera" that is active (the first such), else nullptr.
  static Camera* main(Engine& engine);
  // Every active camera in draw order.
  static std::vector<Camera*> allCameras(Engine& engine);

 private:
  glm::ivec2 outputSize() const;
  float aspectOverride_ = 0.0f;
};

}  // namespace platform

MARIONETTE_ENUM(platform::CameraClearFlags, "SolidColor", "Depth", "Nothing");
