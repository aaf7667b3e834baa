/*
 * Holds the non-template part of the scene helpers: lookups built on the header's searches, layer
 * changes over a subtree, chained edits of one transform, and bounds calculations. The chained
 * edits share one static object, while the rest keep no state.
 */
#include "game/TransformUtils.h"

#include "game/GameManager.h"
#include "game/Level.h"

namespace game {

TransformUtils TransformUtils::instance;

Level* TransformUtils::findLevelParent(const platform::Transform* t) {
  return findParent<Level>(t, false);
}

GameManager* TransformUtils::getGameManager(const platform::Transform* t) {
  // Depth 1 covers root objects only, so an active GameManager placed deeper is not found. Without
  // a transform the current engine is searched.
  if (t) return findInScene<GameManager>(t->engine(), 1, false);
  return findInScene<GameManager>(1, false);
}

platform::Scene& TransformUtils::getGameScene() {
  platform::Engine* e = platform::Engine::current();
  if (!e) throw std::logic_error("No engine is running");
  return e->activeScene();
}

// Covers the whole subtree, with no depth limit and inactive children included.
void TransformUtils::setLayerRecursively(platform::Transform* t, int layer) {
  if (!t) return;
  platform::SceneObject& o = t->sceneObject();
  o.setLayer(layer);
  for (size_t i = 0; i < o.childCount(); ++i) {
    setLayerRecursively(&o.child(i)->transform(), layer);
  }
}

TransformUtils& TransformUtils::set(platform::Transform* t) {
  // Each call retargets the one shared instance, so finish a chain before starting another. The
  // chained methods use the pointer unchecked; it must not be null.
  instance.transform = t;
  return instance;
}

TransformUtils& TransformUtils::localScaleX(float v) {
  platform::vec3 s = transform->localScale();
  s.x = v;
  transform->setLocalScale(s);
  return *this;
}

TransformUtils& TransformUtils::localScaleY(float v) {
  platform::vec3 s = transform->localScale();
  s.y = v;
  transform->setLocalScale(s);
  return *this;
}

TransformUtils& TransformUtils::localScaleZ(float v) {
  platform::vec3 s = transform->localScale();
  s.z = v;
  transform->setLocalScale(s);
  return *this;
}

TransformUtils& TransformUtils::add(float x, float y, float z) {
  transform->setPosition(transform->position() + platform::vec3(x, y, z));
  return *this;
}

std::vector<platform::vec2> TransformUtils::toV2(const std::vector<IntVec2>& coords) {
  std::vector<platform::vec2> out;
  out.reserve(coords.size());
  for (const auto& c : coords) out.push_back(c.toV2());
  return out;
}

platform::Bounds TransformUtils::getBounds(const std::vector<platform::vec2>& points) {
  if (points.empty()) throw std::invalid_argument("Required at least one point in provided list");
  // Starting from the first point keeps the origin out of the box: (1, 4) and (3, 2) give (1, 2)
  // to (3, 4).
  platform::vec2 lo = points[0], hi = points[0];
  for (const auto& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return platform::Bounds::fromMinMax({lo.x, lo.y, 0.0f}, {hi.x, hi.y, 0.0f});
}

platform::Bounds TransformUtils::encapsulateBounds(const std::vector<platform::Bounds>& boxes) {
  if (boxes.empty()) {
    throw std::invalid_argument("Required at least one bounds instance in provided list");
  }
  platform::Bounds acc;
  for (const auto& b : boxes) {
    // Zero extents mean nothing is gathered yet, so the first sized box replaces the accumulator
    // instead of being joined to it.
    if (acc.extents == platform::vec3(0.0f)) acc = b;
    acc.encapsulate(b);
  }
  return acc;
}

}  // namespace game
