#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/MeshData.h"

namespace platform {

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  BoneTRS local;
  int mesh = -1;  // into ModelData::meshes
};

// An image as stored in the file (PNG or JPEG bytes); decoding is the renderer's business.
struct TextureData {
  std::string name;
  std::string uri;
  std::string mimeType;
  std::vector<uint8_t> encoded;
};

struct MaterialData {
  std::string name;
  glm::vec4 baseColor{1.0f};
  int baseColorTexture = -1;  // into ModelData::textures
};

// A character or prop file as plain data, in the engine frame.
struct ModelData {
  std::string sourceName;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;
  std::vector<MeshData> meshes;
  std::vector<MaterialData> materials;
  std::vector<TextureData> textures;
  std::vector<AnimationClip> clips;
  std::vector<std::string> warnings;  // problems the import worked around

  int findNode(const std::string& name) const;
  const AnimationClip* findClip(const std::string& name) const;
  // World matrix of a node from the local transforms of its ancestors.
  glm::mat4 nodeWorldMatrix(int node) const;
};

glm::mat4 boneTRSMatrix(const BoneTRS& trs);

}  // namespace platform
