/*
 * Builds the solid shapes in code and draws them through the Renderer interface. The round shapes
 * describe a profile of radius and height, which revolve() sweeps around the y axis; box and plane
 * start from Mesh's own builders. builtInShape() creates a shape when it is first asked for and
 * then hands out the same mesh, so ShapeRenderers of one shape share their geometry and differ by
 * material and transform.
 */
#include "platform/render/ShapeRenderer.h"

#include <array>
#include <cmath>

namespace platform {

MARIONETTE_REGISTER_COMPONENT(ShapeRenderer)

namespace {

constexpr float TAU = 6.28318531f;

// One point of a profile swept around the y axis: radius, height and the normal's radial and
// vertical parts. Profiles run bottom to top over the outside.
struct ProfilePoint {
  float r, y, nr, ny;
};

// The profile needs at least two points, because the v coordinate divides by rows - 1.
std::shared_ptr<Mesh> revolve(const char* name, const std::vector<ProfilePoint>& profile,
                              int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  const int rows = static_cast<int>(profile.size());
  for (int i = 0; i < rows; ++i) {
    const ProfilePoint& p = profile[size_t(i)];
    // Runs one step past the last segment, so the seam has two columns at the same place, with u =
    // 0 and u = 1. With a single column the texture would run backwards across the last segment.
    // The cylinder thus has 6 × 33 = 198 vertices.
    for (int s = 0; s <= segments; ++s) {
      const float u = float(s) / float(segments);
      const float c = std::cos(u * TAU), sn = std::sin(u * TAU);
      m->positions.push_back({p.r * c, p.y, p.r * sn});
      m->normals.push_back(glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * sn)));
      m->uvs.push_back({u, float(i) / float(rows - 1)});
    }
  }
  for (int i = 0; i + 1 < rows; ++i) {
    for (int s = 0; s < segments; ++s) {
      // a lies in row i and b straight above it in the next row. With 32 segments, i = 1 and s = 2
      // give a = 35 and b = 68.
      const uint32_t a = uint32_t(i * (segments + 1) + s), b = a + uint32_t(segments + 1);
      // Wound as Mesh::cube is: clockwise seen from outside, the renderer's front.
      for (uint32_t k : {a, a + 1, b, a + 1, b + 1, b}) m->indices.push_back(k);
    }
  }
  return m;
}

// Each rim appears twice at the same position with different normals. The strip between the two
// copies has no area.
std::shared_ptr<Mesh> cylinder() {
  // Caps and side get their own rings so the edges stay sharp.
  return revolve("Cylinder",
                 {{0.0f, -0.5f, 0, -1},
                  {0.5f, -0.5f, 0, -1},
                  {0.5f, -0.5f, 1, 0},
                  {0.5f, 0.5f, 1, 0},
                  {0.5f, 0.5f, 0, 1},
                  {0.0f, 0.5f, 0, 1}},
                 32);
}

std::shared_ptr<Mesh> sphere() {
  std::vector<ProfilePoint> profile;
  const int rings = 20;
  for (int i = 0; i <= rings; ++i) {
    // phi runs from the bottom pole to the top one: i = 0 gives radius 0 at y = -0.5, and i = 10
    // gives radius 0.5 at y = 0.
    const float phi = 0.5f * TAU * float(i) / float(rings);
    profile.push_back({0.5f * std::sin(phi), -0.5f * std::cos(phi), std::sin(phi), -std::cos(phi)});
  }
  return revolve("Sphere", profile, 32);
}

std::shared_ptr<Mesh> plane() {
  auto m = Mesh::plane(1.0f);
  // Swapping two corners of each triangle reverses its winding, and so the side it faces: 0, 1, 2
  // becomes 0, 2, 1.
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
    std::swap(m->indices[i + 1], m->indices[i + 2]);
  return m;
}

std::shared_ptr<Mesh> capsule() {
  std::vector<ProfilePoint> profile;
  const int quarter = 8;
  // Each half sweeps a quarter circle around its own centre. The first ends and the second begins
  // at radius 0.5, at y = -0.5 and y = 0.5, and the strip joining these two points is the straight
  // side.
  for (int half = 0; half < 2; ++half) {
    const float centre = half == 0 ? -0.5f : 0.5f;
    for (int i = 0; i <= quarter; ++i) {
      const float phi = (float(half * quarter + i) / float(2 * quarter)) * 0.5f * TAU;
      const float nr = std::sin(phi), ny = -std::cos(phi);
      profile.push_back({0.5f * nr, centre + 0.5f * ny, nr, ny});
    }
  }
  return revolve("Capsule", profile, 32);
}

std::shared_ptr<Mesh> torus() {
  const float major = 0.4f, minor = 0.1f;
  std::vector<ProfilePoint> profile;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    // Starts at the bottom of the tube and goes outwards first, which keeps the winding facing
    // out. The radius is 0.4 at i = 0, 0.5 at i = 4 and 0.3 at i = 12.
    const float a = -0.25f * TAU + TAU * float(i) / float(steps);
    profile.push_back({major + minor * std::cos(a), minor * std::sin(a), std::cos(a), std::sin(a)});
  }
  return revolve("Torus", profile, 40);
}

}  // namespace

std::shared_ptr<Mesh> builtInShape(MeshShape shape) {
  // Indexed by the enum's value, so a new shape needs a larger array as well as a case below.
  // Editing a mesh from here changes every object that uses the shape.
  static std::array<std::shared_ptr<Mesh>, 6> made;
  auto& m = made[size_t(shape)];
  if (m) return m;
  switch (shape) {
    case MeshShape::Box:
      m = Mesh::cube(1.0f);
      break;
    case MeshShape::Sphere:
      m = sphere();
      break;
    case MeshShape::Cylinder:
      m = cylinder();
      break;
    case MeshShape::Capsule:
      m = capsule();
      break;
    case MeshShape::Plane:
      m = plane();
      break;
    case MeshShape::Torus:
      m = torus();
      break;
  }
  return m;
}

void ShapeRenderer::visitFields(FieldVisitor& v) {
  Renderer::visitFields(v);
  v("shape", shape);
  v("color", color);
}

Bounds ShapeRenderer::localBounds() const {
  const auto mesh = builtInShape(shape);
  return Bounds::fromMinMax(mesh->boundsMin(), mesh->boundsMax());
}

Mesh* ShapeRenderer::meshForDrawing(const Camera&) {
  // color is read only when this default material is made. Afterwards the list is no longer empty,
  // and a new colour has to be set on the material.
  if (materials_.empty()) {
    auto material = std::make_shared<Material>("Standard");
    material->setColor(color);
    setSharedMaterial(material);
  }
  // The raw pointer stays valid because the static array in builtInShape() keeps the mesh alive.
  return builtInShape(shape).get();
}

}  // namespace platform
