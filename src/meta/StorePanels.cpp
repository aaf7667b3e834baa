/*
 * Drives the VIP reward tab and the challenges tab of the store, and hooks level completion so
 * that a won level can point at a challenge. Panels copy progress from the manager singletons into
 * slots and buttons, and reach the surrounding frame through storeHost(), which yields either a
 * StoreHost component or an adapter around UIStore. Taps lead to an advert or straight to a level;
 * in the advert callbacks progress is updated before the pack level is loaded. Both tabs share the
 * rule that Claim is hidden when its advert is not ready, while Play does not depend on adverts.
 * Managers can be absent, so handlers look them up on each call and test for null.
 */
#include "meta/StorePanels.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/RegionalAds.h"
#include "game/RewardManager.h"
#include "game/TransformUtils.h"
#include "game/UIUtils.h"
#include "game/UIWidgets.h"
#include "game/VIPRewardUI.h"
#include "platform/sdk/RegionalLibrary.h"
#include "platform/tween/TweenManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::StoreSlotButton)
MARIONETTE_REGISTER_COMPONENT(game::StoreTabPanel)
MARIONETTE_REGISTER_COMPONENT(game::VIPStorePanel)
MARIONETTE_REGISTER_COMPONENT(game::ChallengesPanel)
MARIONETTE_REGISTER_COMPONENT(game::AdvertiseChallengeAtCompletion)

namespace {

// Both overloads ignore null, so a panel may leave optional buttons and icons unassigned. They
// switch the whole scene object, which hides it rather than merely making it unclickable.
void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

void setShown(platform::SceneObject* o, bool shown) {
  if (o) o->setActive(shown);
}

// The match is a case-sensitive substring search, so a channel name that merely contains "huawei"
// counts. Without a RegionalLibrary service the answer is false.
bool isHuaweiChannel(platform::Engine& engine) {
  auto* lib = engine.service<platform::RegionalLibrary>();
  return lib && lib->channelName().find("huawei") != std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------- slot

void StoreSlotButton::setSprite(const std::shared_ptr<platform::Sprite>& sprite) {
  if (picture) picture->sprite = sprite;
}

// The state is stored even when there is no picture to draw it on. Alpha and scale are both
// written on each call, so a slot leaving the selected or locked look needs no separate reset.
void StoreSlotButton::setButtonState(State s) {
  state = s;
  if (!picture) return;
  // Locked slots are dimmed; the selected one is drawn at full strength and a little larger.
  picture->setAlpha(s == State::Unavailable ? 0.35f : 1.0f);
  const float scale = s == State::AvailableSelected ? 1.1f : 1.0f;
  picture->transform().setLocalScale(platform::vec3(scale));
}

void StoreSlotButton::setShowVideoAdIcon(bool shown) { setShown(videoAdIcon.get(), shown); }

void StoreSlotButton::setShowCheckmarkIcon(bool shown) { setShown(checkmarkIcon.get(), shown); }

void StoreSlotButton::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("button", button);
  v("picture", picture);
  v("videoAdIcon", videoAdIcon);
  v("checkmarkIcon", checkmarkIcon);
  v("state", state);
}

// ---------------------------------------------------------------- tab base

namespace {

// The store screen seen as the frame of a tab.
class UIStoreHost : public StoreHost {
 public:
  // Keeps a Ref instead of a plain pointer, and each forwarded call tests it, because the panel
  // holds on to this adapter between calls.
  explicit UIStoreHost(UIStore* s) : store_(s) {}
  // UIStore takes the scene object, not the component, so the template is converted here. Null is
  // passed through, which is how the panels clear the reward scene.
  void setRewardSceneTemplate(RewardScene* t) override {
    if (store_) store_->setRewardSceneTemplate(t ? &t->sceneObject() : nullptr);
  }
  void setTitle(const std::string& t) override {
    if (store_) store_->setTitle(t);
  }
  void showExclamationMark(platform::Button* b) override {
    if (store_ && b) store_->showExclamationMark(b->sceneObject());
  }
  void showRewardSilhouette(const std::shared_ptr<platform::Sprite>& sprite, float r) override {
    if (store_) store_->showRewardSilhouette(sprite, r);
  }
  void loadSpecialLevel(Level* t) override {
    if (store_) store_->loadSpecialLevel(t);
  }

