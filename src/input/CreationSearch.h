#pragma once
// Searches for creation steps. When a tree is activated the engine runs a parent's creation step
// before its children become active in the hierarchy, so the usual active-only search finds no
// child there. These searches count a component as active when it is enabled and its object and
// every object up to the searching root are active themselves: exactly what holds once the root
// is active.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace game {

class CreationSearch {
 public:
  template <class T>
  static T* find(const platform::SceneObject& root, int depth) {
    return findFrom<T>(root, depth);
  }
  template <class T>
  static void findAll(const platform::SceneObject& root, std::vector<T*>& out, int depth) {
    collect<T>(root, out, depth);
  }

 private:
  static bool counts(const platform::Component& c) {
    return !c.isDestroying() && (!c.isScriptComponent() || c.enabled());
  }
  template <class T>
  static T* findFrom(const platform::SceneObject& o, int depth) {
    if (!o.activeSelf() || o.isDestroying()) return nullptr;
    if (T* c = o.getComponent<T>(); c && counts(*c)) return c;
    if (depth <= 0) return nullptr;
    for (size_t i = 0; i < o.childCount(); ++i) {
      if (T* c = findFrom<T>(*o.child(i), depth - 1)) return c;
    }
    return nullptr;
  }
  template <class T>
  static void collect(const platform::SceneObject& o, std::vector<T*>& out, int depth) {
    if (!o.activeSelf() || o.isDestroying()) return;
    for (T* c : o.getComponents<T>()) {
      if (counts(*c)) out.push_back(c);
    }
    if (depth <= 0) return;
    for (size_t i = 0; i < o.childCount(); ++i) collect<T>(*o.child(i), out, depth - 1);
  }
};

}  // namespace game
