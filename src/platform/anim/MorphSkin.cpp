#include "platform/anim/MorphSkin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {

namespace {
typedef float V4 __attribute__((vector_size(16)));
inline V4 load4(const float* f) {
  V4 v;
  std::memcpy(&v, f, sizeof(v));
  return v;
}
}  // namespace

void morphAndSkin(const MeshData& mesh, std::span<const float> blendShapeWeights,
                  std::span<const glm::mat4> skinMatrices, SkinnedVertices& out) {
  const size_t n = mesh.positions.size();
  const bool hasNormals = mesh.normals.size() == n;
  if (out.positions.size() != n) out.positions.resize(n);
  if (out.normals.size() != n) out.normals.resize(n);
  std::copy(mesh.positions.begin(), mesh.positions.end(), out.positions.begin());
  if (hasNormals) {
    std::copy(mesh.normals.begin(), mesh.normals.end(), out.normals.begin());
  } else {
    std::fill(out.normals.begin(), out.normals.end(), glm::vec3(0.0f, 1.0f, 0.0f));
  }

  const size_t shapeCount = std::min(blendShapeWeights.size(), mesh.blendShapes.size());
  for (size_t s = 0; s < shapeCount; ++s) {
    const float w = blendShapeWeights[s] * 0.01f;
    if (w == 0.0f) continue;
    const BlendShape& shape = mesh.blendShapes[s];
    const size_t count = std::min(shape.vertices.size(), shape.deltaPositions.size());
    const uint32_t* __restrict idx = shape.vertices.data();
    const glm::vec3* __restrict dp = shape.deltaPositions.data();
    glm::vec3* __restrict op = out.positions.data();
    // Positions and normals in one pass: each index is read once, which matters once a stage
    // drives many shapes.
    if (hasNormals && shape.deltaNormals.size() == count) {
      const glm::vec3* __restrict dn = shape.deltaNormals.data();
      glm::vec3* __restrict on = out.normals.data();
      for (size_t k = 0; k < count; ++k) {
        const uint32_t v = idx[k];
        if (v >= n) continue;
        op[v] += w * dp[k];
        on[v] += w * dn[k];
      }
    } else {
      for (size_t k = 0; k < count; ++k) {
        const uint32_t v = idx[k];
        if (v < n) op[v] += w * dp[k];
      }
    }
  }

  const SkinData& skin = mesh.skin;
  const bool skinned =
      !skin.empty() && !skinMatrices.empty() && skin.joints.size() == n && skin.weights.size() == n;
  if (skinned && skinMatrices.size() < skin.jointNames.size()) {
    throw std::invalid_argument("morphAndSkin: " + std::to_string(skinMatrices.size()) +
                                " skin matrices for " + std::to_string(skin.jointNames.size()) +
                                " joints");
  }
  const size_t jointLimit = skinMatrices.size();

  // The blend runs on 4-float vectors (SSE, NEON or wasm SIMD through the compiler's vector
  // extension); influences of weight 0, and out-of-range joints, are skipped. Normals are left at
  // the length the blend gives them: the shader normalises per pixel anyway, and skipping it here
  // nearly halves the cost of a frame's skinning.
  // Plain restrict pointers: the output never aliases the matrices or the skin, so the
  // compiler may keep them in registers across the stores.
  const float* __restrict mats = skinned ? &skinMatrices[0][0][0] : nullptr;
  float* __restrict pos = reinterpret_cast<float*>(out.positions.data());
  float* __restrict nrm = reinterpret_cast<float*>(out.normals.data());
  const glm::u16vec4* __restrict joints = skinned ? skin.joints.data() : nullptr;
  const glm::vec4* __restrict weights = skinned ? skin.weights.data() : nullptr;
  V4 loV = {INFINITY, INFINITY, INFINITY, 0}, hiV = {-INFINITY, -INFINITY, -INFINITY, 0};
  for (size_t v = 0; v < n; ++v) {
    float* p = pos + v * 3;
    float* nr = nrm + v * 3;
    V4 sp = {p[0], p[1], p[2], 0};
    if (skinned) {
      const glm::u16vec4 j = joints[v];
      const glm::vec4 w = weights[v];
      V4 c0 = {0, 0, 0, 0}, c1 = c0, c2 = c0, c3 = c0;
      for (int k = 0; k < 4; ++k) {
        const bool ok = j[k] < jointLimit;
        const float wk = ok ? w[k] : 0.0f;
        // Most vertices have fewer than four influences; unused ones weigh 0 and add nothing.
        if (wk == 0.0f) continue;
        const float* m = mats + size_t(j[k]) * 16;
        c0 += load4(m) * wk;
        c1 += load4(m + 4) * wk;
        c2 += load4(m + 8) * wk;
        c3 += load4(m + 12) * wk;
      }
      sp = c0 * p[0] + c1 * p[1] + c2 * p[2] + c3;
      const V4 sn = c0 * nr[0] + c1 * nr[1] + c2 * nr[2];
      nr[0] = sn[0];
      nr[1] = sn[1];
      nr[2] = sn[2];
    }
    p[0] = sp[0];
    p[1] = sp[1];
    p[2] = sp[2];
    loV = sp < loV ? sp : loV;
    hiV = sp > hiV ? sp : hiV;
  }
  glm::vec3 lo(loV[0], loV[1], loV[2]), hi(hiV[0], hiV[1], hiV[2]);
  if (n == 0) lo = hi = glm::vec3(0.0f);
  out.boundsMin = lo;
  out.boundsMax = hi;
}

}  // namespace platform
