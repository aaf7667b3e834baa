/*
 * Runs the win screen: start() launches a sequence that moves the level index on, settles the
 * buttons, the coin grant and the unlock progress, and then hands over to doStartComplete(). Once
 * the increment succeeds, gm->levelIndex is the moved-on index, while level->levelIndex still
 * belongs to the level on show; the two must not be mixed up. The advance and claim clicks clear
 * inputEnabled so that a second press does nothing, and both pass showAdOnStart on, negated.
 */
#include "ui/BlendShapeCompleteUI.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/GameSounds.h"
#include "game/LevelDefinitionList.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/RegionalAds.h"
#include "game/RewardManager.h"
#include "game/SpecialLevelPackManager.h"
#include "game/UnlockableItemModel.h"
#include "ui/CompletionUICustomization.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::BlendShapeCompleteUI)

namespace {

void setShown(platform::Button* b, bool shown) {
  if (b) b->sceneObject().setActive(shown);
}

bool isLoveStoryLevel(const Level* l) {
  return l && LoveStoryLevelPackManager::Instance &&
         LoveStoryLevelPackManager::Instance->ownsPackName(l->specialLevelPackName);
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
  v("unlockable", unlockable);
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
  RegionalAds::OnShowMSG();
  RegionalAds::OnTjStartWin();
  RegionalAds::ShowAdBanner(engine());
}

// The promo object belongs to the game manager, not to this screen, so it would stay visible if it
// were not switched off here and in hideAndDestroy().
void BlendShapeCompleteUI::onDisable() { setCrossPromoVisible(false); }

void BlendShapeCompleteUI::setCrossPromoVisible(bool visible) {
  GameManager* gm = GameManager::Instance;
  // Hiding is also a lasting opt-out: showing the promo again does not set this flag back.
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
  // Read before the increment below, because the flag speaks of the time since the last increment.
  const bool wasDecremented = gm && gm->wasLevelIndexDecrementedSinceLastIncrement;
  levelIndexIncremented = gm && gm->incrementLevelIndex();
  if (levelIndexIncremented) {
    gm->requireAdWhenNavigatingToNextLevel = true;
  } else {
    // The counter did not move, so this completion earns no coins. A love story level also loses
    // its replay button, and past its first index the next navigation needs no ad.
    allowAddingCurrency = false;
    if (isLoveStoryLevel(level)) {
      setShown(replayButton.get(), false);
      if (gm && level->levelIndex > 1) gm->requireAdWhenNavigatingToNextLevel = false;
    }
  }
  if (!flags || !flags->showReplayButton) setShown(replayButton.get(), false);
  // Replaying a level gives no coins.
  if (wasDecremented) allowAddingCurrency = false;
  // Default state of the panels and buttons. The unlock, interception and customization steps
  // below override parts of it, so they have to come later.
  if (exitButtonPanel) exitButtonPanel->setActive(false);
  setShown(continueButton.get(), true);
  setShown(claimButton.get(), false);
  if (unlockedItemPanel) unlockedItemPanel->sceneObject().setActive(false);
  if (progressionPanel) progressionPanel->sceneObject().setActive(false);
  const bool intercepts = level && level->willInterceptCompletion;
  bool itemUnlocked = false;
  const bool lovePackLevel =
      level && LoveStoryLevelPackManager::Instance &&
      level->specialLevelPackManager.get() ==
          static_cast<SpecialLevelPackManager*>(LoveStoryLevelPackManager::Instance);
  // A level that intercepts completion shows unlock progress only if it belongs to the love story
  // pack. Main levels need the abUnlocks flag as well; special levels do not.
  if (level && (!intercepts || lovePackLevel) &&
      ((flags && flags->abUnlocks) || level->isSpecialLevel)) {
    itemUnlocked = showUnlockableProgression(*level);
  }
  if (intercepts) {
    // Destroyed rather than hidden, so that no later step can bring these buttons back.
    if (storeButton) engine().destroy(&storeButton->sceneObject());
    if (storyButton) engine().destroy(&storyButton->sceneObject());
    if (level->specialLevelPackName == CRATE_CHALLENGE_PACK_NAME ||
        level->specialLevelPackName == SQUID_CHALLENGE_PACK_NAME) {
      if (exitButtonPanel) exitButtonPanel->setActive(true);
      setShown(replayButton.get(), false);
    }
  }
  // The level's own customization comes after the defaults so that it can replace them. The
  // multiplier and ad checks below still run afterwards and can change the buttons again.
  if (level) {
    if (auto* c = level->sceneObject().getComponent<CompletionUICustomization>())
      c->customize(this);
  }
  // The multiplier panel takes the place of the normal coin grant and of both forward buttons.
  // Coins are still allowed here only if the increment succeeded, so the index is the moved-on one
  // and 5 is the first value that qualifies.
  if (!intercepts && !itemUnlocked && allowAddingCurrency && flags && flags->currencyMultiplier &&
      gm && gm->levelIndex > 4 && currencyMultiplier) {
    allowAddingCurrency = false;
    setShown(continueButton.get(), false);
    setShown(claimButton.get(), false);
    currencyMultiplier->setActive(true);
  }
  if (!RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT)) setShown(storyButton.get(), false);
  if (RegionalAds::GetOppoChannel() && gm)
    RegionalAds::OnShowAdPlaque(engine(), "level_win", gm->levelIndex, true);
  // The inherited sequence starts last, when the flags and buttons above are settled.
  co_await platform::waitFor(startSequence(doStartComplete()));
}

