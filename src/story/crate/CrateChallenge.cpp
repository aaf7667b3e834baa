/*
 * Sets up a crate walking level and reacts to the feet put down in it. Awake picks the layout and
 * the character from the level index, records the crates and moves the finish lines beyond the
 * farthest one. Each physics step then casts a ray down from each foot that is not being held, and
 * a crate that is hit answers once with effect, vibration and sound. The cereal box works apart
 * from this, dropping pieces as it moves while pouring is on.
 */
#include "story/crate/CrateChallenge.h"

#include <algorithm>

#include "game/GameSounds.h"
#include "game/TransformUtils.h"
#include "guides/ik/IKGuidePoint.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "progress/CrossLineProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::Crate)
MARIONETTE_REGISTER_COMPONENT(game::CerealBox)
MARIONETTE_REGISTER_COMPONENT(game::CrateChallengeLevel)

// ---- crate ----

void Crate::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("crateStepEffectTemplate", crateStepEffectTemplate);
  v("hasBeenSteppedOn", hasBeenSteppedOn);
}

void Crate::handleSteppedOn(vec3 point) {
  // A foot resting on a crate is found again on later physics steps; this flag limits the response
  // to the first.
  if (hasBeenSteppedOn) return;
  hasBeenSteppedOn = true;
  if (SceneObject* effect = crateStepEffectTemplate.get())
    engine().instantiate(*effect, point, quat(1.0f, 0.0f, 0.0f, 0.0f), &sceneObject());
  GameSounds::vibrateMediumImpact(engine());
  GameSounds::playPlacement(engine());
}

// ---- cereal box ----

void CerealBox::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("spawnBounds", spawnBounds);
  v("cerealPieceTemplate", cerealPieceTemplate);
  v("maxCerealPieceCount", maxCerealPieceCount);
  v("spawnedCerealCount", spawnedCerealCount);
  v("shouldPourCereal", shouldPourCereal);
}

void CerealBox::registerOperations(OperationBuilder<CerealBox>& b) {
  b.add("setShouldPourCereal", &CerealBox::setShouldPourCereal);
}

void CerealBox::start() {
  level.reset(TransformUtils::findParent<Level>(&transform(), false));
  // Taken in the marker's own space, where the pieces are placed: its world box would be
  // carried through the marker's transform a second time.
  if (Transform* marker = spawnBounds.get()) {
    if (auto* r = marker->sceneObject().getComponent<Renderer>()) bounds = r->localBounds();
  }
  // Without this the first update would measure from the origin and could pour a piece for a box
  // that has not moved.
  lastPosition = transform().position();
}

void CerealBox::update() {
  if (!shouldPourCereal) return;
  const vec3 here = transform().position();
  // Distance counts from the last pour, not the last frame: two moves of 0.06 in one direction
  // make 0.12 and pour on the second. A single jump of 0.35 still gives one piece.
  if (glm::distance(here, lastPosition) <= POUR_STEP) return;
  lastPosition = here;
  spawnCereal();
}

void CerealBox::spawnCereal() {
  if (spawnedCerealCount > maxCerealPieceCount) return;
  SceneObject* piece = cerealPieceTemplate.get();
  Transform* marker = spawnBounds.get();
  if (!piece || !marker) return;
  ++spawnedCerealCount;
  Random& random = engine().random();
  const vec3 half = bounds.extents;
  // Picks a random point in the marker's space, which transformPoint then takes to the world. A
  // centre y of 1 with a half height of 0.2 gives a local y between 0.8 and 1.2.
  const vec3 local =
      bounds.center + vec3(random.range(-half.x, half.x), random.range(-half.y, half.y),
                           random.range(-half.z, half.z));
  SceneObject* parent = level ? &level->sceneObject() : nullptr;
  SceneObject* spawned = engine().instantiate(*piece, marker->transformPoint(local),
                                              quat(1.0f, 0.0f, 0.0f, 0.0f), parent);
  if (spawned) spawned->transform().setLocalScale(piece->transform().localScale());
}

// ---- crate challenge level ----

