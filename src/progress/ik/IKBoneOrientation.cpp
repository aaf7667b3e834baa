/*
 * Copies poses between this object's transform, a solver effector and that effector's bone.
 * Everything starts from resolve, which finds the solver and then the bone through effector(). The
 * save methods write to this transform, and the assign methods write from it to the effector or
 * the bone. Of these four only saveFromBone resolves by itself; the others do nothing while their
 * reference is empty.
 */
#include "progress/ik/IKBoneOrientation.h"

#include "game/TransformUtils.h"
#include "progress/ik/IKBoneOrientationCache.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKBoneOrientation)

void IKBoneOrientation::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("type", type);
  v("ik", ik);
}

void IKBoneOrientation::start() { resolve(); }

bool IKBoneOrientation::resolve() {
  if (!ik) {
    if (auto* cache = TransformUtils::findParent<IKBoneOrientationCache>(&transform(), true)) {
      ik = cache->ik;
    }
  }
  if (IKEffector* e = effector()) {
    // A solver that has not woken yet (a template prototype) has not handed out its bones.
    if (!e->bone && ik->initiate()) e = effector();
    // The effector is read again after initiating, because the bone is filled in by that step.
    if (e) bone = e->bone;
  } else {
    // Without an effector a bone from an earlier resolve would be stale, so it is dropped.
    bone.reset();
  }
  return static_cast<bool>(bone);
}

IKEffector* IKBoneOrientation::effector() const {
  FullBodyBipedIK* solver = ik.get();
  if (!solver) return nullptr;
  const auto index = static_cast<size_t>(type);
  // The cast to size_t turns a negative type into a huge index, so this one test rejects both
  // ends.
  if (index >= solver->solver.effectors.size()) return nullptr;
  return &solver->solver.effectors[index];
}

bool IKBoneOrientation::isPositionChanged(float variance) const {
  const Transform* b = bone.get();
  if (!b) return false;
  return glm::distance(transform().position(), b->position()) > variance;
}

void IKBoneOrientation::saveFromBone() {
  if (!bone) resolve();
  if (const Transform* b = bone.get())
    transform().setPositionAndRotation(b->position(), b->rotation());
}

void IKBoneOrientation::saveFromEffector() {
  if (const IKEffector* e = effector())
    transform().setPositionAndRotation(e->position, e->rotation);
}

void IKBoneOrientation::assignToEffector() const {
  if (IKEffector* e = effector()) {
    e->position = transform().position();
    e->rotation = transform().rotation();
  }
}

void IKBoneOrientation::assignToBone() const {
  if (Transform* b = bone.get())
    b->setPositionAndRotation(transform().position(), transform().rotation());
}

}  // namespace game
