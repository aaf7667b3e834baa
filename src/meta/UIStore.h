#pragma once
// The store: the hub of the extra content, with five tabs (VIP rewards, pole dancing, love
// poses, challenges, couple dancing). Each tab is a panel; opening one collapses the other tab
// buttons and widens its own. The VIP and challenges tabs are panels of their own kind, held
// here as plain store panels: the store only opens them and asks them about their marks.

#include "game/BackKeyHandler.h"
#include "game/LevelPackSelection.h"
#include "game/UIManager.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace game {

class Level;
class UIStore;
class ExpandableTabButton;

class UIStorePanel : public platform::Component {
  MARIONETTE_COMPONENT(UIStorePanel, platform::Component)
 public:
  platform::Ref<UIStore> uiStore;

  virtual void setStorePanelActive(bool active) { (void)active; }
  // What the store asks of a tab it does not know further (the VIP and challenges panels
  // override these): whether the tab has anything to show, whether it has news, and clearing
  // that news once the store has been seen.
  virtual bool hasContent() const { return true; }
  virtual bool hasNotification() const { return false; }
  virtual void clearNotification() {}
  // An endless pulse that draws the eye to a button.
  void wiggleButton(platform::Button& button);

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
};

class UIStore : public UIManager, public StoreScreen, public BackKeyHandler {
  MARIONETTE_COMPONENT(UIStore, UIManager)
 public:
  static constexpr float CLEAR_MARKS_DELAY = 0.5f;
  static constexpr float SCROLL_MARGIN = 50.0f;
  static constexpr float SCROLL_DURATION = 0.25f;

  platform::Ref<UIStorePanel> vipStorePanel;
  platform::Ref<UIStorePanel> poleDancingStorePanel;
  platform::Ref<UIStorePanel> lovePosesStorePanel;
  platform::Ref<UIStorePanel> challengesPanel;
  platform::Ref<UIStorePanel> coupleDancingStorePanel;
  platform::Ref<ExpandableTabButton> vipStoreButton;
  platform::Ref<ExpandableTabButton> poleDancingStoreButton;
  platform::Ref<ExpandableTabButton> lovePosesStoreButton;
  platform::Ref<ExpandableTabButton> challengesStoreButton;
  platform::Ref<ExpandableTabButton> coupleDancingStoreButton;
  platform::Ref<platform::Text> title;
  platform::Ref<platform::SceneObject> currentRewardScene;
  LevelPackSelection levelPackSelection = LevelPackSelection::VIP;
  bool autoClickClaimButtonOnStart = false;
  platform::Ref<platform::Image> rewardSilhouetteImage;
  platform::Ref<platform::Image> rewardSilhouetteOutlineImage;
  platform::Ref<platform::RawImage> rewardSceneImage;
  platform::Ref<platform::Button> closeButton;

  // StoreScreen
  void setLevelPackSelection(LevelPackSelection selection) override {
    levelPackSelection = selection;
  }
  void setAutoClickClaimButtonOnStart(bool value) override { autoClickClaimButtonOnStart = value; }

  // The store's opening steps; start() runs them on the first frame.
  void openStore();
  void setTitle(const std::string& text);
  platform::SceneObject* setRewardSceneTemplate(const platform::SceneObject* tmpl);
  void showExclamationMark(platform::SceneObject& button);
  void showRewardSilhouette(const std::shared_ptr<platform::Sprite>& sprite, float ratioCompleted);
  void hideAndDeactivateAllPanelsAndButtons();
  void setButtonActive(ExpandableTabButton* button, bool active);
  void openTab(LevelPackSelection selection);
  void handleVIPStoreButtonClick() { openTab(LevelPackSelection::VIP); }
  void handlePoleDancingStoreButtonClick() { openTab(LevelPackSelection::PoleDancing); }
  void handleLovePosesStoreButtonClick() { openTab(LevelPackSelection::LovePoses); }
  void handleChallengesStoreButtonClick() { openTab(LevelPackSelection::Challenges); }
  void handleCoupleDancingStoreButtonClick() { openTab(LevelPackSelection::CoupleDancing); }
  void ensureButtonInView(platform::RectTransform& button);
  void handleCloseClick();
  // Back closes the store the way its close button does.
  bool handleBackKey() override;
  void loadSpecialLevel(Level* levelTemplate);
  void doClearExclamationMarks();
  UIStorePanel* panelFor(LevelPackSelection selection) const;
  ExpandableTabButton* tabButtonFor(LevelPackSelection selection) const;
  // The tab open now.
  LevelPackSelection openedTab() const { return opened_; }

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<UIStore>& b);

 protected:
  void onEnable() override;
  void start() override;

 private:
  platform::Sequence doClearMarksLater();
  void bindTabButtons();
  LevelPackSelection opened_ = LevelPackSelection::VIP;
  bool bound_ = false;
};

}  // namespace game
