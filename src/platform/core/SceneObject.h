#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

class Engine;
class Scene;
class Transform;

// A node of the scene: name, tag, layer, own active flag, a transform, ordered children and
// ordered components. Created through Engine::createObject or instantiation.
class SceneObject : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer);
  std::string displayName() const override { return name_; }
  // For the root of a template instance in a loaded file: the template it came from, so that
  // authoring tools write it back as an instance with overrides rather than expanded.
  const std::string& sourceTemplate() const { return sourceTemplate_; }
  void setSourceTemplate(std::string path) { sourceTemplate_ = std::move(path); }

  bool activeSelf() const { return activeSelf_; }
  // Own flag and every ancestor's; objects outside a scene (template prototypes) are never
  // active in hierarchy.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs creation, enable and disable steps synchronously.
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return children_[i].get(); }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // Reparents; with worldPositionStays the world placement is kept, else the local one.
  // nullptr moves the object to its scene's roots.
  void setParent(SceneObject* parent, bool worldPositionStays = true);
  bool isChildOf(const SceneObject* ancestor) const;
  Scene* scene() const;
  Engine& engine() const { return *engine_; }

  template <class T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
  }
  // Adds a component by registered type name; nullptr if the name is unknown or abstract.
  Component* addComponent(const std::string& typeName);
  // Removes at the end of the frame's update phases, like destroying an object.
  void removeComponent(Component* component);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      if (T* t = getComponent<T>()) return t;
    }
    for (const auto& ch : children_) {
      if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Direct child by name (first match in order).
  SceneObject* findChild(const std::string& name) const;
  // Descendant by path "a/b/c".
  SceneObject* find(const std::string& path) const;

 private:
  friend class Engine;
  friend class Transform;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy()) {
      for (T* t : getComponents<T>()) out.push_back(t);
    }
    for (const auto& ch : children_) ch->collectInChildren(out, includeInactive);
  }
  void attachComponent(std::unique_ptr<Component> c);
  void refreshActive(bool parentActive);
  void collectActivityChanges(bool parentActive,
                              std::vector<std::pair<Ref<SceneObject>, bool>>& out);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string sourceTemplate_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// The roots of one loaded scene, in order.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  size_t rootCount() const { return roots_.size(); }
  SceneObject* root(size_t i) const { return roots_[i].get(); }
  std::vector<SceneObject*> rootObjects() const;

 private:
  friend class Engine;
  friend class SceneObject;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform
