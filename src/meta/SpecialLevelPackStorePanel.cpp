/*
 * Runs a pack's store tab on top of a SpecialLevelPackManager, which holds the progress; the panel
 * only reads it and asks it to claim. Each subclass picks its manager in awake(), before the
 * shared code binds the buttons and start() paints them. Opening the tab repaints it and carries
 * out a claim left pending by the advert screen. A pressed claim goes through a rewarded advert
 * first, and both routes meet in ClaimButtonClick(), which unlocks and then loads the latest
 * level.
 */
#include "meta/SpecialLevelPackStorePanel.h"

#include "game/CoupleDancingLevelPackManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/SpecialLevelDefinition.h"
#include "meta/MetaPlacements.h"
#include "platform/tween/TweenManager.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelPackStorePanel)
MARIONETTE_REGISTER_COMPONENT(game::PoleDancingStorePanel)
MARIONETTE_REGISTER_COMPONENT(game::CoupleDancingStorePanel)
MARIONETTE_REGISTER_COMPONENT(game::LovePosesStorePanel)

namespace game {

namespace {
using State = UIStoreButton::StoreButtonState;
void setShown(platform::Component* c, bool shown) {
  if (c) c->sceneObject().setActive(shown);
}
}  // namespace

void SpecialLevelPackStorePanel::awake() {
  UIStorePanel::awake();
  bind();
}

void SpecialLevelPackStorePanel::start() { refreshButtons(); }

void SpecialLevelPackStorePanel::bind() {
  // A second call would otherwise double the listeners, and one press would act twice.
  if (bound_) return;
  bound_ = true;
  platform::Ref<SpecialLevelPackStorePanel> self(this);
  if (playButton) {
    playButton->onClick.addListener([self] {
      if (self) self->handlePlayButtonClick();
    });
  }
  if (claimButton) {
    claimButton->onClick.addListener([self] {
      if (self) self->handleClaimButtonClick(false);
    });
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    UIStoreButton* b = buttons[i].get();
    // A gap in the row is skipped but still counted, so a button's position stays equal to its
    // pack level index.
    if (!b || !b->button) continue;
    const int index = static_cast<int>(i);
    b->button->onClick.addListener([self, index] {
      if (!self || !self->manager) return;
      // What a press does follows the button's state when it is pressed.
      SpecialLevelPackManager& m = *self->manager;
      const bool reached = m.isRewardAvailable(index);
      const bool unlocked = m.isRewardClaimed(index);
      if (reached && unlocked) {
        self->handleClaimedButtonClick(index);
      } else if (reached) {
        self->handleClaimButtonClick(false);
      } else if (unlocked) {
        self->loadLatestLevel();
      }
    });
  }
}

void SpecialLevelPackStorePanel::refreshButtons() {
  SpecialLevelPackManager* m = manager.get();
  if (!m) return;
  const int k = m->definitionCount();
  // -1 means none found. The loop runs upwards and overwrites these, so each ends as the highest
  // matching index.
  latestClaimedAvailableRewardIndex = -1;
  latestUnclaimedAvailableRewardIndex = -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    UIStoreButton* b = buttons[i].get();
    if (!b) continue;
    const int index = static_cast<int>(i);
    // Comes before setButtonState(), which looks at whether the lock image is showing when it sets
    // the checkmark.
    b->setShowVideoAdIcon(false);
    if (!m->doesRewardExist(index)) {
      b->sceneObject().setActive(false);
      continue;
    }
    b->sceneObject().setActive(true);
    const bool reached = m->isRewardAvailable(index);
    const bool unlocked = m->isRewardClaimed(index);
    const SpecialLevelDefinition* d = m->definitions[i].get();
    if (d) b->setSprite(d->sprite);
    if (reached && unlocked) {
      b->setButtonState(State::AvailableAndSelected);
      // Has to follow setButtonState(), which turns the checkmark off for this state.
      b->setShowCheckmarkIcon(true);
      latestClaimedAvailableRewardIndex = index;
    } else if (reached) {
      b->setButtonState(State::Unavailable);
      latestUnclaimedAvailableRewardIndex = index;
    } else if (unlocked) {
      b->setButtonState(State::AvailableAndGrayedOut);
      b->setShowCheckmarkIcon(false);
    } else {
      b->setButtonState(State::Unavailable);
    }
  }
  setShown(claimButton.get(), false);
  setShown(playButton.get(), false);
  // Claim wins when a reached but locked level lies beyond the last finished one. With 9 levels, 0
  // to 2 reached and unlocked and 3 reached only, the indexes are 2 and 3 and claim shows. If 3 is
  // not reached, the second index stays -1, and play shows because 2 is below 8.
  if (latestClaimedAvailableRewardIndex < latestUnclaimedAvailableRewardIndex &&
      latestUnclaimedAvailableRewardIndex < k) {
    setShown(claimButton.get(), true);
    if (claimButton) wiggleButton(*claimButton);
  } else if (latestClaimedAvailableRewardIndex >= 0 && latestClaimedAvailableRewardIndex < k - 1) {
    setShown(playButton.get(), true);
    const int latest = getLatestRewardIndex();
    // Repaints a button the loop has already set, so the level that play would load stands out
    // from the finished ones.
    if (latest >= 0 && latest < static_cast<int>(buttons.size()) && buttons[size_t(latest)])
      buttons[size_t(latest)]->setButtonState(State::AvailableAndUnselected);
  }
  const bool advertsReady = RegionalAds::CheckAdReady(placements::LOVE_POSES_UNLOCK) &&
                            RegionalAds::CheckAdReady(placements::COUPLE_DANCING_UNLOCK) &&
                            RegionalAds::CheckAdReady(placements::POLE_DANCING_UNLOCK);
  // Overrides the choice above: claim is hidden unless all three adverts are ready, and also once
  // the last level is reached and unlocked, such as index 8 of 9.
  if (!advertsReady || latestClaimedAvailableRewardIndex >= k - 1)
    setShown(claimButton.get(), false);
}