 private:
  platform::Ref<UIStore> store_;
};

}  // namespace

// Looks in a fixed order: the host already given or cached, then the nearest ancestor with a
// StoreHost component, then the UIStore above. The search begins at the parent, so a StoreHost on
// the panel's own object is not found. Only a found component is cached in host; with the adapter,
// the ancestor walk runs again on each call, but the adapter is built once. The result is null
// when there is no frame, so callers must test it.
StoreHost* StoreTabPanel::storeHost() {
  if (host) return host;
  for (platform::SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (auto* h = dynamic_cast<StoreHost*>(c.get())) return host = h;
    }
  }
  if (!uiStore) uiStore = TransformUtils::findParent<UIStore>(&transform(), true);
  if (uiStore && !storeAdapter_) storeAdapter_ = std::make_shared<UIStoreHost>(uiStore.get());
  return storeAdapter_.get();
}

void StoreTabPanel::setStorePanelActive(bool active) { sceneObject().setActive(active); }

// Reuses the WiggleButton already on the object, so repeated refreshes do not stack up components.
// It is enabled before the wiggle starts, in case an existing one had been switched off.
void StoreTabPanel::wiggleButton(platform::Button* button) {
  if (!button) return;
  WiggleButton* w = button->sceneObject().getComponent<WiggleButton>();
  if (!w) w = button->sceneObject().addComponent<WiggleButton>();
  w->setEnabled(true);
  w->wiggleButton();
}

// The mark lives in the manager and no copy is kept here, so clearing it through either route is
// seen at once. With no manager there is no notification.
bool VIPStorePanel::hasNotification() const {
  return RewardManager::Instance && RewardManager::Instance->exclamationMark;
}

void VIPStorePanel::clearNotification() {
  if (RewardManager::Instance) RewardManager::Instance->clearExclamationMark();
}

bool ChallengesPanel::hasNotification() const {
  return ChallengesLevelPackManager::Instance &&
         ChallengesLevelPackManager::Instance->exclamationMark;
}

void ChallengesPanel::clearNotification() {
  if (ChallengesLevelPackManager::Instance)
    ChallengesLevelPackManager::Instance->clearExclamationMark();
}

// ---------------------------------------------------------------- VIP tab

bool VIPStorePanel::isValidRewardIndex(int index) const {
  // An index counts as valid when the manager has a definition for it. The callers also pass -1
  // for "none found" and rely on getReward giving null for that.
  return RewardManager::Instance && RewardManager::Instance->getReward(index);
}

void VIPStorePanel::start() { refresh(); }

