/*
 * Checks that a mesh's arrays fit together and rebuilds smooth normals from its triangles.
 * Validation stops at the first problem and returns it as text. It compares array sizes before it
 * indexes by them, so it can be run on inconsistent data.
 */
#include "platform/anim/MeshData.h"

#include <cmath>
#include <string>

namespace platform {

namespace {
std::string sizeMismatch(const char* what, size_t got, size_t want) {
  return std::string(what) + " has " + std::to_string(got) + " entries, expected " +
         std::to_string(want);
}
}  // namespace

std::string MeshData::validate() const {
  const size_t n = positions.size();
  // Optional arrays may be empty, but a filled one needs exactly one entry per vertex.
  if (!normals.empty() && normals.size() != n) return sizeMismatch("normals", normals.size(), n);
  if (!uvs.empty() && uvs.size() != n) return sizeMismatch("uvs", uvs.size(), n);
  if (!colors.empty() && colors.size() != n) return sizeMismatch("colors", colors.size(), n);
  if (indices.size() % 3 != 0)
    return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n) {
      return "index " + std::to_string(i) + " = " + std::to_string(indices[i]) +
             " is out of range for " + std::to_string(n) + " vertices";
    }
  }
  for (size_t s = 0; s < submeshes.size(); ++s) {
    const SubMesh& sm = submeshes[s];
    // The sum is taken in 64 bits because it could wrap in 32: a start of 4294967295 with a count
    // of 3 would become 2 and pass.
    if (uint64_t(sm.indexStart) + sm.indexCount > indices.size()) {
      return "submesh " + std::to_string(s) + " runs past the index buffer";
    }
  }
  for (const BlendShape& b : blendShapes) {
    if (b.deltaPositions.size() != b.vertices.size()) {
      return "blend shape \"" + b.name +
             "\": " + sizeMismatch("deltaPositions", b.deltaPositions.size(), b.vertices.size());
    }
    if (!b.deltaNormals.empty() && b.deltaNormals.size() != b.vertices.size()) {
      return "blend shape \"" + b.name +
             "\": " + sizeMismatch("deltaNormals", b.deltaNormals.size(), b.vertices.size());
    }
    for (uint32_t v : b.vertices) {
      if (v >= n)
        return "blend shape \"" + b.name + "\" moves vertex " + std::to_string(v) + " of " +
               std::to_string(n);
    }
  }
  // A mesh with neither joints nor weights counts as unskinned, and its bind data is not examined.
  // Otherwise both arrays must cover every vertex.
  if (!skin.joints.empty() || !skin.weights.empty()) {
    if (skin.joints.size() != n) return sizeMismatch("skin joints", skin.joints.size(), n);
    if (skin.weights.size() != n) return sizeMismatch("skin weights", skin.weights.size(), n);
    if (skin.inverseBindMatrices.size() != skin.jointNames.size()) {
      return sizeMismatch("inverse bind matrices", skin.inverseBindMatrices.size(),
                          skin.jointNames.size());
    }
    const size_t jc = skin.jointNames.size();
    for (size_t v = 0; v < n; ++v) {
      for (int k = 0; k < 4; ++k) {
        // An influence of weight 0 may carry any joint index. NaN compares unequal to 0, so its
        // joint is checked here before the weight is rejected below.
        if (skin.weights[v][k] != 0.0f && skin.joints[v][k] >= jc) {
          return "vertex " + std::to_string(v) + " uses joint " +
                 std::to_string(skin.joints[v][k]) + " of " + std::to_string(jc);
        }
        if (!std::isfinite(skin.weights[v][k])) {
          return "vertex " + std::to_string(v) + " has a non-finite skin weight";
        }
      }
    }
  }
  return {};
}

// Replaces existing normals. Each triangle adds its normal to its three corners, so vertices
// shared through the index buffer are smoothed, while duplicated vertices at one position keep
// separate normals.
void MeshData::recomputeNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Triangles with an out-of-range index are skipped, so this also works on a mesh that has not
    // passed validate().
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Our winding puts cross(b-a, c-a) into the surface, so flip it to get the outward normal;
    // the length weights big triangles more.
    const glm::vec3 n = glm::cross(positions[c] - positions[a], positions[b] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    // Vertices that no triangle uses, or whose contributions cancel out, have no direction to
    // normalize and get straight up instead of a division by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

}  // namespace platform
