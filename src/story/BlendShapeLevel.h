#pragma once
// A story level: its play is a chain of cut scenes. It owns the level's input manager, keeps the
// list of active guide points and lets only the nearest guide point hold an overlapping touch.

#include <string>
#include <vector>

#include "game/Level.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace game {

class CutScene;
class GuidePoint;
class InputManager;

class BlendShapeLevel : public Level {
  MARIONETTE_COMPONENT(BlendShapeLevel, Level)
 public:
  std::vector<platform::Ref<GuidePoint>> guidePoints;
  std::string title;
  bool cancelOverlappingGuide = true;
  platform::Ref<CutScene> currentCutScene;
  bool transitioningToFinish = false;
  // The level's input manager, found at creation (first active one up to five levels down).
  platform::Ref<InputManager> inputManager;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeLevel>& b);

  bool isFinished() override { return transitioningToFinish || finished; }
  void handleFinished() override;

  void handleCutSceneEnabled(CutScene* cutScene);
  void handleCutSceneDisabled(CutScene* cutScene);
  void updateGuidePoints();
  void setTransitioningToFinish(bool b);
  void setCancelOverlappingTouches(bool b) { cancelOverlappingGuide = b; }
  void handleTouchDown(bool touchDown);

 protected:
  void awake() override;
  // The first-frame step; pack variants extend it.
  void start() override;
  void onDisable() override;

 private:
  platform::Sequence doRestoreIKWeight(platform::Ref<platform::Component> ik, float weight);
  platform::Sequence doCancelOverlappingTouches();
  void hideContinueControls();
  void collectGuidePoints(int depth);
};

}  // namespace game