// Rebuilds the whole tab from RewardManager and may run many times. It works in three steps: fill
// the slots, choose which main button to offer, then hide the ones whose advert cannot be shown.
void VIPStorePanel::refresh() {
  RewardManager* rm = RewardManager::Instance;
  // Listeners are added on the first run only; without this flag each reopening would add another
  // set, and one tap would fire the handlers several times.
  if (!bound_) {
    bound_ = true;
    platform::Ref<VIPStorePanel> self(this);
    if (claimButton)
      claimButton->onClick.addListener([self] {
        if (self) self->handleClaimButtonClicked();
      });
    if (boostButton)
      boostButton->onClick.addListener([self] {
        if (self) self->handleBoostButtonClick();
      });
    if (playButton)
      playButton->onClick.addListener([self] {
        if (self) self->handlePlayButtonClicked();
      });
    for (size_t i = 0; i < buttons.size(); ++i) {
      platform::Button* b = buttons[i] ? buttons[i]->slotButton() : nullptr;
      if (!b) continue;
      const int index = int(i);
      // The slot's position in the list is its reward index, captured by value. Availability and
      // claim are read at the tap, not when binding, so one listener serves the slot through all
      // its states; a locked slot does nothing.
      b->onClick.addListener([self, index] {
        VIPStorePanel* s = self.get();
        if (!s || !RewardManager::Instance || !RewardManager::Instance->isRewardAvailable(index))
          return;
        if (RewardManager::Instance->isRewardClaimed(index)) {
          s->handleClaimedButtonClick(index);
        } else {
          s->handleUnclaimedButtonClick(index);
        }
      });
    }
  }
  // Both are recomputed from scratch. The loop climbs through the indices and overwrites them, so
  // each ends on the highest match, or stays -1.
  latestClaimedRewardIndex = -1;
  latestUnclaimedRewardIndex = -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    StoreSlotButton* slot = buttons[i].get();
    if (!slot) continue;
    const int index = int(i);
    slot->setShowVideoAdIcon(false);
    RewardDefinition* reward = rm ? rm->getReward(index) : nullptr;
    if (reward) slot->setSprite(reward->sprite);
    if (reward && rm->isRewardAvailable(index)) {
      if (rm->isRewardClaimed(index)) {
        slot->setButtonState(StoreSlot::State::AvailableSelected);
        slot->setShowCheckmarkIcon(true);
        latestClaimedRewardIndex = index;
      } else {
        slot->setButtonState(StoreSlot::State::AvailableUnselected);
        slot->setShowCheckmarkIcon(false);
        slot->setShowVideoAdIcon(true);
        latestUnclaimedRewardIndex = index;
      }
    } else {
      slot->setButtonState(StoreSlot::State::Unavailable);
      slot->setShowCheckmarkIcon(false);
    }
  }
  // An unclaimed reward wins over a claimed one. With rewards 0 and 1 claimed and 2 available but
  // unclaimed, the selection is 2 and Claim is offered; once 2 is claimed as well, the selection
  // is still 2 but now comes from the claimed index.
  selectedButtonIndex = isValidRewardIndex(latestUnclaimedRewardIndex) ? latestUnclaimedRewardIndex
                                                                       : latestClaimedRewardIndex;
  setShown(claimButton.get(), false);
  setShown(playButton.get(), false);
  setShown(boostButton.get(), false);
  StoreHost* h = storeHost();
  if (isValidRewardIndex(latestUnclaimedRewardIndex)) {
    setShown(claimButton.get(), true);
    wiggleButton(claimButton.get());
    StoreSlotButton* slot = buttons.size() > size_t(latestUnclaimedRewardIndex)
                                ? buttons[size_t(latestUnclaimedRewardIndex)].get()
                                : nullptr;
    // rm needs no test here: isValidRewardIndex has just returned true, which requires the
    // manager.
    if (rm->exclamationMark && h && slot) h->showExclamationMark(slot->slotButton());
  } else if (rm && rm->currentRewardPercentage < 100.0f) {
    setShown(boostButton.get(), true);
    // Turns a percentage into a fill fraction: 40 gives 0.4, and the bar then grows from 0 to 0.4
    // in one second. The silhouette below gets the same ratio at once, without the animation.
    const float ratio = rm->currentRewardPercentage / 100.0f;
    if (auto* tw = engine().service<platform::TweenManager>(); tw && boostButtonProgress) {
      platform::Ref<platform::Image> img(boostButtonProgress.get());
      // Must come before the tween is made, since the tween's getter reads the current fill;
      // otherwise a second refresh would start from the old level instead of from empty.
      img->setFillAmount(0.0f);
      tw->to<float>([img] { return img ? img->fillAmount : 0.0f; },
                    [img](const float& f) {
                      if (img) img->setFillAmount(f);
                    },
                    ratio, 1.0f)
          .setEase(platform::Ease::OutSine)
          .setTarget(boostButtonProgress.get());
    }
    if (RewardDefinition* current = rm->getReward(rm->currentRewardIndex); current && h)
      h->showRewardSilhouette(current->sprite, ratio);
    // Clears the selection so that activating the panel later finds no reward and leaves the Boost
    // button chosen here in place.
    selectedButtonIndex = -1;
  } else if (latestClaimedRewardIndex >= 0) {
    setShown(playButton.get(), true);
  }
  // The limit is compared with the highest claimed index: 3 still allows the boost, 4 hides it.
  // These last three checks override the choice made above, so they have to stay after it.
  if (latestClaimedRewardIndex > BOOST_CLAIMED_LIMIT) setShown(boostButton.get(), false);
  if (!RegionalAds::CheckAdReady(VIPRewardUI::BOOST_PLACEMENT)) setShown(boostButton.get(), false);
  if (!RegionalAds::CheckAdReady(VIPRewardUI::CLAIM_PLACEMENT)) setShown(claimButton.get(), false);
}

