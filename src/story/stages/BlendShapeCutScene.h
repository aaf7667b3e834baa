#pragma once
// A blend-shape posing stage. With a continue button on the stage, reaching the goal does not end
// it at once: the stage waits until every deformation is complete (autocompleted) or the button
// is pressed, and offers the button again after a moment.

#include "guides/blendshape/BlendShapeStage.h"
#include "platform/core/EventList.h"
#include "story/GuideCutScene.h"

namespace game {

class BlendShapeCutScene : public GuideCutScene, public BlendShapeStage {
  MARIONETTE_COMPONENT(BlendShapeCutScene, GuideCutScene)
 public:
  static constexpr int SEARCH_DEPTH = 15;
  static constexpr int BUTTON_SEARCH_DEPTH = 5;
  static constexpr float OFFER_BUTTON_DELAY = 2.0f;
  static constexpr float COMPLETION_CHECK_PERIOD = 0.5f;

  bool disableGuidePointsOnCompletion = true;
  bool advanced = false;
  platform::EventList<> advanceListeners;
  bool showContinueButtonWhenProgressAchieved = true;
  float delayBeforeAdvance = 0.5f;

  void visitFields(platform::FieldVisitor& v) override;

  ProgressProvider* stageProgressProvider() const override { return progressProvider.get(); }

  void advanceCutScene() override;
  void advanceCutSceneByProgressProvider() override;

 private:
  platform::Sequence doAdvance();
  platform::Sequence doWaitForFullCompletion();
  platform::Sequence doOfferContinueButton();
};

}  // namespace game
