#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Transform)

void Transform::visitFields(FieldVisitor& v) {
  // Euler angles in files; quaternions in memory.
  v("position", localPosition_);
  v("rotation", localRotation_);
  v("scale", localScale_);
  markDirty();
}

// A clean transform has clean ancestors (a refresh refreshes the parent first), so a dirty one has
// dirty descendants only: the walk stops there. Setting local values of a transform that is dirty
// already costs no walk at all, which is what animation and IK writing bone after bone rely on.
void Transform::markSubtreeDirty() {
  dirty_ = true;
  const SceneObject& o = sceneObject();
  for (size_t i = 0; i < o.childCount(); ++i) o.child(i)->transform().markDirty();
}

void Transform::recomputeWorld() const {
  // Every matrix here is affine (translation, rotation, scale): its bottom row is (0 0 0 1), so
  // the products need only the upper 3×4 part. Bone chains refresh often (animation, IK): while
  // every scale on the way down is uniform, the basis is the world rotation times one scale,
  // which is cheaper than a matrix product.
  const bool evenScale =
      localScale_.x == localScale_.y && localScale_.x == localScale_.z && localScale_.x > 0.0f;
  if (const Transform* p = parent()) {
    p->refreshWorld();
    const mat4& pw = p->world_;
    const glm::mat3 pr(pw);
    const vec4 position(pr * localPosition_ + vec3(pw[3]), 1.0f);
    worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
    if (evenScale && p->worldScale_ > 0.0f) {
      worldScale_ = p->worldScale_ * localScale_.x;
      const glm::mat3 w = glm::mat3_cast(worldRotation_);
      world_ = mat4(vec4(w[0] * worldScale_, 0.0f), vec4(w[1] * worldScale_, 0.0f),
                    vec4(w[2] * worldScale_, 0.0f), position);
    } else {
      worldScale_ = -1.0f;
      const glm::mat3 r = glm::mat3_cast(localRotation_);
      const vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
      world_ = mat4(vec4(pr * c0, 0.0f), vec4(pr * c1, 0.0f), vec4(pr * c2, 0.0f), position);
    }
  } else {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
    world_ = mat4(vec4(c0, 0.0f), vec4(c1, 0.0f), vec4(c2, 0.0f), vec4(localPosition_, 1.0f));
    worldRotation_ = localRotation_;
    worldScale_ = evenScale ? localScale_.x : -1.0f;
  }
  dirty_ = false;
}

void Transform::setLocalScale(vec3 s) {
  localScale_ = s;
  markDirty();
}

void Transform::setPosition(vec3 p) {
  if (const Transform* parentT = parent()) {
    setLocalPosition(vec3(parentT->worldToLocalMatrix() * vec4(p, 1.0f)));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(quat q) {
  if (const Transform* parentT = parent()) {
    setLocalRotation(glm::inverse(parentT->rotation()) * q);
  } else {
    setLocalRotation(q);
  }
}

void Transform::setPositionAndRotation(vec3 p, quat q) {
  setPosition(p);
  setRotation(q);
}

vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

vec3 Transform::transformPoint(vec3 p) const { return vec3(localToWorldMatrix() * vec4(p, 1.0f)); }
vec3 Transform::inverseTransformPoint(vec3 p) const {
  return vec3(worldToLocalMatrix() * vec4(p, 1.0f));
}
vec3 Transform::transformVector(vec3 v) const { return vec3(localToWorldMatrix() * vec4(v, 0.0f)); }
vec3 Transform::inverseTransformVector(vec3 v) const {
  return vec3(worldToLocalMatrix() * vec4(v, 0.0f));
}
vec3 Transform::transformDirection(vec3 d) const { return rotation() * d; }
vec3 Transform::inverseTransformDirection(vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::lookAt(vec3 worldPoint, vec3 worldUp) {
  const vec3 d = worldPoint - position();
  if (isNonZero(d)) setRotation(lookRotation(d, worldUp));
}

void Transform::rotate(vec3 eulerDegrees) {
  setLocalRotation(localRotation_ * eulerToQuat(eulerDegrees));
}

Transform* Transform::parent() const {
  SceneObject* p = sceneObject().parent();
  return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const { return sceneObject().childCount(); }

Transform* Transform::child(size_t i) const { return &sceneObject().child(i)->transform(); }

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  sceneObject().setParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

Transform* Transform::findDescendant(const std::string& name) {
  if (sceneObject().name() == name) return this;
  for (size_t i = 0; i < childCount(); ++i) {
    if (Transform* t = child(i)->findDescendant(name)) return t;
  }
  return nullptr;
}

Transform* Transform::findTrackTarget(const std::string& nameOrPath) {
  return nameOrPath.find('/') != std::string::npos ? find(nameOrPath) : findDescendant(nameOrPath);
}

Transform* Transform::find(const std::string& path) const {
  SceneObject* o = sceneObject().find(path);
  return o ? &o->transform() : nullptr;
}

}  // namespace platform