void VIPStorePanel::setStorePanelActive(bool active) {
  StoreTabPanel::setStorePanelActive(active);
  // Shows the selection made by refresh. Despite its name the handler also copes with an unclaimed
  // reward, for which it offers Claim instead of Play.
  if (active) handleClaimedButtonClick(selectedButtonIndex);
}

void VIPStorePanel::handleClaimedButtonClick(int rewardIndex) {
  selectedButtonIndex = rewardIndex;
  RewardManager* rm = RewardManager::Instance;
  StoreHost* h = storeHost();
  RewardDefinition* reward = rm ? rm->getReward(rewardIndex) : nullptr;
  // The buttons are touched only when the index names a reward. For -1 they keep what refresh
  // decided, and only the frame's title and scene fall back to the defaults.
  if (reward) {
    setShown(claimButton.get(), false);
    setShown(playButton.get(), false);
    setShown(boostButton.get(), false);
  }
  if (reward && rm->isRewardAvailable(rewardIndex)) {
    if (h) {
      h->setRewardSceneTemplate(reward->rewardSceneTemplate.get());
      h->setTitle(reward->title);
    }
    const bool claimed = rm->isRewardClaimed(rewardIndex);
    setShown(playButton.get(), claimed);
    setShown(claimButton.get(), !claimed);
  } else if (h) {
    h->setRewardSceneTemplate(nullptr);
    h->setTitle("特殊人物");
  }
  if (!RegionalAds::CheckAdReady(VIPRewardUI::CLAIM_PLACEMENT)) setShown(claimButton.get(), false);
}

// A tap on an unclaimed slot goes straight to the advert. The index is stored first because the
// claim callback reads it from the field: with 1 and 3 both unclaimed refresh picks 3, and tapping
// slot 1 must claim 1.
void VIPStorePanel::handleUnclaimedButtonClick(int rewardIndex) {
  latestUnclaimedRewardIndex = rewardIndex;
  handleClaimButtonClicked();
}

void VIPStorePanel::handleClaimButtonClicked() {
  platform::Ref<VIPStorePanel> self(this);
  // The panel and manager are looked up again inside the callback, since either may be gone when
  // it runs. The reward index is also read then, not when the advert is requested. A refused claim
  // ends the callback before anything is reported or loaded.
  RegionalAds::OnShowAd(*this, VIPRewardUI::CLAIM_PLACEMENT, [self] {
    VIPStorePanel* s = self.get();
    RewardManager* rm = RewardManager::Instance;
    if (!s || !rm) return;
    s->disableAllButtons();
    const int index = s->latestUnclaimedRewardIndex;
    // The claim is on disk before the advert's success is reported or the level starts.
    if (!rm->handleClaimReward(index)) return;
    RegionalAds::OnTjCustom(s->engine(), "ad_video_ready", "ad_pos", VIPRewardUI::CLAIM_PLACEMENT);
    RewardDefinition* reward = rm->getReward(index);
    if (StoreHost* h = s->storeHost(); h && reward)
      h->loadSpecialLevel(reward->levelTemplate.get());
  });
}

void VIPStorePanel::handleBoostButtonClick() {
  platform::Ref<VIPStorePanel> self(this);
  RegionalAds::OnShowAd(*this, VIPRewardUI::BOOST_PLACEMENT, [self] {
    VIPStorePanel* s = self.get();
    if (!s) return;
    s->disableAllButtons();
    s->handlePercentageBoostGranted();
    RegionalAds::OnTjCustom(s->engine(), "ad_video_ready", "ad_pos", VIPRewardUI::BOOST_PLACEMENT);
    if (s->latestClaimedRewardIndex > BOOST_CLAIMED_LIMIT) setShown(s->boostButton.get(), false);
  });
}

