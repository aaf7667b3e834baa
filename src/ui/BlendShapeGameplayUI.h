/*
 * Declares the in-level screen as one component that answers to three bases, so level code can
 * drive it through whichever of them it holds. The Refs name the scene objects it works on, and
 * the click handlers and level steps are plain public methods. Effects that take time return a
 * platform::Sequence, a coroutine type.
 */
#pragma once
// The gameplay HUD of story levels: the level title, a hint circle over every guide point, and
// the buttons around the level (continue, skip, restart, store, story pack, settings, debug
// navigation, and the pre-start panel).

#include "game/MessageFeedbackText.h"
#include "game/TitleHud.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/BlendShapeHud.h"
#include "story/stages/ContinueButtonBehavior.h"
#include "story/stages/ContinueButtonHost.h"

namespace game {

// A forward declaration is enough because the class only takes pointers and references to the
// level. Code that looks inside one needs the full header.
class BlendShapeLevel;

class BlendShapeGameplayUI : public ContinueButtonHost, public BlendShapeHud, public TitleHud {
  // The macro names ContinueButtonHost alone as the parent; BlendShapeHud and TitleHud are joined
  // by ordinary C++ inheritance.
  MARIONETTE_COMPONENT(BlendShapeGameplayUI, ContinueButtonHost)
 public:
  platform::Ref<platform::SceneObject> thinGuidePointImage;
  platform::Ref<platform::SceneObject> thickGuidePointImage;
  platform::Ref<MessageFeedbackText> messageFeedbackText;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Button> continueButton;
  platform::Ref<platform::SceneObject> continueTip;
  platform::Ref<platform::Button> skipButton;
  platform::Ref<ContinueButtonBehavior> continueButtonBehavior;
  platform::Ref<platform::Image> levelThumbnailContainer;
  platform::Ref<platform::Image> levelThumbnailImage;
  platform::Ref<platform::Button> vipButton;
  platform::Ref<platform::Button> storyButton;
  platform::Ref<platform::Button> storeButton;
  platform::Ref<platform::Button> debugNavigationLeftButton;
  platform::Ref<platform::Button> debugNavigationRightButton;
  platform::Ref<platform::Button> debugNavigationCutSceneRightButton;
  platform::Ref<platform::Button> restartButton;
  platform::Ref<platform::Button> settingsButton;
  platform::Ref<platform::SceneObject> mainPanelRoot;
  platform::Ref<platform::Button> startButton;

  void updateGuidePoints(BlendShapeLevel* level) override;
  void hideAllGuidePointSprites() override;
  void showContinueButton(ContinueButtonBehavior* behavior, ContinueButtonType type) override;
  void hideContinueButton() override;
  void setTitle(const std::string& title) override;
  // Goes through the virtual hideContinueButton, so a subclass that overrides it also governs what
  // happens when the level ends.
  void handleLevelFinished() { hideContinueButton(); }
  platform::Sequence ShowContinueTip();
  platform::Sequence doHideVipButtonWithDelay(float delay);
  void hideVipButton();
  void hideStoryButton();

  void handleContinueButtonClicked();
  void handleSkipButtonClicked();
  void handleVipButtonClick();
  void handleStoryButtonClick();
  void handleSettingsClick();
  void loadNextLevel();
  void loadPrevLevel();
  void debugAdvanceCutScene();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeGameplayUI>& b);

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;

 private:
  platform::Sequence doShowChannelButtons();
  // Both arguments are taken by value: a coroutine keeps its own copies across suspensions, where
  // a reference could outlive what it points to.
  platform::Sequence doSlideIn(platform::Ref<platform::Button> button, float authoredX);
  void clearHints();
  void clearMessageTexts();
  // Takes a reference, so a caller holding a pointer, such as the one updateGuidePoints receives,
  // must rule out null first.
  void showThumbnail(BlendShapeLevel& level);
  int startListener_ = -1;
  // The thumbnail frame's alpha as authored, taken before any stage's fade has touched it.
  float thumbnailContainerAlpha_ = -1.0f;
};

}  // namespace game
