/*
 * Handles main-list levels that advertise a level pack. On awake each level lets its pack show in
 * the store and sets willInterceptCompletion, so that finishing it leads to handleTeaserCompleted.
 * That either marks the pack and opens its advert screen or goes straight to the next level.
 * CoupleDancingLevel reuses all of LovePoseLevel and changes only the pack and selection, while
 * PoleDancingLevel has its own conditions.
 */
#include "meta/TeaserLevels.h"

#include "game/CoupleDancingLevelPackManager.h"
#include "game/GameManager.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RegionalBridge.h"
#include "meta/SpecialLevelAdUI.h"

MARIONETTE_REGISTER_COMPONENT(game::LovePoseLevel)
MARIONETTE_REGISTER_COMPONENT(game::CoupleDancingLevel)
MARIONETTE_REGISTER_COMPONENT(game::PoleDancingLevel)

namespace game {

namespace {
void openAdvertScreen(LevelPackSelection selection) {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // The cast gives null when no screen came up or it is of another type; the selection is then
  // dropped.
  if (auto* screen = dynamic_cast<SpecialLevelAdUI*>(gm->showSpecialLevelPackAdUi()))
    screen->levelPackSelection = selection;
}
}  // namespace

SpecialLevelPackManager* LovePoseLevel::pack() const { return LovePosesLevelPackManager::Instance; }

SpecialLevelPackManager* CoupleDancingLevel::pack() const {
  return CoupleDancingLevelPackManager::Instance;
}

void LovePoseLevel::awake() {
  BlendShapeLevel::awake();
  if (SpecialLevelPackManager* p = pack()) p->markAllowShowingInStore();
  // The callback holds a Ref, not a bare this, so it does nothing if the level is gone by the time
  // it is called.
  platform::Ref<LovePoseLevel> self(this);
  willInterceptCompletion = [self] {
    if (self) self->handleTeaserCompleted();
  };
}

// With levelNumberInLevelPack at 2, the teaser still plays at pack index 1 and is skipped from 2
// on. Without a pack manager it isn't skipped.
bool LovePoseLevel::shouldLevelBeSkipped() {
  SpecialLevelPackManager* p = pack();
  return p && p->currentLevelIndex >= levelNumberInLevelPack;
}

void LovePoseLevel::handleTeaserCompleted() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  SpecialLevelPackManager* p = pack();
  // Without a bridge the pack counts as allowed; only a bridge that says no sends the player on.
  if (!p || (RegionalBridge::instance && !RegionalBridge::instance->IsShowStoryAndLoveModel())) {
    gm->transitionToNextLevel(true, true, nullptr);
    return;
  }
  p->setCurrentRewardIndex(levelNumberInLevelPack);
  p->setClaimedRewardIndex(levelNumberInLevelPack);
  p->addExclamationMark();
  openAdvertScreen(selection());
}

void LovePoseLevel::visitFields(platform::FieldVisitor& v) {
  BlendShapeLevel::visitFields(v);
  v("levelNumberInLevelPack", levelNumberInLevelPack);
}

void PoleDancingLevel::awake() {
  BlendShapeLevel::awake();
  if (PoleDancingLevelPackManager::Instance)
    PoleDancingLevelPackManager::Instance->markAllowShowingInStore();
  platform::Ref<PoleDancingLevel> self(this);
  willInterceptCompletion = [self] {
    if (self) self->handleTeaserCompleted();
  };
}

void PoleDancingLevel::handleTeaserCompleted() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  PoleDancingLevelPackManager* p = PoleDancingLevelPackManager::Instance;
  // The limit itself still counts as early: at index 3 the advert opens, at 4 the teaser moves on.
  if (!p || p->currentLevelIndex > PACK_LEVELS_BEFORE_PASSING) {
    gm->transitionToNextLevel(true, true, nullptr);
    return;
  }
  p->addExclamationMark();
  openAdvertScreen(LevelPackSelection::PoleDancing);
}

}  // namespace game
