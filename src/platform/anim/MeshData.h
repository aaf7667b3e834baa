#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

namespace platform {

// A run of the index buffer drawn with one material.
struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
  int materialIndex = -1;  // into ModelData::materials; -1: default material
};

// A named morph target stored sparsely: only the vertices it moves. Weights are 0..100 and are
// not clamped, so 200 doubles the offset and -100 reverses it.
struct BlendShape {
  std::string name;
  std::vector<uint32_t> vertices;
  std::vector<glm::vec3> deltaPositions;  // one per entry of `vertices`
  std::vector<glm::vec3> deltaNormals;    // empty, or one per entry of `vertices`
  float defaultWeight = 0.0f;             // 0..100, the weight a renderer starts with
};

// Per-vertex joint influences plus the bind data of the joints they index.
struct SkinData {
  std::vector<glm::u16vec4> joints;            // per vertex, indices into jointNames
  std::vector<glm::vec4> weights;              // per vertex, sum 1
  std::vector<glm::mat4> inverseBindMatrices;  // per joint
  std::vector<std::string> jointNames;         // per joint: the bone object's name
  std::vector<int> jointNodes;                 // per joint: node index in the model (import only)
  int rootJoint = -1;                          // skeleton root node, -1 when not given

  bool empty() const { return jointNames.empty(); }
};

// Geometry in the engine frame (y up, left-handed). Triangles keep the winding that shows them
// counter-clockwise on screen through a left-handed projection, so GL's default front face works.
struct MeshData {
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // empty or one per vertex
  std::vector<glm::vec2> uvs;      // empty or one per vertex
  std::vector<glm::vec4> colors;   // empty or one per vertex
  std::vector<uint32_t> indices;   // triangle list
  std::vector<SubMesh> submeshes;
  std::vector<BlendShape> blendShapes;
  SkinData skin;

  size_t vertexCount() const { return positions.size(); }

  // Empty when every array agrees with every other and every index is in range; otherwise the
  // first problem found, in words.
  std::string validate() const;

  // Smooth per-vertex normals from the triangles (for files that carry none).
  void recomputeNormals();
};

}  // namespace platform
