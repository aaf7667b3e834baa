#pragma once
// An IK posing stage. When it advances it first lets the guide points snap their limbs into the
// goal pose, then switches the solvers and guide points off, and only then hands over to the
// next stage: its own sequences end once its object is deactivated.

#include "guides/ik/IKStage.h"
#include "platform/core/EventList.h"
#include "story/GuideCutScene.h"

namespace game {

class IKCutScene : public GuideCutScene, public IKStage {
  MARIONETTE_COMPONENT(IKCutScene, GuideCutScene)
 public:
  static constexpr float AUTOSOLVE_DURATION = 0.5f;
  static constexpr float CONTINUE_AUTOSOLVE_DURATION = 1.5f;
  static constexpr int SEARCH_DEPTH = 15;

  bool disableIKOnCompletion = true;
  bool disableGuidePointsOnCompletion = true;
  bool autosolveOnCompletion = true;
  bool advanced = false;
  bool advancedByContinueButton = false;
  platform::EventList<> advanceListeners;
  bool disableAdvancement = false;

  void advanceCutScene() override;
  void advanceCutSceneByContinueButton() override;
  void setDisableAdvancement(bool b) { disableAdvancement = b; }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<IKCutScene>& b);

 private:
  platform::Sequence doCompletion();
};

}  // namespace game
