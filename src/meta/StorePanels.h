#pragma once
// The store tabs of the VIP rewards and the challenges. Each is a panel that lives under any
// store frame: it reaches the frame through StoreHost (title, reward scene, notification mark,
// starting a pack level) and its slot buttons through StoreSlot, so the frame and its buttons
// can be drawn however the store screen likes.

#include <memory>
#include <string>
#include <vector>

#include "game/ChallengesLevelPackManager.h"
#include "game/RewardDefinition.h"
#include "meta/UIStore.h"
#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Level;

// What a store tab asks of the store frame it sits in.
class StoreHost {
 public:
  virtual ~StoreHost() = default;
  virtual void setRewardSceneTemplate(RewardScene* sceneTemplate) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void showExclamationMark(platform::Button* button) = 0;
  virtual void showRewardSilhouette(const std::shared_ptr<platform::Sprite>& sprite,
                                    float ratio) = 0;
  virtual void loadSpecialLevel(Level* levelTemplate) = 0;
  // Set by the pack advert screen when the player already watched the unlock advert there.
  bool autoClickClaimButtonOnStart = false;
};

// One slot button of a store tab.
class StoreSlot {
 public:
  enum class State { Unavailable, AvailableUnselected, AvailableSelected };
  virtual ~StoreSlot() = default;
  virtual platform::Button* slotButton() = 0;
  virtual void setSprite(const std::shared_ptr<platform::Sprite>& sprite) = 0;
  virtual void setButtonState(State state) = 0;
  virtual void setShowVideoAdIcon(bool shown) = 0;
  virtual void setShowCheckmarkIcon(bool shown) = 0;
};

// A plain slot: a button with a picture, a video-advert icon and a checkmark.
class StoreSlotButton : public platform::Component, public StoreSlot {
  MARIONETTE_COMPONENT(StoreSlotButton, platform::Component)
 public:
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Image> picture;
  platform::Ref<platform::SceneObject> videoAdIcon;
  platform::Ref<platform::SceneObject> checkmarkIcon;
  State state = State::Unavailable;

  platform::Button* slotButton() override { return button.get(); }
  void setSprite(const std::shared_ptr<platform::Sprite>& sprite) override;
  void setButtonState(State s) override;
  void setShowVideoAdIcon(bool shown) override;
  void setShowCheckmarkIcon(bool shown) override;
  void visitFields(platform::FieldVisitor& v) override;
};

// Shared by the tabs: shown or hidden with the store's tab buttons. The frame is a StoreHost
// above the panel, or else the UIStore the panel sits in.
class StoreTabPanel : public UIStorePanel {
  MARIONETTE_COMPONENT(StoreTabPanel, UIStorePanel)
 public:
  // The store frame; found above the panel when not given.
  StoreHost* host = nullptr;
  void setStorePanelActive(bool active) override;
  void wiggleButton(platform::Button* button);

 protected:
  StoreHost* storeHost();

 private:
  std::shared_ptr<StoreHost> storeAdapter_;
};

class VIPStorePanel : public StoreTabPanel {
  MARIONETTE_COMPONENT(VIPStorePanel, StoreTabPanel)
 public:
  // Past this many claimed rewards the boost is no longer offered in the store.
  static constexpr int BOOST_CLAIMED_LIMIT = 3;

  platform::Ref<platform::Button> playButton;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> boostButton;
  platform::Ref<platform::Image> boostButtonProgress;
  std::vector<platform::Ref<StoreSlotButton>> buttons;
  int selectedButtonIndex = -1;
  int latestClaimedRewardIndex = -1;
  int latestUnclaimedRewardIndex = -1;

  // Fills the slots from the reward progression; the store calls it again when it reopens.
  void refresh();
  void setStorePanelActive(bool active) override;
  bool hasNotification() const override;
  void clearNotification() override;
  void handleClaimedButtonClick(int rewardIndex);
  void handleUnclaimedButtonClick(int rewardIndex);
  void handleClaimButtonClicked();
  void handleBoostButtonClick();
  void handlePlayButtonClicked();
  void handlePercentageBoostGranted();
  void disableAllButtons();

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<VIPStorePanel>& b);

 protected:
  void start() override;

 private:
  bool isValidRewardIndex(int index) const;
  bool bound_ = false;
};

class ChallengesPanel : public StoreTabPanel {
  MARIONETTE_COMPONENT(ChallengesPanel, StoreTabPanel)
 public:
  using ChallengeType = game::ChallengeType;
  static constexpr const char* UNLOCK_PLACEMENT = "rv_challenge_unlock";

  platform::Ref<StoreSlotButton> crateChallengeButton;
  platform::Ref<StoreSlotButton> squidChallengeButton;
  platform::Ref<platform::Button> claimButton;
  platform::Ref<platform::Button> playButton;
  platform::Ref<platform::SceneObject> LockTip;
  platform::Ref<RewardScene> crateRewardSceneTemplate;
  platform::Ref<RewardScene> squidRewardSceneTemplate;
  platform::Ref<platform::Text> claimButtonText;

  void setStorePanelActive(bool active) override;
  bool hasNotification() const override;
  void clearNotification() override;
  void refreshButtons();
  void handleClaimButtonClick(bool isShow);
  void handleClaimButtonClickFun() { handleClaimButtonClick(false); }
  void handlePlayButtonClick();
  void handleCrateChallengeButtonClick();
  void handleSquidChallengeButtonClick();
  void handleRewardAdClosed();

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// On a main-list level: once it is won, point the player at a challenge.
class AdvertiseChallengeAtCompletion : public platform::Component {
  MARIONETTE_COMPONENT(AdvertiseChallengeAtCompletion, platform::Component)
 public:
  ChallengeType challengeType = ChallengeType::Crate;
  bool advertiseOnlyIfSquidEarlyFeature = false;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
};

}  // namespace game

MARIONETTE_ENUM(game::StoreSlot::State, "Unavailable", "AvailableUnselected", "AvailableSelected");
