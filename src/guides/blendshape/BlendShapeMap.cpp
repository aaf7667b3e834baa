/*
 * Translates between blend-shape names and indexes for the mesh on a target object. The tables are
 * a snapshot filled by generateMaps, and lookups read only them, so they must be generated again
 * after the mesh or target changes. BlendShapeModel walks a hierarchy and sees that each object
 * with a skinned mesh has a map.
 */
#include "guides/blendshape/BlendShapeMap.h"

#include <stdexcept>

#include "game/TransformUtils.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/core/Engine.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(BlendShapeMap)
MARIONETTE_REGISTER_COMPONENT(BlendShapeModel)

void BlendShapeMap::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("target", target);
}

std::vector<std::string> BlendShapeMap::getBlendShapeNames(const SceneObject& object) {
  std::vector<std::string> names;
  const auto* smr = object.getComponent<SkinnedMeshRenderer>();
  if (!smr) return names;
  const int n = smr->blendShapeCount();
  names.reserve(size_t(n));
  for (int i = 0; i < n; ++i) names.push_back(smr->getBlendShapeName(i));
  return names;
}

SkinnedMeshRenderer* BlendShapeMap::mesh() const {
  const SceneObject* o = target ? target.get() : &sceneObject();
  return o->getComponent<SkinnedMeshRenderer>();
}

void BlendShapeMap::generateMaps() {
  // An unset target becomes this component's own object and stays set from then on.
  if (!target) target.reset(&sceneObject());
  map.clear();
  reverseMap.clear();
  const auto names = getBlendShapeNames(*target);
  for (size_t i = 0; i < names.size(); ++i) {
    // If two shapes share a name, the later index wins here, while the reverse table keeps both
    // indexes.
    map[names[i]] = int(i);
    reverseMap[int(i)] = names[i];
  }
}

void BlendShapeMap::logMissing(const std::string& what) const {
  const SceneObject* o = target ? target.get() : &sceneObject();
  engine().logger().error("Unable to find blend shape: " + what + " for object: " + o->name());
}

// For callers that can do without the shape: a miss is logged and comes back empty, where
// getBlendShapeIndex logs and throws.
std::optional<int> BlendShapeMap::tryGetBlendShapeIndex(const std::string& name) const {
  auto it = map.find(name);
  if (it == map.end()) {
    logMissing(name);
    return std::nullopt;
  }
  return it->second;
}

int BlendShapeMap::getBlendShapeIndex(const std::string& name) const {
  auto it = map.find(name);
  if (it == map.end()) {
    logMissing(name);
    throw std::out_of_range("blend shape \"" + name + "\" not found");
  }
  return it->second;
}

std::string BlendShapeMap::getBlendShapeName(int index) const {
  auto it = reverseMap.find(index);
  if (it == reverseMap.end()) {
    logMissing(std::to_string(index));
    throw std::out_of_range("blend shape " + std::to_string(index) + " not found");
  }
  return it->second;
}

void BlendShapeModel::addMaps() {
  std::vector<SkinnedMeshRenderer*> meshes;
  TransformUtils::findAll<SkinnedMeshRenderer>(&transform(), meshes, SEARCH_DEPTH, false);
  for (SkinnedMeshRenderer* m : meshes) {
    SceneObject& o = m->sceneObject();
    if (auto* existing = o.getComponent<BlendShapeMap>()) {
      // An existing map is refilled in place, so references to it stay valid and no second one is
      // added.
      existing->generateMaps();
    } else {
      o.addComponent<BlendShapeMap>();
    }
  }
}

}  // namespace game