// The boost is applied before showRewardUi is called, so the reward screen is requested with the
// new percentage already in place. The flag can only be set afterwards, on the screen that call
// returns.
void VIPStorePanel::handlePercentageBoostGranted() {
  RewardManager* rm = RewardManager::Instance;
  if (!rm) return;
  if (!rm->getCurrentReward()) {
    rm->handleBoostPercentage(RewardManager::BOOST_PERCENTAGE);  // logs the error, changes nothing
    return;
  }
  rm->handleBoostPercentage(RewardManager::BOOST_PERCENTAGE);
  if (GameManager::Instance) {
    if (VIPRewardUI* fresh = GameManager::Instance->showRewardUi())
      fresh->avoidShowingPercentageBoost = true;
  }
}

void VIPStorePanel::handlePlayButtonClicked() {
  disableAllButtons();
  RewardManager* rm = RewardManager::Instance;
  RewardDefinition* reward = rm ? rm->getReward(selectedButtonIndex) : nullptr;
  // The claim is checked again here, because this handler is also registered as an operation and
  // can be reached without the Play button being visible.
  if (!reward || !rm->isRewardClaimed(selectedButtonIndex)) return;
  if (StoreHost* h = storeHost()) h->loadSpecialLevel(reward->levelTemplate.get());
}

void VIPStorePanel::disableAllButtons() {
  UIUtils::disableButtons({playButton.get(), claimButton.get(), boostButton.get()});
}

void VIPStorePanel::visitFields(platform::FieldVisitor& v) {
  StoreTabPanel::visitFields(v);
  v("playButton", playButton);
  v("claimButton", claimButton);
  v("boostButton", boostButton);
  v("boostButtonProgress", boostButtonProgress);
  v("buttons", buttons);
  v("selectedButtonIndex", selectedButtonIndex);
  v("latestClaimedRewardIndex", latestClaimedRewardIndex);
  v("latestUnclaimedRewardIndex", latestUnclaimedRewardIndex);
}

void VIPStorePanel::registerOperations(platform::OperationBuilder<VIPStorePanel>& b) {
  b.add("handleClaimButtonClicked", &VIPStorePanel::handleClaimButtonClicked);
  b.add("handleBoostButtonClick", &VIPStorePanel::handleBoostButtonClick);
  b.add("handlePlayButtonClicked", &VIPStorePanel::handlePlayButtonClicked);
}

// ---------------------------------------------------------------- challenges tab

void ChallengesPanel::start() {
  platform::Ref<ChallengesPanel> self(this);
  // Wraps a member function without arguments in a listener and skips missing buttons. This is why
  // Claim is bound through handleClaimButtonClickFun: handleClaimButtonClick itself takes a bool
  // and does not fit the pointer type.
  auto bind = [&self](platform::Button* b, void (ChallengesPanel::*op)()) {
    if (b)
      b->onClick.addListener([self, op] {
        if (self) (self.get()->*op)();
      });
  };
  bind(playButton.get(), &ChallengesPanel::handlePlayButtonClick);
  bind(claimButton.get(), &ChallengesPanel::handleClaimButtonClickFun);
  bind(crateChallengeButton ? crateChallengeButton->slotButton() : nullptr,
       &ChallengesPanel::handleCrateChallengeButtonClick);
  bind(squidChallengeButton ? squidChallengeButton->slotButton() : nullptr,
       &ChallengesPanel::handleSquidChallengeButtonClick);
  // This build keeps the squid challenge out of the store.
  if (squidChallengeButton) squidChallengeButton->sceneObject().setActive(false);
  // Has to precede refreshButtons, which fills in the title, scene and main buttons only when the
  // crate challenge is current.
  if (ChallengesLevelPackManager::Instance)
    ChallengesLevelPackManager::Instance->challenge = ChallengeType::Crate;
  // This scales the slot object, whereas setButtonState scales its picture. Where the picture is a
  // child the two multiply, so a selected crate is drawn at 1.5 x 1.1 = 1.65.
  if (crateChallengeButton) crateChallengeButton->transform().setLocalScale(platform::vec3(1.5f));
  wiggleButton(claimButton.get());
  refreshButtons();
}

