/*
 * Maintains the tree of scene objects: ownership of children and components, sibling order,
 * reparenting and the cached active state. A parent owns its children and a scene owns its roots,
 * while parent and scene pointers are plain back links. Changes to the active flag or the parent
 * go through refreshActive, which updates the cached flags of the affected subtree before telling
 * the engine. The engine also carries out detaching, insertion and component destruction.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {
  // The transform is stored directly rather than through attachComponent, so componentAttached is
  // not called for it. It is the first component, and transform_ stays valid when the vector grows
  // because the object itself does not move.
  auto t = std::make_unique<Transform>();
  t->object_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Children first, then our own components; handles are cleared by ~Object.
  children_.clear();
  components_.clear();
}

void SceneObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active || isDestroyed()) return;
  activeSelf_ = active;
  // An object with no parent counts as having an active one only when it is a scene root, which
  // keeps objects outside a scene inactive.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
  refreshActive(parentActive);
}

void SceneObject::refreshActive(bool parentActive) {
  // The whole subtree takes its new state first, then the steps run parent before child, so a
  // creation step that searches its children already sees them active.
  std::vector<std::pair<Ref<SceneObject>, bool>> changed;
  collectActivityChanges(parentActive, changed);
  // An engine step may destroy a later object or switch it again. The Ref then reads as null, or
  // the state no longer matches, and the outdated entry is skipped.
  for (auto& [ref, state] : changed) {
    SceneObject* o = ref.get();
    if (o && o->activeInHierarchy_ == state) engine_->objectActivityChanged(*o);
  }
}

void SceneObject::collectActivityChanges(bool parentActive,
                                         std::vector<std::pair<Ref<SceneObject>, bool>>& out) {
  const bool now = activeSelf_ && parentActive && !isDestroying();
  // Stopping here is enough for the subtree too, since its inherited state has not changed. A
  // child whose own flag is off stays inactive when its parent is switched on, and so do its
  // descendants.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  out.emplace_back(Ref<SceneObject>(this), now);
  for (auto& child : children_) child->collectActivityChanges(now, out);
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

void SceneObject::setSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  const int from = siblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  // Ownership is moved out before the erase, which would otherwise delete this object. The index
  // is the final position: moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
  auto owned = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + index, std::move(owned));
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ && (parent || scene_)) return;
  if (parent && (parent == this || parent->isChildOf(this))) return;  // no cycles
  // The world placement has to be taken before detaching, while the old parent still contributes
  // to it.
  const vec3 pos = transform_->position();
  const quat rot = transform_->rotation();
  const vec3 scale = transform_->lossyScale();
  auto owned = engine_->detach(*this);
  engine_->insertChild(*this, std::move(owned), parent);
  if (worldPositionStays) {
    transform_->setPositionAndRotation(pos, rot);
    // Local scale is the world scale divided by the new parent's, per axis: 6 under a parent of 2
    // becomes 3. An axis where the parent is 0 takes the world value undivided.
    const vec3 ps = parent ? parent->transform().lossyScale() : vec3(1.0f);
    transform_->setLocalScale(vec3(ps.x != 0 ? scale.x / ps.x : scale.x,
                                   ps.y != 0 ? scale.y / ps.y : scale.y,
                                   ps.z != 0 ? scale.z / ps.z : scale.z));
  } else {
    transform_->markDirty();
  }
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
  refreshActive(parentActive);
}

// The search starts at the parent, so an object is not its own child; setParent tests that case
// separately.
bool SceneObject::isChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

// Only roots hold scene_, so this climbs to the top first. The result is null for a tree outside a
// scene.
Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

Component* SceneObject::addComponent(const std::string& typeName) {
  const TypeInfo* info = TypeRegistry::global().find(typeName);
  if (!info || !info->create) return nullptr;
  auto c = info->create();
  Component* raw = c.get();
  attachComponent(std::move(c));
  return raw;
}

// The owner is set and the component stored before the engine hears of it, so the engine can
// already reach it through its object.
void SceneObject::attachComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_->componentAttached(ref);
}

void SceneObject::removeComponent(Component* component) {
  if (component && component != transform_) engine_->destroy(component);
}

SceneObject* SceneObject::findChild(const std::string& name) const {
  for (const auto& c : children_) {
    if (c->name() == name) return c.get();
  }
  return nullptr;
}

SceneObject* SceneObject::find(const std::string& path) const {
  const SceneObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts are skipped, so "a//b" and "/a/b" find the same object as "a/b".
    if (!part.empty()) cur = cur->findChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // An empty path yields this object, while one made only of slashes, such as "/", names nothing
  // and yields null.
  return const_cast<SceneObject*>(cur == this && !path.empty() ? nullptr : cur);
}

std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) {
    // Destroyed roots can still be in the list, so the result may be shorter than rootCount().
    if (!r->isDestroyed()) out.push_back(r.get());
  }
  return out;
}

}  // namespace platform
