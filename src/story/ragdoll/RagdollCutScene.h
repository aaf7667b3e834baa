#pragma once

#include "platform/core/EventList.h"
#include "platform/physics/PhysicsTypes.h"
#include "story/GuideCutScene.h"

namespace game {

// A ragdoll posing stage: when it advances it runs its listeners, waits a moment and hands over.
class RagdollCutScene : public GuideCutScene {
  MARIONETTE_COMPONENT(RagdollCutScene, GuideCutScene)
 public:
  bool advanced = false;
  platform::EventList<> advanceListeners;
  float delayBeforeAdvance = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;
  void advanceCutScene() override;

 private:
  platform::Sequence doAdvance();
};

// On a trigger: anything that starts touching it advances the stage.
class AdvanceCutSceneTrigger : public platform::Component, public platform::ContactListener {
  MARIONETTE_COMPONENT(AdvanceCutSceneTrigger, platform::Component)
 public:
  platform::Ref<CutScene> cutScene;
  void visitFields(platform::FieldVisitor& v) override;
  void onTriggerBegin(platform::Collider& other) override;
};

}  // namespace game
