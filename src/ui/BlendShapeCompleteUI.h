#pragma once
// The completion screen of story levels: moves the level counter on, decides whether the coins
// are granted, and which buttons the player gets.

#include <memory>

#include "game/ProgressionPanel.h"
#include "game/UIComplete.h"
#include "game/UnlockableItemModel.h"
#include "platform/ui/Button.h"

namespace game {

class Level;

class BlendShapeCompleteUI : public UIComplete {
  MARIONETTE_COMPONENT(BlendShapeCompleteUI, UIComplete)
 public:
  // The main level index (already moved on) at whose completion the love story introduces
  // itself.
  static constexpr int LOVE_STORY_INTRODUCTION_LEVEL = 11;

 public:
  // Pack names of the challenge levels, which leave through the exit panel.
  static constexpr const char* CRATE_CHALLENGE_PACK_NAME = "Crate";
  static constexpr const char* SQUID_CHALLENGE_PACK_NAME = "Squid";

  platform::Ref<platform::SceneObject> currencyMultiplier;
  platform::Ref<platform::Button> storeButton;
  platform::Ref<platform::Button> storyButton;
  platform::Ref<platform::Button> continueButton;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> replayButton;
  platform::Ref<platform::SceneObject> exitButtonPanel;
  platform::Ref<platform::Image> unlockedItemPanel;
  bool allowShowCrossPromo = true;
  platform::Ref<ProgressionPanel> progressionPanel;
  // The item whose progression this completion shows (none when no item is ahead).
  std::shared_ptr<UnlockableItemModel> unlockable;
  platform::Ref<platform::SceneObject> currencyPanel;
  bool levelIndexIncremented = false;
  platform::Ref<platform::Transform> safeArea;

  void handleAdvanceLevelClick() override;
  void handleRestartGameAfterSuccessClick() override;
  void hideAndDestroy() override;
  void handleClaimUnlockableLevelClick();
  void handleExitClick();
  void setCrossPromoVisible(bool visible);
  // The unlocked item's scene, placed at the origin under the screen.
  platform::SceneObject* createRewardScene(const platform::SceneObject& tmpl);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeCompleteUI>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  platform::Sequence doStartStory();
  // Shows the circles towards the next unlockable item; true when the item unlocks with this
  // level.
  bool showUnlockableProgression(Level& level);
};

}  // namespace game