void ChallengesPanel::setStorePanelActive(bool active) {
  StoreTabPanel::setStorePanelActive(active);
  if (!active) return;
  refreshButtons();
  StoreHost* h = storeHost();
  // The flag may sit on the host or on the UIStore, so both are looked at. It is cleared before
  // claiming, which makes it work once: showing the tab again does not repeat the unlock. Passing
  // true skips the advert, as it was already watched elsewhere.
  if (h && h->autoClickClaimButtonOnStart) {
    h->autoClickClaimButtonOnStart = false;
    handleClaimButtonClick(true);
  } else if (uiStore && uiStore->autoClickClaimButtonOnStart) {
    uiStore->autoClickClaimButtonOnStart = false;
    handleClaimButtonClick(true);
  }
}

// Starts from a blank state, with both main buttons hidden, no reward scene and both slots
// unselected, then fills in the crate challenge if it is current. An unlocked crate offers Play, a
// locked one offers Claim.
void ChallengesPanel::refreshButtons() {
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  StoreHost* h = storeHost();
  setShown(claimButton.get(), false);
  setShown(playButton.get(), false);
  if (h) h->setRewardSceneTemplate(nullptr);
  for (StoreSlotButton* b : {crateChallengeButton.get(), squidChallengeButton.get()}) {
    if (b) b->setButtonState(StoreSlot::State::AvailableUnselected);
  }
  if (m && m->challenge == ChallengeType::Crate) {
    if (h) h->setTitle("牛奶箱挑战");
    StoreSlotButton* crate = crateChallengeButton.get();
    if (crate) crate->setButtonState(StoreSlot::State::AvailableSelected);
    if (m->crateChallengeUnlocked) {
      setShown(playButton.get(), true);
      if (crate) {
        crate->setShowVideoAdIcon(false);
        // The checkmark needs more than five completed levels: 5 shows none, 6 shows it.
        crate->setShowCheckmarkIcon(m->numberOfCompletedCrateLevels > 5);
      }
    } else {
      setShown(claimButton.get(), true);
      if (crate) crate->setShowVideoAdIcon(false);
    }
    if (h) h->setRewardSceneTemplate(crateRewardSceneTemplate.get());
    if (claimButtonText) claimButtonText->setText("解锁挑战");
  }
  // Runs last because it overrides the Claim button shown above. Play is left alone, so an
  // unlocked challenge can be started with no advert ready.
  if (!RegionalAds::CheckAdReady(UNLOCK_PLACEMENT)) {
    if (isHuaweiChannel(engine())) setShown(LockTip.get(), true);
    setShown(claimButton.get(), false);
  }
}

// With isShow true the unlock runs immediately; otherwise it runs from the advert's callback. The
// same closure serves both, so the two routes cannot drift apart.
void ChallengesPanel::handleClaimButtonClick(bool isShow) {
  platform::Ref<ChallengesPanel> self(this);
  auto unlock = [self] {
    ChallengesPanel* s = self.get();
    ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
    if (!s || !m) return;
    if (m->challenge == ChallengeType::Crate) {
      m->handleClaimedCrateChallenge();  // saved and flushed before the level starts
      // The claim above must come first, since handlePlayButtonClick returns without loading while
      // the crate is locked. The buttons are disabled last, after the level has been requested.
      s->handlePlayButtonClick();
      s->handleRewardAdClosed();
    } else {
      // No claim is needed on this branch: handlePlayButtonClick unlocks the squid challenge
      // itself.
      s->handlePlayButtonClick();
    }
  };
  if (isShow) {
    unlock();
    return;
  }
  RegionalAds::OnShowAd(*this, UNLOCK_PLACEMENT, [self, unlock] {
    unlock();
    if (self) RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos", UNLOCK_PLACEMENT);
  });
}

