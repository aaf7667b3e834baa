/*
 * Averages the remaining distance of selected bones to a saved pose. After start finds the pose
 * cache, a delayed sequence builds one record per wanted effector, and getProgress reads those
 * records. In relative mode a follower object copies the body bone, and the records derive their
 * goals from it; it must therefore be moved before they are read. Until the records exist the
 * progress is 1, unless a failing condition makes it 0.
 */
#include "progress/ik/IKProgressProvider.h"

#include <algorithm>

#include "game/TransformUtils.h"
#include "platform/core/Engine.h"
#include "progress/CompositeProgressProvider.h"
#include "progress/ProgressCondition.h"

namespace game {

using namespace platform;

MARIONETTE_REGISTER_COMPONENT(IKProgressProvider)

void IKProgressProvider::visitFields(FieldVisitor& v) {
  ProgressProvider::visitFields(v);
  v("types", types);
  v("condition", condition);
  v("measureOrientationRelativeToBody", measureOrientationRelativeToBody);
  v("autoAssignToParentCompositeProvider", autoAssignToParentCompositeProvider);
}

void IKProgressProvider::registerOperations(OperationBuilder<IKProgressProvider>& b) {
  b.add("autocomplete", &IKProgressProvider::autocomplete);
}

void IKProgressProvider::awake() {
  ProgressProvider::awake();
  if (!autoAssignToParentCompositeProvider) return;
  if (auto* composite = TransformUtils::findParent<CompositeProgressProvider>(&transform(), true)) {
    // Registers in awake, ahead of the start phase, with the nearest composite on this object or
    // above it.
    composite->addProvider(this);
  }
}

void IKProgressProvider::start() {
  ProgressProvider::start();
  orientationCache.reset(TransformUtils::find<IKBoneOrientationCache>(&transform(), 5, false));
  // initialize returns early while this is set, so it is cleared before the sequence starts.
  cachedBodyOrientation.reset();
  startSequence(doInitialize());
}

// The orientation components and the solver resolve their bones on their own first frames; the
// measurement waits until the end of the third frame after this one so they all have.
Sequence IKProgressProvider::doInitialize() {
  co_await nextFrame();
  co_await nextFrame();
  co_await endOfFrame();
  co_await endOfFrame();
  initialize();
}

void IKProgressProvider::initialize() {
  // A second run would append every record again; a body orientation found by an earlier run stops
  // it.
  if (cachedBodyOrientation) return;
  IKBoneOrientationCache* cache = orientationCache.get();
  if (!cache) return;
  std::vector<IKBoneOrientation*> found;
  TransformUtils::findAll<IKBoneOrientation>(&cache->transform(), found, 5, false);
  // A separate pass, because every record below needs the body orientation, which may come last in
  // the list.
  for (IKBoneOrientation* o : found) {
    if (!o->bone) o->resolve();
    if (o->type == IKEffectorType::Body) cachedBodyOrientation.reset(o);
  }
  // Without a saved body pose there is nothing to be relative to: measure in world space.
  const bool relative = measureOrientationRelativeToBody && cachedBodyOrientation;
  if (relative) {
    SceneObject* follower = engine().createObject("Body Bone Followed", &sceneObject());
    // The follower gets no pose here; getProgress places it on the body bone before any record
    // reads it.
    bodyBoneTransform.reset(&follower->transform());
  }
  FullBodyBipedIK* solver = cache->ik.get();
  for (IKBoneOrientation* o : found) {
    // The body can act as the pivot without being listed in types; it is then not measured itself.
    if (std::find(types.begin(), types.end(), o->type) == types.end()) continue;
    auto record = std::make_shared<OrientationProgress>();
    record->orientation.reset(o);
    if (solver) record->boneTransform = solver->solver.getEffector(o->type).bone;
    record->measureRelativetoPivot = relative;
    record->relativePivotOrientation = cachedBodyOrientation;
    record->relativePivotTransform = bodyBoneTransform;
    // Comes after the pivot fields are filled, because start reads them to choose which distance
    // it normalises by.
    record->start();
    orientationProgreses.push_back(std::move(record));
  }
}

float IKProgressProvider::getProgress() {
  if (Transform* follower = bodyBoneTransform.get()) {
    if (IKBoneOrientation* body = cachedBodyOrientation.get()) {
      if (const Transform* bone = body->bone.get()) {
        follower->setPositionAndRotation(bone->position(), bone->rotation());
      }
    }
  }
  // Leaves before lastProgress is written, so that field keeps the last measured mean.
  if (ProgressCondition* c = condition.get(); c && !c->checkProgressCondition()) return 0.0f;
  if (orientationProgreses.empty()) return 1.0f;
  float sum = 0.0f;
  // Records at 0.5 and 0.25 give 0.375. A record without its bone or orientation adds 1 and so
  // holds the mean up.
  for (const auto& record : orientationProgreses) sum += record->getProgress();
  lastProgress = sum / static_cast<float>(orientationProgreses.size());
  return lastProgress;
}

std::shared_ptr<OrientationProgress> IKProgressProvider::findOrientationProgress(
    IKEffectorType type) const {
  for (const auto& record : orientationProgreses) {
    if (record->orientation && record->orientation->type == type) return record;
  }
  return nullptr;
}

void IKProgressProvider::autocomplete(float duration) {
  // Does nothing before the records have been built.
  for (const auto& record : orientationProgreses) record->autocomplete(duration);
}

}  // namespace game
