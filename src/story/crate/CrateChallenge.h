#pragma once
// The crate challenge: one of several crate layouts, chosen by the challenge's level number, is
// set out beside the level; the player walks a character's feet over the crates to a finish line
// beyond the farthest one. Crates notice the first foot that comes down on them. The cereal box
// pours pieces while it is carried about.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "story/BlendShapeLevel.h"

namespace platform {
class Transform;
}

namespace game {

class IKGuidePoint;
class Level;

class Crate : public platform::Component {
  MARIONETTE_COMPONENT(Crate, platform::Component)
 public:
  platform::Ref<platform::SceneObject> crateStepEffectTemplate;
  bool hasBeenSteppedOn = false;

  void visitFields(platform::FieldVisitor& v) override;
  void handleSteppedOn(platform::vec3 point);
};

class CerealBox : public platform::Component {
  MARIONETTE_COMPONENT(CerealBox, platform::Component)
 public:
  platform::Ref<platform::Transform> spawnBounds;
  platform::Bounds bounds;
  platform::Ref<platform::SceneObject> cerealPieceTemplate;
  platform::Ref<Level> level;
  int maxCerealPieceCount = 100;
  int spawnedCerealCount = 0;
  bool shouldPourCereal = false;
  platform::vec3 lastPosition{0.0f};

  static constexpr float POUR_STEP = 0.1f;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CerealBox>& b);
  void setShouldPourCereal(bool pour) { shouldPourCereal = pour; }
  void spawnCereal();

 protected:
  void start() override;
  void update() override;
};

class CrateChallengeLevel : public BlendShapeLevel {
  MARIONETTE_COMPONENT(CrateChallengeLevel, BlendShapeLevel)
 public:
  std::vector<platform::Ref<platform::SceneObject>> cratesForLevelIndexes;
  std::vector<std::shared_ptr<platform::Material>> crateMaterials;
  platform::Ref<platform::SceneObject> cratesContainer;
  std::vector<platform::Ref<Crate>> allCrates;
  uint32_t obstacleLayerMask = 0;
  platform::Ref<IKGuidePoint> leftFoot;
  platform::Ref<IKGuidePoint> rightFoot;
  float crateHitRaycastLength = 0.25f;
  platform::Ref<platform::SceneObject> girl;
  platform::Ref<platform::SceneObject> man;

  static constexpr float FOOT_RAY_LENGTH = 1.5f;
  static constexpr float FINISH_BEYOND_CRATES = 1.5f;

  void visitFields(platform::FieldVisitor& v) override;
  void emitRaycast(IKGuidePoint* foot);

 protected:
  void awake() override;
  void fixedUpdate() override;
  void onDestroy() override;
};

}  // namespace game
