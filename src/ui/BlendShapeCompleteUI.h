#pragma once
// The completion screen of story levels: moves the level counter on, decides whether the coins
// are granted, and which buttons the player gets.

#include "platform/ui/Button.h"
#include "ui/UIComplete.h"

namespace game {

class BlendShapeCompleteUI : public UIComplete {
  MARIONETTE_COMPONENT(BlendShapeCompleteUI, UIComplete)
 public:
  platform::Ref<platform::SceneObject> currencyMultiplier;
  platform::Ref<platform::Button> storeButton;
  platform::Ref<platform::Button> storyButton;
  platform::Ref<platform::Button> continueButton;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> replayButton;
  platform::Ref<platform::SceneObject> exitButtonPanel;
  platform::Ref<platform::Image> unlockedItemPanel;
  bool allowShowCrossPromo = true;
  platform::Ref<platform::SceneObject> progressionPanel;
  platform::Ref<platform::SceneObject> currencyPanel;
  bool levelIndexIncremented = false;
  platform::Ref<platform::Transform> safeArea;

  void handleAdvanceLevelClick() override;
  void handleRestartGameAfterSuccessClick() override;
  void hideAndDestroy() override;
  void handleClaimUnlockableLevelClick();
  void handleExitClick();
  void setCrossPromoVisible(bool visible);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeCompleteUI>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  platform::Sequence doStartStory();
};

}  // namespace game
