/*
 * Curls a mesh into an arc. The component clones the filter's mesh once, then computes each bend
 * from that clone and writes the result to the filter's mesh.
 */
#include "platform/render/BendModifier.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(BendModifier)

void bendPositions(std::span<const vec3> in, std::span<vec3> out, const BendSettings& s) {
  const float radians = glm::radians(s.angle);
  // A nearly zero angle would make the radius below blow up.
  if (std::abs(radians) < 1e-6f || s.length <= 0.0f) {
    std::copy(in.begin(), in.end(), out.begin());
    return;
  }
  // The pivot's vertical line becomes an arc of this radius; x measures the distance from it.
  const float radius = s.length / radians;
  for (size_t i = 0; i < in.size(); ++i) {
    const vec3 p = in[i] - s.offset;
    if (p.y <= 0.0f) {
      out[i] = in[i];
      continue;
    }
    // For angle 90 and length 2 the radius is about 1.27, so a point 2 above the pivot lands at
    // about (1.27, 1.27) from it. A negative angle makes radius and theta negative, which curls
    // towards -x.
    const float theta = radians * p.y / s.length;
    const float r = radius - p.x;
    out[i] = s.offset + vec3(radius - r * std::cos(theta), r * std::sin(theta), p.z);
  }
}

void BendModifier::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("angle", angle);
  v("offset", offset);
  v("length", length);
}

void BendModifier::setOffset(vec3 o) {
  offset = o;
  apply();
}

void BendModifier::setAngle(float degrees) {
  angle = degrees;
  apply();
}

void BendModifier::apply() {
  auto* filter = sceneObject().getComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  if (!original_) original_ = filter->sharedMesh->clone();
  Mesh* mesh = filter->mesh();
  if (mesh->positions.size() != original_->positions.size()) return;
  BendSettings s{angle, offset, length};
  // Only the local copy changes, so the field stays 0 and the height is worked out afresh each
  // time.
  if (s.length <= 0.0f) s.length = original_->boundsMax().y - offset.y;
  bendPositions(original_->positions, mesh->positions, s);
  mesh->recalculateNormals();
  mesh->markChanged();
}

}  // namespace platform
