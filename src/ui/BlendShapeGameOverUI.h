/*
 * Ties the screen's buttons to code by name: the skip and exit clicks are registered operations,
 * while the reward grant is called from the skip's ad callback.
 */
#pragma once
// The failure screen of story levels: restart, skip through a rewarded video, or exit a pack.

#include "game/UIManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class BlendShapeGameOverUI : public UIManager {
  MARIONETTE_COMPONENT(BlendShapeGameOverUI, UIManager)
 public:
  // Hidden on enable when no skip ad is ready.
  platform::Ref<platform::Button> skipButton;
  // Shown for special levels, unless the level's customization decides otherwise.
  platform::Ref<platform::SceneObject> exitButtonPanel;
  platform::Ref<platform::Text> titleText;

  void handleSkipButtonClicked();
  // Skips the level at once, without asking for an ad.
  void handleRewardGranted();
  void handleExitClick();

  void visitFields(platform::FieldVisitor& v) override {
    UIManager::visitFields(v);
    v("skipButton", skipButton);
    v("exitButtonPanel", exitButtonPanel);
    v("titleText", titleText);
  }
  static void registerOperations(platform::OperationBuilder<BlendShapeGameOverUI>& b) {
    b.add("handleSkipButtonClicked", &BlendShapeGameOverUI::handleSkipButtonClicked);
    b.add("handleExitClick", &BlendShapeGameOverUI::handleExitClick);
  }

 protected:
  void onEnable() override;
  void start() override;
};

}  // namespace game