int SpecialLevelPackStorePanel::getLatestRewardIndex() const {
  // A negative currentLevelIndex passes through unchanged, and a missing manager gives -1, so
  // callers that index with the result must test it first, as refreshButtons() does.
  if (!manager) return -1;
  int latest = manager->currentLevelIndex;
  const int n = static_cast<int>(buttons.size());
  const int k = manager->definitionCount();
  if (latest >= n) {
    latest = n - 1;
  } else if (latest >= k) {
    latest = k - 1;
  }
  return latest;
}

void SpecialLevelPackStorePanel::setStorePanelActive(bool active) {
  if (!active) return;
  if (manager) manager->clearExclamationMark();
  refreshButtons();
  if (UIStore* store = uiStore.get()) {
    store->setRewardSceneTemplate(rewardSceneTemplate.get());
    store->setTitle(title);
    if (store->autoClickClaimButtonOnStart) {
      // Cleared before the claim so that one watched advert gives one claim, and reopening the tab
      // does not claim again. Passing true skips the advert, which the advert screen has already
      // played.
      store->autoClickClaimButtonOnStart = false;
      handleClaimButtonClick(true);
    }
  }
}

const char* SpecialLevelPackStorePanel::unlockPlacement() const {
  // Serves as the default, and CoupleDancingStorePanel relies on it by not overriding this method.
  return placements::COUPLE_DANCING_UNLOCK;
}

void SpecialLevelPackStorePanel::handleClaimButtonClick(bool isAutoClick) {
  if (isAutoClick) {
    ClaimButtonClick();
    return;
  }
  const std::string placement = unlockPlacement();
  platform::Ref<SpecialLevelPackStorePanel> self(this);
  // Nothing is unlocked unless the advert plays to its end.
  RegionalAds::OnShowAd(*this, placement, [self, placement] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos", placement);
    self->ClaimButtonClick();
  });
}

// The claim comes before the load because loadLatestLevel() reads the manager's currentLevelIndex,
// so any change the claim makes to it decides which level opens. The buttons are enabled again at
// the end, even if no level was loaded.
void SpecialLevelPackStorePanel::ClaimButtonClick() {
  disableAllButtons();
  if (manager) manager->handleClaimReward();
  loadLatestLevel();
  handleRewardAdClosed();
}

void SpecialLevelPackStorePanel::handleRewardAdClosed() {
  if (playButton) playButton->setInteractable(true);
  if (claimButton) claimButton->setInteractable(true);
}

// Covers play and claim only; the pack level buttons keep the state refreshButtons() gave them.
void SpecialLevelPackStorePanel::disableAllButtons() {
  if (playButton) playButton->setInteractable(false);
  if (claimButton) claimButton->setInteractable(false);
}

void SpecialLevelPackStorePanel::loadLatestLevel() {
  handleClaimedButtonClick(getLatestRewardIndex());
}

void SpecialLevelPackStorePanel::handleClaimedButtonClick(int index) {
  if (!manager || !uiStore) return;
  if (Level* tmpl = manager->levelAt(index)) uiStore->loadSpecialLevel(tmpl);
}

bool SpecialLevelPackStorePanel::hasNotification() const {
  return manager && manager->exclamationMark;
}

void SpecialLevelPackStorePanel::visitFields(platform::FieldVisitor& v) {
  UIStorePanel::visitFields(v);
  v("buttons", buttons);
  v("playButton", playButton);
  v("claimButton", claimButton);
  v("rewardSceneTemplate", rewardSceneTemplate);
  v("manager", manager);
  v("title", title);
}

// ---------------------------------------------------------------- the three packs

void PoleDancingStorePanel::awake() {
  // Replaces whatever the field held. It must be set by the time start() runs, since
  // refreshButtons() returns at once without a manager.
  manager = PoleDancingLevelPackManager::Instance;
  SpecialLevelPackStorePanel::awake();
}

const char* PoleDancingStorePanel::unlockPlacement() const {
  return placements::POLE_DANCING_UNLOCK;
}

void CoupleDancingStorePanel::awake() {
  manager = CoupleDancingLevelPackManager::Instance;
  SpecialLevelPackStorePanel::awake();
}

void LovePosesStorePanel::awake() {
  manager = LovePosesLevelPackManager::Instance;
  SpecialLevelPackStorePanel::awake();
}

const char* LovePosesStorePanel::unlockPlacement() const { return placements::LOVE_POSES_UNLOCK; }

void LovePosesStorePanel::start() {
  SpecialLevelPackStorePanel::start();
  // Far into the pack, the row opens on its second page of buttons.
  platform::RectTransform* view = scrollView.get();
  // Indexes count from 0, so this asks whether the tenth level has been reached.
  if (!view || !manager || !manager->isRewardAvailable(SECOND_PAGE_LEVEL)) return;
  // Half the view's width to the left: a view 1800 wide slides to x = -900. The setter reads y
  // afresh at each step, so only x moves.
  const float target = -view->width() * 0.5f;
  if (auto* tw = engine().service<platform::TweenManager>()) {
    tw->to<float>([view] { return view->anchoredPosition().x; },
                  [view](const float& x) {
                    view->setAnchoredPosition({x, view->anchoredPosition().y});
                  },
                  target, 1.0f)
        .setTarget(view);
  }
}

void LovePosesStorePanel::visitFields(platform::FieldVisitor& v) {
  SpecialLevelPackStorePanel::visitFields(v);
  v("isFirstCircleSelected", isFirstCircleSelected);
  v("scrollView", scrollView);
}

}  // namespace game
