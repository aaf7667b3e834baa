/*
 * Makes a stage advance once: the first call starts a sequence that runs the listeners, waits, and
 * then lets the base class advance. The trigger component feeds contacts into the same call.
 */
#include "story/ragdoll/RagdollCutScene.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(RagdollCutScene)
MARIONETTE_REGISTER_COMPONENT(AdvanceCutSceneTrigger)

void RagdollCutScene::visitFields(platform::FieldVisitor& v) {
  Super::visitFields(v);
  v("advanced", advanced);
  v("advanceListeners", advanceListeners);
  v("delayBeforeAdvance", delayBeforeAdvance);
}

void RagdollCutScene::advanceCutScene() {
  if (advanced) return;
  advanced = true;
  startSequence(doAdvance());
}

platform::Sequence RagdollCutScene::doAdvance() {
  advanceListeners.invoke();
  co_await platform::seconds(delayBeforeAdvance);
  // The call is qualified because this class's own override would return at once, with advanced
  // already true.
  CutScene::advanceCutScene();
}

void AdvanceCutSceneTrigger::visitFields(platform::FieldVisitor& v) {
  Super::visitFields(v);
  v("cutScene", cutScene);
}

void AdvanceCutSceneTrigger::onTriggerBegin(platform::Collider&) {
  if (CutScene* c = cutScene.get()) c->advanceCutScene();
}

}  // namespace game
