/*
 * Keeps a list of saved poses, one per effector, and runs save and assign operations over all of
 * them. generate builds the child objects and records their first pose; the other operations work
 * on the listed children. The list is refilled from the hierarchy when it is empty or holds a dead
 * reference, and some calls refill it regardless. Before using an orientation, the operations make
 * sure it has the effector or bone they need.
 */
#include "progress/ik/IKBoneOrientationCache.h"

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKBoneOrientationCache)

void IKBoneOrientationCache::visitFields(FieldVisitor& v) {
  Generator::visitFields(v);
  v("ik", ik);
}

void IKBoneOrientationCache::registerOperations(OperationBuilder<IKBoneOrientationCache>& b) {
  b.add("generate", &IKBoneOrientationCache::generate);
  b.add("saveBoneOrientations", &IKBoneOrientationCache::saveBoneOrientations);
  b.add("saveEffectorOrientations", &IKBoneOrientationCache::saveEffectorOrientations);
  b.add("assignToEffectors", &IKBoneOrientationCache::assignToEffectors);
  b.add("assignToBones", &IKBoneOrientationCache::assignToBones);
  b.add("assignBonesToAnimator", &IKBoneOrientationCache::assignBonesToAnimator);
}

void IKBoneOrientationCache::collectOrientations() {
  const bool includeInactive = !sceneObject().activeInHierarchy();
  std::vector<IKBoneOrientation*> found;
  TransformUtils::findAll<IKBoneOrientation>(&transform(), found, 5, includeInactive);
  orientations.clear();
  for (IKBoneOrientation* o : found) orientations.emplace_back(o);
}

// One dead reference is enough to call for a new search. A child added while the list is intact
// goes unnoticed until something calls collectOrientations.
bool IKBoneOrientationCache::orientationsMissing() const {
  if (orientations.empty()) return true;
  for (const auto& o : orientations) {
    if (!o) return true;
  }
  return false;
}

void IKBoneOrientationCache::generate() {
  // The cache moves before its children exist; moving it afterwards would carry their recorded
  // world poses along.
  if (FullBodyBipedIK* solver = ik.get()) {
    transform().setPositionAndRotation(solver->transform().position(),
                                       solver->transform().rotation());
  }
  for (int i = 0; i < IK_EFFECTOR_COUNT; ++i) createType(static_cast<IKEffectorType>(i));
}

IKBoneOrientation* IKBoneOrientationCache::createType(IKEffectorType type) {
  // Created under the cache at once: the cache may be a template prototype outside any scene.
  SceneObject* child = engine().createObject(std::string(ikEffectorTypeName(type)), &sceneObject());
  auto* orientation = child->addComponent<IKBoneOrientation>();
  orientation->type = type;
  orientation->ik = ik;
  // Needs type and ik set first: type picks the effector, and ik spares the search through the
  // parents. The bone found here is what saveFromBone copies on the next step.
  orientation->resolve();
  orientation->saveFromBone();
  orientations.emplace_back(orientation);
  return orientation;
}

void IKBoneOrientationCache::saveBoneOrientations() {
  if (orientationsMissing()) collectOrientations();
  for (auto& o : orientations) {
    // No resolve is needed here, since saveFromBone does it when the bone is unset.
    if (IKBoneOrientation* orientation = o.get()) orientation->saveFromBone();
  }
}

void IKBoneOrientationCache::saveEffectorOrientations() {
  if (orientationsMissing()) collectOrientations();
  for (auto& o : orientations) {
    if (IKBoneOrientation* orientation = o.get()) {
      // effector() only looks at the solver already stored, so an orientation whose first frame
      // has not come yet must resolve before it can be read.
      if (!orientation->effector()) orientation->resolve();
      orientation->saveFromEffector();
    }
  }
}

void IKBoneOrientationCache::assignToEffectors() {
  if (orientationsMissing()) collectOrientations();
  for (auto& o : orientations) {
    if (IKBoneOrientation* orientation = o.get()) {
      if (!orientation->effector()) orientation->resolve();
      orientation->assignToEffector();
    }
  }
}

void IKBoneOrientationCache::assignToBones() {
  if (orientationsMissing()) collectOrientations();
  for (auto& o : orientations) {
    if (IKBoneOrientation* orientation = o.get()) {
      // assignToBone skips an unset bone silently, so it is looked up first.
      if (!orientation->bone) orientation->resolve();
      orientation->assignToBone();
    }
  }
}

void IKBoneOrientationCache::assignBonesToAnimator() {
  // Searches even when the list looks complete, so children added since the last search are
  // assigned too.
  collectOrientations();
  assignToEffectors();
}

IKBoneOrientation* IKBoneOrientationCache::getCachedOrientation(IKEffectorType type) {
  collectOrientations();
  for (auto& o : orientations) {
    if (o && o->type == type) return o.get();
  }
  return nullptr;
}

bool IKBoneOrientationCache::isPositionChanged(float variance) {
  if (orientationsMissing()) collectOrientations();
  for (auto& o : orientations) {
    if (const IKBoneOrientation* orientation = o.get()) {
      // The first orientation beyond the variance decides the answer. One without a bone counts as
      // unchanged.
      if (orientation->isPositionChanged(variance)) return true;
    }
  }
  return false;
}

}  // namespace game
