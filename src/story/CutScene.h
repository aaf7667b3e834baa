#pragma once
// One stage of a story level. Exactly one stage is active; advancing deactivates this one and
// activates `next`.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class BlendShapeLevel;

class CutScene : public platform::Component {
  MARIONETTE_COMPONENT(CutScene, platform::Component)
 public:
  platform::Ref<BlendShapeLevel> level;
  platform::Ref<CutScene> next;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<CutScene>& b);

  // ---- overridable operations, in slot order: creation (awake), first frame (start),
  // enable (onEnable), then these ----
  // Ends this stage and starts `next`; a stage advances at most once.
  virtual void advanceCutScene();
  virtual void advanceCutSceneByProgressProvider();
  virtual void advanceCutSceneByContinueButton();

 protected:
  void awake() override;
  void onEnable() override;
};

}  // namespace game