// Both the manager and a frame are required, and nothing is unlocked without them. The squid
// challenge is unlocked on the spot if necessary, while the crate has to be unlocked beforehand.
void ChallengesPanel::handlePlayButtonClick() {
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  StoreHost* h = storeHost();
  if (!m || !h) return;
  if (m->challenge == ChallengeType::Squid) {
    if (!m->squidChallengeUnlocked) m->handleClaimedSquidChallenge();
    h->loadSpecialLevel(m->getSquidChallengeLevel());
  } else {
    // Playing needs the unlock; a locked crate challenge is only reached through its advert.
    if (!m->crateChallengeUnlocked) return;
    h->loadSpecialLevel(m->getCrateChallengeLevel());
  }
}

// The first tap selects, a further tap acts: it plays when unlocked, otherwise asks for the
// advert. As start already selects the crate, its very first tap normally acts.
void ChallengesPanel::handleCrateChallengeButtonClick() {
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  if (!m) return;
  if (m->challenge != ChallengeType::Crate) {
    m->challenge = ChallengeType::Crate;
    refreshButtons();
  } else if (m->crateChallengeUnlocked) {
    handlePlayButtonClick();
  } else {
    handleClaimButtonClick(false);
  }
}

// Follows the same select-then-act pattern, but needs no locked case because playing performs the
// unlock.
void ChallengesPanel::handleSquidChallengeButtonClick() {
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  if (!m) return;
  if (m->challenge == ChallengeType::Squid) {
    handlePlayButtonClick();
  } else {
    m->challenge = ChallengeType::Squid;
    refreshButtons();
  }
}

// Reached from the crate unlock, including the route that shows no advert in this panel.
void ChallengesPanel::handleRewardAdClosed() {
  UIUtils::disableButtons({playButton.get(), claimButton.get()});
}

void ChallengesPanel::visitFields(platform::FieldVisitor& v) {
  StoreTabPanel::visitFields(v);
  v("crateChallengeButton", crateChallengeButton);
  v("squidChallengeButton", squidChallengeButton);
  v("claimButton", claimButton);
  v("playButton", playButton);
  v("LockTip", LockTip);
  v("crateRewardSceneTemplate", crateRewardSceneTemplate);
  v("squidRewardSceneTemplate", squidRewardSceneTemplate);
  v("claimButtonText", claimButtonText);
}

// ---------------------------------------------------------------- advertising

void AdvertiseChallengeAtCompletion::awake() {
  FeatureFlags* flags = FeatureFlags::Instance;
  ChallengesLevelPackManager* m = ChallengesLevelPackManager::Instance;
  if (advertiseOnlyIfSquidEarlyFeature && !(flags && flags->squidEarly)) return;
  if (challengeType == ChallengeType::Squid && m && m->wasSquidChallengeAdvertised) return;
  if (challengeType == ChallengeType::Squid && isHuaweiChannel(engine())) return;
  // A Level on the same object is preferred; only without one are the ancestors searched.
  Level* level = sceneObject().getComponent<Level>();
  if (!level) level = TransformUtils::findParent<Level>(&transform(), true);
  if (!level) return;
  const ChallengeType type = challengeType;
  // Captures only the challenge type, not the component, so the hook does not depend on this
  // object still existing; the managers are fetched when the level is won. Squid records the
  // advertisement and moves on, an unlocked crate just moves on, and a locked crate sets the
  // notification mark and opens the pack advert screen. With no ChallengesLevelPackManager, a
  // crate also goes to that screen, but without a mark.
  level->willInterceptCompletion = [type] {
    ChallengesLevelPackManager* mgr = ChallengesLevelPackManager::Instance;
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // The current challenge is set before any screen opens, because the challenges tab reads it to
    // decide what to show and what to unlock.
    if (mgr) mgr->challenge = type;
    if (type == ChallengeType::Squid) {
      if (mgr) mgr->handleAdvertisedSquidChallenge();
      gm->transitionToNextLevel(true, true, nullptr);
    } else if (mgr && mgr->crateChallengeUnlocked) {
      gm->transitionToNextLevel(true, true, nullptr);
    } else {
      if (mgr) mgr->addExclamationMark();
      gm->showSpecialLevelPackAdUi();
    }
  };
}

void AdvertiseChallengeAtCompletion::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("challengeType", challengeType);
  v("advertiseOnlyIfSquidEarlyFeature", advertiseOnlyIfSquidEarlyFeature);
}

}  // namespace game
