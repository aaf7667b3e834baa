/*
 * Holds a reference to one stage and asks it to advance, either from start() or when the
 * registered operation is invoked by name.
 */
#pragma once
// Advances a stage on its own first frame, or `delay` seconds later.

#include "story/CutScene.h"

namespace game {

class AdvanceCutScene : public platform::Component {
  MARIONETTE_COMPONENT(AdvanceCutScene, platform::Component)
 public:
  // With no stage behind this reference, advanceCutScene() does nothing.
  platform::Ref<CutScene> cutScene;
  // In seconds; a non-zero value takes the coroutine path.
  float delay = 0.0f;

  void advanceCutScene() {
    if (CutScene* c = cutScene.get()) c->advanceCutScene();
  }

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("cutScene", cutScene);
    v("delay", delay);
  }
  static void registerOperations(platform::OperationBuilder<AdvanceCutScene>& b) {
    b.add("advanceCutScene", &AdvanceCutScene::advanceCutScene);
  }

 protected:
  void start() override;

 private:
  platform::Sequence doAdvanceLater();
};

}  // namespace game