bool BlendShapeCompleteUI::showUnlockableProgression(Level& level) {
  GameManager* gm = GameManager::Instance;
  LevelDefinitionList* list = nullptr;
  if (!level.isSpecialLevel) {
    list = gm ? gm->levels.get() : nullptr;
  } else if (SpecialLevelPackManager* pack = level.specialLevelPackManager.get()) {
    list = pack->levelDefinitionList.get();
  }
  const int n = level.levelIndex;
  unlockable.reset();
  if (list) {
    // An item covers the numberOfStepsToUnlock levels that end at its unlock level. With unlock
    // level 10 and 3 steps, levels 8, 9 and 10 match, while 7 fails because 10 - 3 is not below 7.
    // The first match in list order wins.
    for (const std::shared_ptr<UnlockableItemModel>& item : list->unlockableItems) {
      if (item && item->levelIndexAtWhichItsUnlocked >= n &&
          item->levelIndexAtWhichItsUnlocked - item->numberOfStepsToUnlock < n) {
        unlockable = item;
        break;
      }
    }
  }
  ProgressionPanel* panel = progressionPanel.get();
  // No item covers this level: put the plain continue state back and report no unlock.
  if (!unlockable) {
    setShown(continueButton.get(), true);
    setShown(claimButton.get(), false);
    if (panel) panel->sceneObject().setActive(false);
    return false;
  }
  UnlockableItemModel& item = *unlockable;
  const int u = item.levelIndexAtWhichItsUnlocked;
  const int steps = item.numberOfStepsToUnlock;
  platform::SceneObject* itemTemplate = item.itemTemplate.get();
  if (panel) {
    platform::SceneObject* circle = item.optionalProgressionCircleTemplate.get();
    ProgressionCircle* circleTemplate = nullptr;
    if (!circleTemplate) {
      if (circle) circleTemplate = circle->getComponent<ProgressionCircle>();
    }
    if (circleTemplate) panel->progressionCircleTemplate = circleTemplate;
    // Circle i stands for level u - steps + 1 + i; this level's circle turns green as it shows.
    const int current = n - (u - steps) - 1;
    // With u = 10, steps = 3 and n = 9, current is 1: circle 0 is already green, circle 1 turns
    // green now and circle 2 stays as it is.
    for (int i = 0; i < steps; ++i) {
      ProgressionCircle* c = panel->addCircle();
      if (!c) break;
      if (i == current) {
        c->makeGreen(true);
      } else if (i < current) {
        c->makeGreen(false);
      }
    }
    panel->sceneObject().setActive(true);
    // The chest sits on an extra circle after the steps, so 3 steps give 4 circles.
    if (ProgressionCircle* chest = panel->addCircle()) chest->showChest();
  }
  // Before the unlock level only the progress is shown and the usual buttons stay.
  if (n != u) return false;
  setShown(storeButton.get(), false);
  setShown(storyButton.get(), false);
  if (FeatureFlags::Instance && FeatureFlags::Instance->adAfterUnlock) showAdOnStart = false;
  if (panel && panel->unlockedText) {
    panel->unlockedText->sceneObject().setActive(true);
    panel->unlockedText->setText("解锁 " + item.itemDisplayName);
  }
  // With a template the reward scene replaces the progress panel, and claim replaces continue.
  // Without one, the panel with its text and the continue button remain.
  if (itemTemplate) {
    createRewardScene(*itemTemplate);
    setShown(continueButton.get(), false);
    setShown(claimButton.get(), true);
    if (panel) panel->sceneObject().setActive(false);
    if (unlockedItemPanel) unlockedItemPanel->sceneObject().setActive(true);
  }
  GameSounds::play(engine(), "ChestUnlock");
  return true;
}

platform::SceneObject* BlendShapeCompleteUI::createRewardScene(const platform::SceneObject& tmpl) {
  return engine().instantiate(tmpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &sceneObject());
}

void BlendShapeCompleteUI::handleAdvanceLevelClick() {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // After level ten the love story opens once on its own, while the player cannot afford its
  // first chapter yet.
  LoveStoryLevelPackManager* story = LoveStoryLevelPackManager::Instance;
  const Level* level = gm->level.get();
  // The level must have no pack manager, so the introduction follows a main level only. If the
  // story ad is not ready, the normal advance below runs instead.
  if (gm->levelIndex == LOVE_STORY_INTRODUCTION_LEVEL && level && !level->specialLevelPackManager &&
      story && story->highestAccessibleLevelIndex <= 0 &&
      RegionalAds::CheckAdReady(RegionalAds::STORY_PLACEMENT)) {
    story->clearExclamationMark();
    inputEnabled = false;
    story->loadLatestLevel();
    return;
  }
  RegionalAds::OnShowAdPlaque(engine(), "level_win", gm->levelIndex, false);
  gm->handleAdvanceLevel(true, false, true, !showAdOnStart);
  inputEnabled = false;
}

void BlendShapeCompleteUI::handleRestartGameAfterSuccessClick() {
  if (!inputEnabled) return;
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  RegionalAds::OnShowAdPlaque(engine(), "extra_win", gm->levelIndex, false);
  // Takes back the increment made when this screen opened, so that the replayed level is again the
  // current one. If the index did not move then, there is nothing to undo.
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
  // Unlike the continue click, this passes false as the third argument and does not divert to the
  // love story.
  if (GameManager::Instance)
    GameManager::Instance->handleAdvanceLevel(true, false, false, !showAdOnStart);
  inputEnabled = false;
}

void BlendShapeCompleteUI::handleExitClick() {
  if (GameManager::Instance) GameManager::Instance->transitionToNextLevel(true, true, nullptr);
}

}  // namespace game
