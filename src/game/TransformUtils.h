#pragma once
// Scene search with the depth limits, child order and active-only rule that every collaborator
// lookup in the game relies on, plus small transform and bounds helpers.
//
// Depth 0 looks only at the object itself, depth 1 also at its children, and so on. Only the
// first component of type T on each object is considered by find(); an inactive match does not
// stop the search below it. Objects whose destruction is pending are passed over with their
// descendants: a level unloaded this frame must not be found by the load of the next one.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "game/IntVec2.h"
#include "platform/core/Engine.h"

namespace game {

class Level;
class GameManager;

class TransformUtils {
 public:
  static TransformUtils instance;
  platform::Transform* transform = nullptr;

  // Object active in the hierarchy and, for the game's own components, enabled.
  static bool isActive(const platform::Component* c) { return c && c->isActive(); }
  // The same for an interface a component implements.
  template <class T>
  static bool isActive(const T* c) requires(!std::is_base_of_v<platform::Component, T>) {
    return isActive(dynamic_cast<const platform::Component*>(c));
  }

  template <class T>
  static T* find(const platform::Transform* t) {
    return find<T>(t, 5, false);
  }
  template <class T>
  static T* find(const platform::Transform* t, int childrenDepth, bool includeInactive) {
    if (!t || t->sceneObject().isDestroying()) return nullptr;
    const platform::SceneObject& o = t->sceneObject();
    if (T* c = o.getComponent<T>(); c && (includeInactive || isActive(c))) return c;
    if (childrenDepth <= 0) return nullptr;
    for (size_t i = 0; i < o.childCount(); ++i) {
      if (T* c = find<T>(&o.child(i)->transform(), childrenDepth - 1, includeInactive)) return c;
    }
    return nullptr;
  }
  // First T on an object named `name` (no active test).
  template <class T>
  static T* find(const platform::Transform* t, const std::string& name, int childrenDepth) {
    if (!t || t->sceneObject().isDestroying()) return nullptr;
    const platform::SceneObject& o = t->sceneObject();
    if (o.name() == name) {
      if (T* c = o.getComponent<T>()) return c;
    }
    if (childrenDepth <= 0) return nullptr;
    for (size_t i = 0; i < o.childCount(); ++i) {
      if (T* c = find<T>(&o.child(i)->transform(), name, childrenDepth - 1)) return c;
    }
    return nullptr;
  }

  template <class T>
  static void findAll(const platform::Transform* t, std::vector<T*>& out, bool includeInactive) {
    findAll<T>(t, out, 5, includeInactive);
  }
  // Pre-order: an object's components before its descendants', earlier children first.
  template <class T>
  static void findAll(const platform::Transform* t, std::vector<T*>& out, int depth,
                      bool includeInactive) {
    if (!t || t->sceneObject().isDestroying()) return;
    const platform::SceneObject& o = t->sceneObject();
    for (T* c : o.getComponents<T>()) {
      if (includeInactive || isActive(c)) out.push_back(c);
    }
    if (depth <= 0) return;
    for (size_t i = 0; i < o.childCount(); ++i) {
      findAll<T>(&o.child(i)->transform(), out, depth - 1, includeInactive);
    }
  }

  // Nearest T above the object (the object itself too with includeSelf); no active test.
  template <class T>
  static T* findParent(const platform::Transform* t, bool includeSelf) {
    for (const platform::SceneObject* o = t ? &t->sceneObject() : nullptr; o; o = o->parent()) {
      if (includeSelf || o != &t->sceneObject()) {
        if (T* c = o->getComponent<T>()) return c;
      }
    }
    return nullptr;
  }

  // First match from the active scene's roots; depth 1 looks at the roots only.
  template <class T>
  static T* findInScene(platform::Engine& engine, int depth, bool includeInactive) {
    for (platform::SceneObject* root : engine.rootObjects()) {
      if (T* c = find<T>(&root->transform(), depth - 1, includeInactive)) return c;
    }
    return nullptr;
  }
  template <class T>
  static T* findInScene(int depth, bool includeInactive) {
    platform::Engine* e = platform::Engine::current();
    return e ? findInScene<T>(*e, depth, includeInactive) : nullptr;
  }
  // The first active match of each root, in root order.
  template <class T>
  static void findAllInScene(platform::Engine& engine, std::vector<T*>& out, int depth) {
    for (platform::SceneObject* root : engine.rootObjects()) {
      if (T* c = find<T>(&root->transform(), depth - 1, false)) out.push_back(c);
    }
  }
  template <class T>
  static void findAllInScene(std::vector<T*>& out, int depth) {
    if (platform::Engine* e = platform::Engine::current()) findAllInScene<T>(*e, out, depth);
  }

  // The level that contains the object (never the object's own level component).
  static Level* findLevelParent(const platform::Transform* t);
  static GameManager* getGameManager(const platform::Transform* t);
  static platform::Scene& getGameScene();

  static void setLayerRecursively(platform::Transform* t, int layer);

  // Chained edits of one transform.
  static TransformUtils& set(platform::Transform* t);
  TransformUtils& localScaleX(float v);
  TransformUtils& localScaleY(float v);
  TransformUtils& localScaleZ(float v);
  TransformUtils& add(float x, float y, float z);

  static std::vector<platform::vec2> toV2(const std::vector<IntVec2>& coords);
  // Box spanning the points, z extent 0. Throws std::invalid_argument for no points.
  static platform::Bounds getBounds(const std::vector<platform::vec2>& points);
  // Throws std::invalid_argument for an empty list.
  static platform::Bounds encapsulateBounds(const std::vector<platform::Bounds>& boxes);
  static platform::vec3 RotatePointAroundPivot(platform::vec3 point, platform::vec3 pivot,
                                               platform::quat rotation) {
    return pivot + rotation * (point - pivot);
  }
};

// The same searches, called on a transform.
class TransformExtensions : public TransformUtils {
 public:
  template <class T>
  static std::vector<T*> findAll(const platform::Transform* t, int childrenDepth,
                                 bool includeInactive) {
    std::vector<T*> out;
    TransformUtils::findAll<T>(t, out, childrenDepth, includeInactive);
    return out;
  }
};

}  // namespace game
