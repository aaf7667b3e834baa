/*
 * Turns a list of points into a textured ribbon that faces the camera. meshForDrawing rebuilds the
 * one member mesh on each call, in the space that drawMatrix maps to the world, with colours from
 * colorAt. The returned mesh therefore holds only the latest camera's geometry. Colour keys have
 * their own JSON traits so that the gradient can be read and written with the other fields.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(LineRenderer)

template <>
struct FieldTraits<LineColorKey> : DefaultCopy<LineColorKey> {
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    auto& k = *static_cast<LineColorKey*>(v);
    if (!j.is_object()) ctx.fail("expected a colour key object");
    // A member missing from the JSON keeps the value the key already had.
    if (j.contains("color")) FieldTraits<Color>::read(&k.color, j["color"], ctx);
    if (j.contains("time")) FieldTraits<float>::read(&k.time, j["time"], ctx);
  }
  static Json write(const void* v, WriteContext& ctx) {
    const auto& k = *static_cast<const LineColorKey*>(v);
    Json key;
    key["color"] = FieldTraits<Color>::write(&k.color, ctx);
    key["time"] = k.time;
    return key;
  }
};

void LineRenderer::visitFields(FieldVisitor& v) {
  Renderer::visitFields(v);
  v("useWorldSpace", useWorldSpace);
  v("positions", positions);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("widthMultiplier", widthMultiplier);
  v("colorGradient", colorGradient);
  v("startColor", startColor);
  v("endColor", endColor);
  v("textureMode", textureMode);
}

void LineRenderer::setPositionCount(int count) { positions.resize(size_t(std::max(count, 0))); }

void LineRenderer::setPosition(int index, vec3 p) {
  if (index >= 0 && index < int(positions.size())) positions[size_t(index)] = p;
}

vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < int(positions.size()) ? positions[size_t(index)] : vec3(0.0f);
}

Color LineRenderer::colorAt(float t) const {
  if (colorGradient.empty()) return glm::mix(startColor, endColor, std::clamp(t, 0.0f, 1.0f));
  // Times outside the keys take the nearest end colour. The first key at or after t ends the
  // search, so the keys must be sorted: with keys at 0.2 and 0.6, t = 0.3 blends a quarter of the
  // way.
  if (t <= colorGradient.front().time) return colorGradient.front().color;
  for (size_t i = 1; i < colorGradient.size(); ++i) {
    const auto& a = colorGradient[i - 1];
    const auto& b = colorGradient[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      return glm::mix(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
    }
  }
  return colorGradient.back().color;
}

mat4 LineRenderer::drawMatrix() const {
  return useWorldSpace ? mat4(1.0f) : transform().localToWorldMatrix();
}

Bounds LineRenderer::localBounds() const {
  if (positions.empty()) return {};
  // Starting from the first point keeps the origin out of the box when the line lies elsewhere.
  Bounds b{positions[0], vec3(0.0f)};
  for (const vec3& p : positions) b.encapsulate(p);
  // The ribbon sticks out sideways in a direction that depends on the camera, so the box is padded
  // by the wider end.
  b.expand(std::max(startWidth, endWidth) * widthMultiplier);
  return b;
}

Mesh* LineRenderer::meshForDrawing(const Camera& camera) {
  mesh_.setDynamic(true);
  mesh_.clearGeometry();
  const size_t n = positions.size();
  if (n < 2) {
    mesh_.markChanged();
    return nullptr;
  }
  // Work in the space of drawMatrix(); the camera position is brought into it.
  mat4 toLocal = glm::inverse(drawMatrix());
  vec3 eye = vec3(toLocal * vec4(camera.transform().position(), 1.0f));
  std::vector<float> along(n, 0.0f);
  for (size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + glm::length(positions[i] - positions[i - 1]);
  // When all points coincide, a length of 1 avoids 0 / 0. Points at 0, 1 and 4 on an axis give t =
  // 0, 0.25 and 1.
  const float total = along.back() > 0.0f ? along.back() : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    vec3 dir = i + 1 < n ? positions[i + 1] - positions[i] : positions[i] - positions[i - 1];
    // Inner points use the chord between their neighbours, so the two quads meeting there share
    // one edge and leave no gap at a bend.
    if (i > 0 && i + 1 < n) dir = positions[i + 1] - positions[i - 1];
    vec3 toEye = eye - positions[i];
    vec3 side = glm::cross(dir, toEye);
    float len = glm::length(side);
    // The cross product vanishes when the line points at the eye or neighbouring points coincide;
    // a fixed axis then keeps NaN out of the vertices.
    side = len > 1e-8f ? side / len : vec3(0, 1, 0);
    float t = along[i] / total;
    float width = glm::mix(startWidth, endWidth, t) * widthMultiplier;
    Color c = colorAt(t);
    float u = textureMode == LineTextureMode::Tile ? along[i] / std::max(width, 1e-6f) : t;
    mesh_.positions.push_back(positions[i] - side * width * 0.5f);
    mesh_.positions.push_back(positions[i] + side * width * 0.5f);
    vec3 normal = len > 1e-8f ? glm::normalize(toEye) : vec3(0, 0, -1);
    mesh_.normals.insert(mesh_.normals.end(), {normal, normal});
    mesh_.uvs.insert(mesh_.uvs.end(), {vec2(u, 0.0f), vec2(u, 1.0f)});
    mesh_.colors.insert(mesh_.colors.end(), {c, c});
    if (i + 1 < n) {
      // Each point owns two vertices, so point 1 starts at 2 and yields triangles 2, 3, 5 and 2,
      // 5, 4. The last point starts no quad.
      uint32_t b = uint32_t(i * 2);
      mesh_.indices.insert(mesh_.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
  }
  mesh_.markChanged();
  return &mesh_;
}

}  // namespace platform
