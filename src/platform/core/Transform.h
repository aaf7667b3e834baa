#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Position, rotation and scale of a scene object relative to its parent. World values are
// cached and recomputed when this transform or an ancestor changes.
class Transform : public Component {
  MARIONETTE_COMPONENT(Transform, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(vec3 p) {
    localPosition_ = p;
    markDirty();
  }
  quat localRotation() const { return localRotation_; }
  void setLocalRotation(quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
  }
  vec3 localScale() const { return localScale_; }
  void setLocalScale(vec3 s);
  vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
  void setLocalPositionAndRotation(vec3 p, quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty();
  }

  // Inline, like the setters above: bone chains read and write these many times a frame, and
  // most calls find the cache already in the state they need.
  vec3 position() const {
    refreshWorld();
    return vec3(world_[3]);
  }
  void setPosition(vec3 p);
  quat rotation() const {
    refreshWorld();
    return worldRotation_;
  }
  void setRotation(quat q);
  vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(vec3 degrees) { setRotation(eulerToQuat(degrees)); }
  void setPositionAndRotation(vec3 p, quat q);
  // Scale of the whole chain, ignoring skew.
  vec3 lossyScale() const;

  const mat4& localToWorldMatrix() const {
    refreshWorld();
    return world_;
  }
  mat4 worldToLocalMatrix() const;
  vec3 transformPoint(vec3 p) const;
  vec3 inverseTransformPoint(vec3 p) const;
  // Rotation and scale.
  vec3 transformVector(vec3 v) const;
  vec3 inverseTransformVector(vec3 v) const;
  // Rotation only.
  vec3 transformDirection(vec3 d) const;
  vec3 inverseTransformDirection(vec3 d) const;

  vec3 forward() const { return rotation() * vec3(0, 0, 1); }
  vec3 right() const { return rotation() * vec3(1, 0, 0); }
  vec3 up() const { return rotation() * vec3(0, 1, 0); }
  void lookAt(vec3 worldPoint, vec3 worldUp = vec3(0, 1, 0));
  void translate(vec3 delta) { setPosition(position() + delta); }
  void rotate(vec3 eulerDegrees);  // local space

  Transform* parent() const;
  size_t childCount() const;
  Transform* child(size_t i) const;
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  Transform* find(const std::string& path) const;
  // This transform or the first descendant (depth first, children in order) with that name.
  Transform* findDescendant(const std::string& name);
  // An animation track's target: a '/'-separated path below this object, else a descendant name.
  Transform* findTrackTarget(const std::string& nameOrPath);

 private:
  friend class SceneObject;
  friend class Engine;
  void markDirty() {
    if (!dirty_) markSubtreeDirty();
  }
  void markSubtreeDirty();
  void refreshWorld() const {
    if (dirty_) recomputeWorld();
  }
  void recomputeWorld() const;

  vec3 localPosition_{0.0f};
  quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 localScale_{1.0f};
  mutable bool dirty_ = true;
  mutable mat4 world_{1.0f};
  mutable quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The one scale of the whole chain when every scale on it is uniform and positive, else -1.
  mutable float worldScale_ = 1.0f;
};

}  // namespace platform
