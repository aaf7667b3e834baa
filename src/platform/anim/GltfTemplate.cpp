/*
 * Turns imported model data into a detached tree of scene objects. A first pass creates one object
 * per node reached from the roots and records it under its node index; a second attaches renderers
 * and resolves joints through that table, so it needs the whole tree to exist. An animator and a
 * clip player are then added to the root if the options ask for them. The caller owns the returned
 * root.
 */
#include "platform/anim/GltfTemplate.h"

#include <filesystem>

#include "platform/anim/Animator.h"
#include "platform/anim/GltfImporter.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"

namespace platform {

std::unique_ptr<SceneObject> buildModelTemplate(Engine& engine, const ModelData& model,
                                                const std::string& rootName,
                                                const GltfTemplateOptions& options) {
  for (const std::string& w : model.warnings) engine.logger().warning(model.sourceName + ": " + w);
  std::unique_ptr<SceneObject> root;
  std::vector<SceneObject*> objects(model.nodes.size(), nullptr);
  // With one root node, `rootName` is ignored. With none or several, an extra object named
  // `rootName` becomes the parent of the root nodes.
  const bool singleRoot = model.roots.size() == 1;
  if (singleRoot) {
    root = engine.createDetached(model.nodes[size_t(model.roots[0])].name);
  } else {
    root = engine.createDetached(rootName);
  }
  // Parents before children: walk from the roots.
  std::vector<int> stack(model.roots.rbegin(), model.roots.rend());
  // The stack pops from its end, so roots and children are pushed in reverse to come out in file
  // order: roots {0, 3} are pushed as 3, 0, and node 0 and its subtree are built before node 3.
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    const ModelNode& node = model.nodes[size_t(n)];
    SceneObject* o = nullptr;
    if (singleRoot && n == model.roots[0]) {
      o = root.get();
    } else {
      SceneObject* parent = node.parent >= 0 ? objects[size_t(node.parent)] : root.get();
      o = engine.createObject(node.name, parent);
    }
    objects[size_t(n)] = o;
    o->transform().setLocalPositionAndRotation(node.local.translation, node.local.rotation);
    o->transform().setLocalScale(node.local.scale);
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.push_back(*it);
  }

  // One asset per mesh, so nodes that use the same mesh index share it.
  std::vector<std::shared_ptr<MeshAsset>> meshes;
  for (const MeshData& md : model.meshes) {
    auto asset = std::make_shared<MeshAsset>();
    asset->assetPath = model.sourceName + "#" + md.name;
    asset->mesh = md;
    asset->materials = model.materials;
    asset->textures = model.textures;
    meshes.push_back(std::move(asset));
  }
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    const int mi = model.nodes[n].mesh;
    // A node that no root leads to has no object and is skipped.
    if (mi < 0 || !objects[n]) continue;
    auto* r = objects[n]->addComponent<SkinnedMeshRenderer>();
    r->setSharedMesh(meshes[size_t(mi)]);
    const SkinData& skin = model.meshes[size_t(mi)].skin;
    for (int j : skin.jointNodes) {
      // An unresolved joint still adds a null entry, which keeps `bones` parallel to the skin's
      // joint indices.
      SceneObject* b = j >= 0 && size_t(j) < objects.size() ? objects[size_t(j)] : nullptr;
      r->bones.emplace_back(b ? &b->transform() : nullptr);
    }
    // Without an explicit skeleton root the first joint stands in; a mesh with no joints gives -1
    // and leaves `rootBone` unset.
    const int rootJoint = skin.rootJoint >= 0       ? skin.rootJoint
                          : skin.jointNodes.empty() ? -1
                                                    : skin.jointNodes[0];
    if (rootJoint >= 0 && objects[size_t(rootJoint)]) {
      r->rootBone = Ref<Transform>(&objects[size_t(rootJoint)]->transform());
    }
  }
  if (options.controller) root->addComponent<Animator>()->setController(options.controller);
  if (options.addLegacyAnimation && !model.clips.empty()) {
    auto* legacy = root->addComponent<LegacyAnimation>();
    for (const AnimationClip& c : model.clips) {
      auto asset = std::make_shared<AnimationClipAsset>();
      asset->assetPath = model.sourceName + "#" + c.name;
      // The clip is copied because the model belongs to the caller and may be gone before the
      // component; in importGltfTemplate it is a local.
      asset->clip = std::make_shared<const AnimationClip>(c);
      legacy->clips.push_back(std::move(asset));
    }
  }
  return root;
}

std::unique_ptr<SceneObject> importGltfTemplate(Engine& engine, const std::string& path,
                                                const GltfTemplateOptions& options) {
  const ModelData model = importGltfFile(path);
  return buildModelTemplate(engine, model, std::filesystem::path(path).stem().string(), options);
}

}  // namespace platform
