/*
 * Attaches a head target to a full-body solver while enabled: awake() finds the solver, then
 * onEnable() puts this object in the slot that the solver reads when solving.
 */
#include "platform/ik/FBBIKHeadEffector.h"

#include "platform/core/SceneObject.h"
#include "platform/ik/FullBodyBipedIK.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(FBBIKHeadEffector)

void FBBIKHeadEffector::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("ik", ik);
  v("positionWeight", positionWeight);
  v("lookWeight", lookWeight);
  v("lookDistance", lookDistance);
}

void FBBIKHeadEffector::awake() {
  if (!ik.get()) ik.reset(sceneObject().getComponentInParent<FullBodyBipedIK>());
}

void FBBIKHeadEffector::onEnable() {
  // There is one slot, so the effector enabled last replaces an earlier one.
  if (FullBodyBipedIK* solver = ik.get()) solver->headEffector_.reset(this);
}

void FBBIKHeadEffector::onDisable() {
  FullBodyBipedIK* solver = ik.get();
  // Another effector may have taken the slot since; that one stays.
  if (solver && solver->headEffector_.get() == this) solver->headEffector_.reset();
}

}  // namespace platform