void CrateChallengeLevel::visitFields(FieldVisitor& v) {
  BlendShapeLevel::visitFields(v);
  v("cratesForLevelIndexes", cratesForLevelIndexes);
  v("crateMaterials", crateMaterials);
  v("leftFoot", leftFoot);
  v("rightFoot", rightFoot);
  v("crateHitRaycastLength", crateHitRaycastLength);
  v("girl", girl);
  v("man", man);
}

void CrateChallengeLevel::awake() {
  BlendShapeLevel::awake();
  obstacleLayerMask = engine().layerMask({"Obstacle"});
  if (cratesForLevelIndexes.empty() || !girl || !man) {
    engine().logger().error("Crate challenge " + sceneObject().name() +
                            " needs crate layouts and both characters");
    return;
  }
  // Level numbers count from 1, and anything lower is treated as 1. With four layouts, level 6
  // gives r = 5, so layout index 1 and, r being odd, the girl; level 1 gives index 0 and the man.
  const int r = std::max(levelIndex - 1, 0);
  cratesContainer = cratesForLevelIndexes[size_t(r) % cratesForLevelIndexes.size()];

  man->setActive(false);
  girl->setActive(false);
  SceneObject* chosen = (r % 2 == 1) ? girl.get() : man.get();
  chosen->setActive(true);
  std::vector<IKGuidePoint*> feet;
  // The feet wait inactive for their stage: they are looked up whether active or not.
  TransformUtils::findAll<IKGuidePoint>(&chosen->transform(), feet, 10, true);
  for (IKGuidePoint* p : feet) {
    if (p->effectorType == IKEffectorType::LeftFoot) leftFoot = p;
    if (p->effectorType == IKEffectorType::RightFoot) rightFoot = p;
  }

  SceneObject* layout = cratesContainer.get();
  if (!layout) return;
  layout->setActive(true);
  layout->setParent(sceneObject().parent(), true);

  std::vector<Crate*> crates;
  TransformUtils::findAll<Crate>(&layout->transform(), crates, 5, false);
  // The lowest value the farthest z can take: crates at 2, 5 and 3.5 give 5 and put the line at
  // 6.5, while a layout without crates puts it at 0.5.
  float z = -1.0f;
  for (Crate* crate : crates) {
    allCrates.emplace_back(crate);
    z = std::max(z, crate->transform().position().z);
    auto* r2 = TransformUtils::find<Renderer>(&crate->transform(), 5, false);
    if (r2 && !crateMaterials.empty()) {
      const int pick = engine().random().range(0, int(crateMaterials.size()));
      r2->setSharedMaterial(crateMaterials[size_t(pick)]);
    }
  }
  std::vector<CrossLineProgressProvider*> lines;
  TransformUtils::findAll<CrossLineProgressProvider>(&transform(), lines, 5, true);
  for (CrossLineProgressProvider* line : lines) {
    const vec3 at = line->transform().position();
    line->transform().setPosition(vec3(at.x, at.y, z + FINISH_BEYOND_CRATES));
    // Has to follow the move, so that the threshold is worked out with the line in its new place.
    line->recalculateThreshold();
  }
}

void CrateChallengeLevel::fixedUpdate() {
  emitRaycast(leftFoot.get());
  emitRaycast(rightFoot.get());
}

void CrateChallengeLevel::emitRaycast(IKGuidePoint* foot) {
  // A foot the player still holds does not count, so dragging it across crates triggers nothing
  // until it is let go.
  if (!foot || foot->isTouchDown || !foot->controlPoint) return;
  PhysicsWorld* world = engine().service<PhysicsWorld>();
  if (!world) return;
  // Only the sign of the length matters: it points the ray down.
  const vec3 down = glm::normalize(vec3(0.0f, -crateHitRaycastLength, 0.0f));
  RaycastHit hit;
  if (!world->raycast(foot->controlPoint->position(), down, FOOT_RAY_LENGTH, &hit,
                      obstacleLayerMask))
    return;
  if (!hit.collider) return;
  if (auto* crate = TransformUtils::find<Crate>(&hit.collider->transform(), 5, false))
    crate->handleSteppedOn(hit.point);
}

void CrateChallengeLevel::onDestroy() {
  // Awake moved the layout under the level's parent, so destroying the level alone would leave it
  // in the scene.
  if (SceneObject* layout = cratesContainer.get()) engine().destroy(layout);
  BlendShapeLevel::onDestroy();
}

}  // namespace game
