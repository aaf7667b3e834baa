/*
 * Draws a soft shadow as one shared unit disc, sized and placed per component by its matrix. The
 * disc's vertex alpha gives the fade, and the material's colour turns it black and scales it by
 * the opacity. Rotation and the target's height play no part.
 */
#include "platform/render/ContactShadow.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(ContactShadow)

namespace {

// Unit disc in the xz plane: black, alpha 1 at the centre falling smoothly to 0 at the rim.
std::shared_ptr<Mesh> shadowDisc() {
  // Built on first use and then shared by all contact shadows, so per-shadow size and darkness
  // must stay out of the mesh.
  static std::shared_ptr<Mesh> made;
  if (made) return made;
  auto m = std::make_shared<Mesh>();
  m->name = "Contact Shadow";
  const int segments = 40;
  const float rings[] = {0.0f, 0.35f, 0.65f, 0.85f, 1.0f};
  const int ringCount = 5;
  for (int r = 0; r < ringCount; ++r) {
    const float radius = rings[r];
    const float t = 1.0f - radius;
    // Smoothstep of the distance from the rim: radius 0.35 gives t 0.65 and alpha 0.72, radius
    // 0.85 gives alpha 0.06.
    const float alpha = t * t * (3.0f - 2.0f * t);
    for (int s = 0; s < segments; ++s) {
      const float a = 6.28318531f * float(s) / float(segments);
      m->positions.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a)});
      m->normals.push_back({0, 1, 0});
      m->uvs.push_back({0.5f + 0.5f * radius * std::cos(a), 0.5f + 0.5f * radius * std::sin(a)});
      m->colors.push_back({1, 1, 1, alpha});
    }
  }
  for (int r = 0; r + 1 < ringCount; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = uint32_t(r * segments + s);
      // The modulo closes the ring: at r 0 and s 39, a is 39 and b wraps to 0, with c 79 and d 40
      // on the next ring.
      const uint32_t b = uint32_t(r * segments + (s + 1) % segments);
      const uint32_t c = a + uint32_t(segments), d = b + uint32_t(segments);
      for (uint32_t k : {a, c, b, b, c, d}) m->indices.push_back(k);
    }
  }
  made = m;
  return made;
}

}  // namespace

void ContactShadow::visitFields(FieldVisitor& v) {
  Renderer::visitFields(v);
  v("target", target);
  v("radii", radii);
  v("opacity", opacity);
  v("floorHeight", floorHeight);
}

Bounds ContactShadow::localBounds() const {
  return Bounds::fromMinMax(glm::vec3(-1, 0, -1), glm::vec3(1, 0, 1));
}

Mesh* ContactShadow::meshForDrawing(const Camera&) {
  if (materials_.empty()) {
    auto material = std::make_shared<Material>("Unlit/Transparent");
    material->setColor({0.0f, 0.0f, 0.0f, 1.0f});
    setSharedMaterial(material);
  }
  if (Material* own = material())
    own->setColor({0.0f, 0.0f, 0.0f, std::clamp(opacity, 0.0f, 1.0f)});
  return shadowDisc().get();
}

mat4 ContactShadow::drawMatrix() const {
  const Transform* t = target.get();
  // Without a target the patch lies under the component's own transform.
  const vec3 at = t ? t->position() : transform().position();
  // Just above the floor, so the floor never shows through it.
  const vec3 centre(at.x, floorHeight + 0.002f, at.z);
  return glm::scale(glm::translate(mat4(1.0f), centre), vec3(radii.x, 1.0f, radii.y));
}

}  // namespace platform
