#include "ui/BlendShapeCompleteUI.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "ui/CompletionUICustomization.h"
#include "ui/RegionalAds.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::BlendShapeCompleteUI)

namespace {

void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

bool isLoveStoryLevel(const Level* l) {
  return l && LoveStoryLevelPackManager::Instance && l->specialLevelPackName == LoveStoryLevelPackManager::Instance->name;
}

}  // namespace

void BlendShapeCompleteUI::visitFields(platform::FieldVisitor& v) {
  UIComplete::visitFields(v);
  v("currencyMultiplier", currencyMultiplier);
  v("storeButton", storeButton);
  v("storyButton", storyButton);
  v("continueButton", continueButton);
  v("claimButton", claimButton);
  v("replayButton", replayButton);
  v("exitButtonPanel", exitButtonPanel);
  v("unlockedItemPanel", unlockedItemPanel);
  v("allowShowCrossPromo", allowShowCrossPromo);
  v("progressionPanel", progressionPanel);
  v("currencyPanel", currencyPanel);
  v("levelIndexIncremented", levelIndexIncremented);
  v("safeArea", safeArea);
}

void BlendShapeCompleteUI::registerOperations(platform::OperationBuilder<BlendShapeCompleteUI>& b) {
  b.add("handleClaimUnlockableLevelClick", &BlendShapeCompleteUI::handleClaimUnlockableLevelClick);
  b.add("handleExitClick", &BlendShapeCompleteUI::handleExitClick);
  b.add("setCrossPromoVisible", &BlendShapeCompleteUI::setCrossPromoVisible);
}

void BlendShapeCompleteUI::onEnable() {
  RegionalAds::OnTjCustom(engine(), "level_win");
  RegionalAds::ShowAdBanner(engine());
}

void BlendShapeCompleteUI::onDisable() { setCrossPromoVisible(false); }

void BlendShapeCompleteUI::setCrossPromoVisible(bool visible) {
  GameManager* gm = GameManager::Instance;
  if (!visible) allowShowCrossPromo = false;
  if (gm && gm->crossPromo) gm->crossPromo->setActive(visible);
}

void BlendShapeCompleteUI::start() { startSequence(doStartStory()); }

platform::Sequence BlendShapeCompleteUI::doStartStory() {
  GameManager* gm = GameManager::Instance;
  Level* level = gm ? gm->level.get() : nullptr;
  FeatureFlags* flags = FeatureFlags::Instance;
  RegionalAds::OnTjCustom(engine(), "app_home_show");
  if (flags && flags->noAdAfterStoryLevel && isLoveStoryLevel(level)) showAdOnStart = false;
  const bool wasDecremented = gm && gm->wasLevelIndexDecrementedSinceLastIncrement;
  levelIndexIncremented = gm && gm->incrementLevelIndex();
  if (levelIndexIncremented) {
    gm->requireAdWhenNavigatingToNextLevel = true;
  } else {
    allowAddingCurrency = false;
    if (isLoveStoryLevel(level)) {
      setShown(replayButton.get(), false);
      if (gm && level->levelIndex > 1) gm->requireAdWhenNavigatingToNextLevel = false;
    }
  }
  if (!flags || !flags->showReplayButton) setShown(replayButton.get(), false);
  // Replaying a level gives no coins.
  if (wasDecremented) allowAddingCurrency = false;
  if (exitButtonPanel) exitButtonPanel->setActive(false);
  setShown(continueButton.get(), true);
  setShown(claimButton.get(), false);
  if (unlockedItemPanel) unlockedItemPanel->sceneObject().setActive(false);
  if (progressionPanel) progressionPanel->setActive(false);
  // The unlockable-item progression joins when levels carry unlockable items.
  const bool intercepts = level && level->willInterceptCompletion;
  if (intercepts) {
    if (storeButton) engine().destroy(&storeButton->sceneObject());
    if (storyButton) engine().destroy(&storyButton->sceneObject());
  }
  if (level) {
    if (auto* c = level->sceneObject().getComponent<CompletionUICustomization>()) c->customize(this);
  }
  if (!intercepts && allowAddingCurrency && flags && flags->currencyMultiplier && gm && gm->levelIndex > 4 &&
      currencyMultiplier) {
    allowAddingCurrency = false;
    setShown(continueButton.get(), false);
    setShown(claimButton.get(), false);
    currencyMultiplier->setActive(true);
  }
  if (!RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT)) setShown(storyButton.get(), false);
  if (RegionalAds::GetOppoChannel() && gm) RegionalAds::OnShowAdPlaque(engine(), "level_win", gm->levelIndex, true);
  co_await platform::waitFor(startSequence(doStartComplete()));
}

void BlendShapeCompleteUI::handleAdvanceLevelClick() {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  RegionalAds::OnShowAdPlaque(engine(), "level_win", gm->levelIndex, false);
  gm->handleAdvanceLevel(true, false, true, !showAdOnStart);
  inputEnabled = false;
}

void BlendShapeCompleteUI::handleRestartGameAfterSuccessClick() {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  RegionalAds::OnShowAdPlaque(engine(), "extra_win", gm->levelIndex, false);
  if (levelIndexIncremented) gm->decrementLevelIndex();
  UIComplete::handleRestartGameAfterSuccessClick();
}

void BlendShapeCompleteUI::hideAndDestroy() {
  setCrossPromoVisible(false);
  UIComplete::hideAndDestroy();
}

void BlendShapeCompleteUI::handleClaimUnlockableLevelClick() {
  if (!inputEnabled) return;
  RegionalAds::OnShowAdPlaque(engine(), "game_win", 0, false);
  if (GameManager::Instance) GameManager::Instance->handleAdvanceLevel(true, false, false, !showAdOnStart);
  inputEnabled = false;
}

void BlendShapeCompleteUI::handleExitClick() {
  if (GameManager::Instance) GameManager::Instance->transitionToNextLevel(true, true, nullptr);
}

}  // namespace game
