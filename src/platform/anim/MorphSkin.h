#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/anim/MeshData.h"

namespace platform {

// The output of morphAndSkin, owned by the caller and reused frame after frame: it is only
// resized when the vertex count changes, so steady-state skinning allocates nothing.
struct SkinnedVertices {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // not unit length after skinning: normalise where used
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
};

// Applies blend shapes (weights 0..100 per shape, not clamped; missing entries count as 0), then
// linear-blend skinning with one matrix per skin joint (bone local-to-world times the joint's
// inverse bind matrix, or any other space the caller wants the result in). With an empty skin
// or no matrices the morphed vertices are returned unskinned. Throws std::invalid_argument when
// fewer matrices than joints are given, rather than reading past the end.
void morphAndSkin(const MeshData& mesh, std::span<const float> blendShapeWeights,
                  std::span<const glm::mat4> skinMatrices, SkinnedVertices& out);

}  // namespace platform
