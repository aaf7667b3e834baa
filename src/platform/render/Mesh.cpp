/*
 * Keeps geometry in plain arrays, copies it to a render device on demand and builds a few simple
 * shapes. Callers edit the arrays and then call markChanged(), which raises the version and drops
 * the cached box; upload() then sends everything again and the bounds getters rescan the
 * positions. Without that call both may stay stale. The mesh owns its device handle and gives it
 * back on destruction or on a change of device.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mesh::~Mesh() { release(); }

std::shared_ptr<Mesh> Mesh::clone() const {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->positions = positions;
  m->normals = normals;
  m->uvs = uvs;
  m->colors = colors;
  m->indices = indices;
  m->subMeshes = subMeshes;
  m->dynamic_ = dynamic_;
  return m;
}

// device_ is a raw pointer that may outlive its device, so the lifetime token is checked before it
// is followed. An expired device took the handle with it.
void Mesh::release() {
  if (handle_ && device_ && !deviceLifetime_.expired()) device_->destroyMesh(handle_);
  handle_ = 0;
  device_ = nullptr;
}

// Without ranges any i gives the whole index list; otherwise an i past the end gives an empty
// range.
Mesh::SubMesh Mesh::subMesh(size_t i) const {
  if (subMeshes.empty()) return {0, uint32_t(indices.size())};
  if (i >= subMeshes.size()) return {0, 0};
  return subMeshes[i];
}

void Mesh::computeBounds() const {
  if (boundsValid_) return;
  if (positions.empty()) {
    min_ = max_ = glm::vec3(0.0f);
  } else {
    min_ = max_ = positions[0];
    for (const glm::vec3& p : positions) {
      min_ = glm::min(min_, p);
      max_ = glm::max(max_, p);
    }
  }
  boundsValid_ = true;
}

glm::vec3 Mesh::boundsMin() const {
  computeBounds();
  return min_;
}

glm::vec3 Mesh::boundsMax() const {
  computeBounds();
  return max_;
}

// Each cross product is twice as long as its triangle's area, so large faces weigh more in a
// shared normal. Triangles with an index out of range are skipped, as are one or two left-over
// indices.
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left-handed: clockwise triangles seen from the front give the outward normal.
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex that no usable triangle touched still holds zero, which cannot be normalised, so it
  // points up.
  for (glm::vec3& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
  markChanged();
}

MeshHandle Mesh::upload(RenderDevice& device) {
  if (device_ != &device || deviceLifetime_.expired()) {
    // The same address with an expired token is a new device built where the old one stood; the
    // old handle means nothing to it.
    if (device_ == &device && deviceLifetime_.expired()) handle_ = 0;
    // Must run before device_ is overwritten: the handle has to be destroyed on the device that
    // made it.
    if (device_ != &device) release();
    device_ = &device;
    deviceLifetime_ = device.lifetime();
    handle_ = 0;
    uploadedVersion_ = 0;
  }
  if (handle_ && uploadedVersion_ == version_) return handle_;
  scratch_.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    Vertex& v = scratch_[i];
    v.position = positions[i];
    v.normal = i < normals.size() ? normals[i] : glm::vec3(0, 0, -1);
    v.uv = i < uvs.size() ? uvs[i] : glm::vec2(0.0f);
    v.color = i < colors.size() ? colors[i] : glm::vec4(1.0f);
  }
  // Indices past the vertex array would read outside the buffer on the GPU.
  bool indicesValid =
      std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < positions.size(); });
  const uint32_t* idx = indicesValid ? indices.data() : nullptr;
  size_t idxCount = indicesValid ? indices.size() : 0;
  // Usage is set only at creation, so setDynamic() has no effect on buffers that already exist.
  if (!handle_) {
    handle_ = device.createMesh(scratch_.data(), scratch_.size(), idx, idxCount,
                                dynamic_ ? BufferUsage::Dynamic : BufferUsage::Static);
  } else {
    device.updateMesh(handle_, scratch_.data(), scratch_.size(), idx, idxCount);
  }
  uploadedVersion_ = version_;
  return handle_;
}

// Each face has four vertices of its own, 24 in all, which keeps the normals flat. Top and bottom
// faces take z as up, since y is parallel to their normal and the cross product would be zero.
std::shared_ptr<Mesh> Mesh::cube(float size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Cube";
  const float h = size * 0.5f;
  const glm::vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
  for (const glm::vec3& n : normals) {
    // Two axes spanning the face, chosen so the quad winds clockwise seen from outside.
    glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 right = glm::cross(up, n);
    uint32_t base = uint32_t(m->positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const glm::vec2& c : corners) {
      m->positions.push_back((n + right * c.x + up * c.y) * h);
      m->normals.push_back(n);
      m->uvs.push_back((c + 1.0f) * 0.5f);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  float w = width * 0.5f, h = height * 0.5f;
  m->positions = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
  m->normals.assign(4, glm::vec3(0, 0, -1));
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

std::shared_ptr<Mesh> Mesh::plane(float size) {
  auto m = std::make_shared<Mesh>();
  m->name = "Plane";
  float h = size * 0.5f;
  m->positions = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
  m->normals.assign(4, glm::vec3(0, 1, 0));
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// Rings run from the bottom pole to the top. Each repeats its first vertex at the end with u = 1,
// so the texture closes at the seam: 24 segments and 16 rings give 25 * 17 = 425 vertices.
std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  m->name = "Sphere";
  // Fewer would enclose no volume, and zero would divide by zero below.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  for (int r = 0; r <= rings; ++r) {
    float v = float(r) / rings;
    float phi = v * 3.14159265f;
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / segments;
      float theta = u * 6.28318531f;
      glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({u, v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t a = uint32_t(r * (segments + 1) + s), b = a + uint32_t(segments + 1);
      for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m->indices.push_back(i);
    }
  return m;
}

}  // namespace platform
