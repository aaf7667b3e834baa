/*
 * Gives each active skinned renderer a drawable mesh and materials that persist between frames.
 * collect() walks the scene, finds or creates an entry per renderer id, refreshes what changed,
 * and returns pointers into those entries. Indices and texture coordinates are copied when the
 * mesh asset changes, positions and normals when the skinned version changes, and colours and
 * textures on every call.
 */
#include "platform/render/SkinnedMeshDrawer.h"

#include "platform/anim/ModelData.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"

namespace platform {

namespace {

void collectSkinned(const SceneObject& o, std::vector<SkinnedMeshRenderer*>& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(c.get());
        s && !s->isDestroying() && s->enabled())
      out.push_back(s);
  for (size_t i = 0; i < o.childCount(); ++i) collectSkinned(*o.child(i), out);
}

}  // namespace

// Decoded textures are cached by the address of their data, so renderers with the same data share
// one texture.
std::shared_ptr<Texture> SkinnedMeshDrawer::texture(const TextureData* data) {
  if (!data || data->encoded.empty()) return nullptr;
  auto it = textures_.find(data);
  if (it != textures_.end()) return it->second;
  std::shared_ptr<Texture> t;
  if (auto image = decodeImage(data->encoded.data(), data->encoded.size(), 4)) {
    t = std::make_shared<Texture>(std::move(*image));
    t->name = data->name;
  }
  // A failed decode is stored too, as null, so it is not tried again on every frame.
  textures_[data] = t;
  return t;
}

std::vector<SkinnedMeshDrawer::Drawable> SkinnedMeshDrawer::collect(Engine& engine) {
  std::vector<SkinnedMeshRenderer*> renderers;
  for (SceneObject* root : engine.rootObjects()) collectSkinned(*root, renderers);
  for (SceneObject* root : engine.persistentScene().rootObjects()) collectSkinned(*root, renderers);
  // Entries start as unseen and are marked when their renderer turns up. Those still unmarked at
  // the end are erased, so a renderer that is switched off gets a fresh entry when it returns.
  for (auto& [id, e] : entries_) e->seen = false;
  std::vector<Drawable> out;
  for (SkinnedMeshRenderer* r : renderers) {
    const MeshData* data = r->meshData();
    if (!data || data->indices.empty()) continue;
    auto& slot = entries_[r->instanceId()];
    // The entry lives behind a pointer, so the addresses handed out below stay valid while further
    // entries are added to the map.
    if (!slot) slot = std::make_unique<Entry>();
    Entry& e = *slot;
    e.seen = true;
    const SkinnedVertices& skinned = r->skinnedVertices();
    if (e.meshData != data) {
      // The static parts change only with the mesh asset.
      e.meshData = data;
      e.mesh.setDynamic(true);
      e.mesh.uvs = data->uvs;
      e.mesh.colors = data->colors;
      e.mesh.indices = data->indices;
      e.mesh.subMeshes.clear();
      e.materials.clear();
      for (size_t i = 0; i < data->submeshes.size(); ++i) {
        e.mesh.subMeshes.push_back({data->submeshes[i].indexStart, data->submeshes[i].indexCount});
      }
      // A mesh without submeshes still gets one material.
      size_t count = std::max<size_t>(1, data->submeshes.size());
      for (size_t i = 0; i < count; ++i) {
        auto m = std::make_shared<Material>("Standard");
        e.materials.push_back(m);
      }
      // Resets the version so that the new mesh gets its positions below, even if the renderer's
      // version has not moved.
      e.version = ~0ull;
    }
    for (size_t i = 0; i < e.materials.size(); ++i) {
      Color c = r->materialColor(i);
      // Chosen anew on each call, so a fading object changes over by itself: an alpha of 0.5 uses
      // the transparent shader, and 1.0 goes back to Standard.
      const char* shader = c.w < 1.0f ? "Legacy Shaders/Transparent/Diffuse" : "Standard";
      if (e.materials[i]->shaderName() != shader) e.materials[i]->setShader(shader);
      e.materials[i]->setColor(c);
      e.materials[i]->mainTexture = texture(r->materialTexture(i));
    }
    // A renderer whose pose has not changed skips the copy, and its mesh is not marked as changed.
    if (e.version != r->skinnedVersion()) {
      e.mesh.positions = skinned.positions;
      e.mesh.normals = skinned.normals;
      e.mesh.markChanged();
      e.version = r->skinnedVersion();
    }
    out.push_back({r, &e.mesh, &e.materials});
  }
  std::erase_if(entries_, [](const auto& p) { return !p.second->seen; });
  return out;
}

}  // namespace platform
