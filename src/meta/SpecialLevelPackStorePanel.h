#pragma once
// A pack's tab in the store: one button per pack level showing whether it is reached and
// unlocked, a claim button that unlocks the next three levels after a rewarded advert, and a
// play button for the latest level.

#include <string>
#include <vector>

#include "meta/StoreButtons.h"
#include "meta/UIStore.h"

namespace game {

class SpecialLevelPackManager;

class SpecialLevelPackStorePanel : public UIStorePanel {
  MARIONETTE_COMPONENT(SpecialLevelPackStorePanel, UIStorePanel)
 public:
  std::vector<platform::Ref<UIStoreButton>> buttons;
  platform::Ref<platform::Button> playButton;
  platform::Ref<platform::Button> claimButton;
  int latestClaimedAvailableRewardIndex = -1;
  int latestUnclaimedAvailableRewardIndex = -1;
  platform::Ref<platform::SceneObject> rewardSceneTemplate;
  platform::Ref<SpecialLevelPackManager> manager;
  std::string title;

  // Sets every button from the pack's counters, and which of claim and play shows.
  void refreshButtons();
  void setStorePanelActive(bool active) override;
  int getLatestRewardIndex() const;
  void handleClaimButtonClick(bool isAutoClick);
  void ClaimButtonClick();
  void handleRewardAdClosed();
  void disableAllButtons();
  void loadLatestLevel();
  void handlePlayButtonClick() { loadLatestLevel(); }
  void handleClaimedButtonClick(int index);
  bool hasNotification() const override;
  // The rewarded-advert placement that unlocks this pack's levels.
  virtual const char* unlockPlacement() const;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  void start() override;

 private:
  void bind();
  bool bound_ = false;
};

class PoleDancingStorePanel : public SpecialLevelPackStorePanel {
  MARIONETTE_COMPONENT(PoleDancingStorePanel, SpecialLevelPackStorePanel)
 public:
  const char* unlockPlacement() const override;

 protected:
  void awake() override;
};

class CoupleDancingStorePanel : public SpecialLevelPackStorePanel {
  MARIONETTE_COMPONENT(CoupleDancingStorePanel, SpecialLevelPackStorePanel)
 protected:
  void awake() override;
};

class LovePosesStorePanel : public SpecialLevelPackStorePanel {
  MARIONETTE_COMPONENT(LovePosesStorePanel, SpecialLevelPackStorePanel)
 public:
  static constexpr int SECOND_PAGE_LEVEL = 9;

  bool isFirstCircleSelected = true;
  platform::Ref<platform::RectTransform> scrollView;

  const char* unlockPlacement() const override;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  void start() override;
};

}  // namespace game
