#pragma once
// A posing stage: it activates its guide points, shows its provider on the progress bar and
// advances once the provider reports the goal, after the provider's confirmation delay (at once
// when the finger is lifted with the goal reached).

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "story/CutScene.h"

namespace game {

class ConditionProgressProvider;
class GuidePoint;
class InputManager;
class ProgressProvider;

class GuideCutScene : public CutScene {
  MARIONETTE_COMPONENT(GuideCutScene, CutScene)
 public:
  // Seconds between two checks of the provider.
  static constexpr float MONITOR_PERIOD = 0.25f;

  bool levelCompletionTriggered = false;
  platform::Ref<ProgressProvider> progressProvider;
  float progressToFinish = 0.2f;
  std::vector<platform::Ref<GuidePoint>> guidePointsToActivate;
  bool avoidDelayIfTouchUpAndProgressAchieved = true;
  bool allowAdvanceByProgressProvider = true;
  platform::Ref<ConditionProgressProvider> additionalCompletionCondition;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<GuideCutScene>& b);

  // ---- overridable operations behind those of CutScene ----
  virtual bool canComplete();

  // Starts an advance when the goal is reached; the argument says whether it waits the
  // provider's delay first.
  void checkLevelCompletion(bool delayBeforeFinish);
  void handleTouchToggled(bool touchDown);
  void setAllowAdvanceByProgressProvider(bool b) { allowAdvanceByProgressProvider = b; }

 protected:
  void awake() override;
  void start() override;
  void onDisable() override;

  platform::Sequence doMonitor();
  platform::Sequence doAdvanceCutSceneWithSuccess(bool delayBeforeFinish);
  platform::Sequence doCheckAfterTouchUp();

 private:
  platform::Ref<InputManager> registeredInput_;
};

}  // namespace game
