/*
 * Sets up the failure screen and carries out a skip in three steps: the click requests the ad, the
 * ad's callback grants the reward, and the grant records the skip and advances the level.
 */
#include "ui/BlendShapeGameOverUI.h"

#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/RegionalAds.h"
#include "ui/FailUICustomization.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::BlendShapeGameOverUI)

void BlendShapeGameOverUI::onEnable() {
  RegionalAds::OnTjLevelFail();
  RegionalAds::ShowAdBanner(engine());
  if (skipButton && !RegionalAds::CheckAdReady(RegionalAds::SKIP_PLACEMENT))
    skipButton->sceneObject().setActive(false);
}

void BlendShapeGameOverUI::start() {
  GameManager* gm = GameManager::Instance;
  Level* level = gm ? gm->level.get() : nullptr;
  if (exitButtonPanel) exitButtonPanel->setActive(level && level->isSpecialLevel);
  if (level) {
    // Runs after the exit panel's default is set, so a level can override it.
    if (auto* c = level->sceneObject().getComponent<FailUICustomization>()) c->customize(this);
  }
  GameSounds::play(engine(), "Fail");
  startScreen();
}

void BlendShapeGameOverUI::handleSkipButtonClicked() {
  // The callback may come after this screen is gone, so it holds a Ref and checks it.
  platform::Ref<BlendShapeGameOverUI> self(this);
  RegionalAds::OnShowAd(*this, RegionalAds::SKIP_PLACEMENT, [self] {
    if (!self) return;
    RegionalAds::OnTjCustom(self->engine(), "ad_video_ready", "ad_pos",
                            RegionalAds::SKIP_PLACEMENT);
    // Disabled before the level changes, so the button cannot start a second skip.
    if (self->skipButton) self->skipButton->setInteractable(false);
    self->handleRewardGranted();
  });
}

void BlendShapeGameOverUI::handleRewardGranted() {
  if (GameManager* gm = GameManager::Instance) {
    gm->handleLevelSkipped();
    gm->handleAdvanceLevel(true, true, false, false);
  }
}

void BlendShapeGameOverUI::handleExitClick() {
  if (GameManager::Instance) GameManager::Instance->transitionToNextLevel(true, true, nullptr);
}

}  // namespace game
