#pragma once
// Feeds the animation layer's skinned meshes to the render system: their deformed vertices (world
// space) go into a dynamic mesh re-uploaded only when the skinning changed, with one material per
// submesh from the model's base colour and texture.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Engine;
class SkinnedMeshRenderer;
struct TextureData;

class SkinnedMeshDrawer {
 public:
  struct Drawable {
    SkinnedMeshRenderer* renderer;
    Mesh* mesh;
    const std::vector<std::shared_ptr<Material>>* materials;
  };
  // Every active, enabled skinned renderer, brought up to date.
  std::vector<Drawable> collect(Engine& engine);

 private:
  struct Entry {
    Mesh mesh;
    uint64_t version = ~0ull;
    const void* meshData = nullptr;
    std::vector<std::shared_ptr<Material>> materials;
    bool seen = false;
  };
  std::shared_ptr<Texture> texture(const TextureData* data);
  std::unordered_map<uint64_t, std::unique_ptr<Entry>> entries_;
  std::unordered_map<const TextureData*, std::shared_ptr<Texture>> textures_;
};

}  // namespace platform
