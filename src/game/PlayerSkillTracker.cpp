/*
 * Times each level from load to unload and uses the last duration, together with the run of
 * failures, to decide whether the next level is easy. The two handlers share one static start
 * time, so the load must be reported before the unload.
 */
#include "game/PlayerSkillTracker.h"

#include "game/FeatureFlags.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LoveStoryLevelPackManager.h"

namespace game {

namespace {
float now() {
  platform::Engine* e = platform::Engine::current();
  return e ? static_cast<float>(e->time().time) : 0.0f;
}
}  // namespace

void PlayerSkillTracker::handleLevelLoaded(Level*) { levelStartTimestamp = now(); }

void PlayerSkillTracker::handleLevelUnloaded(Level* level) {
  // A love-story level always counts as slow, so the level after it is eased.
  lastLevelDuration = isStoryLevel(level) ? 20.0f : now() - levelStartTimestamp;
}

bool PlayerSkillTracker::isStoryLevel(Level* level) {
  return level && level->isSpecialLevel && LoveStoryLevelPackManager::Instance &&
         level->specialLevelPackManager.get() == LoveStoryLevelPackManager::Instance;
}

bool PlayerSkillTracker::shouldLevelBeEasy() {
  // Easy is the fallback: without the flags object, or with the flag off, neither failures nor
  // durations matter.
  if (!FeatureFlags::Instance || !FeatureFlags::Instance->dynamicDifficulty) return true;
  if (GameManager::Instance && GameManager::Instance->numberOfLevelFailsInARow >= 2) return true;
  // The limit is exclusive: 17 is not slow, while the 20 given to a story level is. Before a first
  // unload the duration is 0.
  return lastLevelDuration > 17.0f;
}

}  // namespace game
