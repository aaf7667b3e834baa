/*
 * Ends a level once, by success or by failure, and exposes its fields and hooks by name. Both
 * finish methods share one flag, so the first outcome wins and a later call returns false without
 * doing anything. Only failure is passed straight on to the game manager.
 */
#include "game/Level.h"

#include "game/GameManager.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::Level)

bool Level::finishLevelWithSuccess() {
  if (finished) return false;
  // Set before handleFinished runs, so a hook that calls a finish method again gets false instead
  // of recursing.
  finished = true;
  handleFinished();
  return true;
}

bool Level::finishLevelWithFailure() {
  if (finished) return false;
  finished = true;
  handleFinished();
  if (GameManager::Instance) GameManager::Instance->handleLevelFailed(FAILURE_REASON);
  return true;
}

void Level::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("finished", finished);
  v("specialLevelPackManager", specialLevelPackManager);
  v("isSpecialLevel", isSpecialLevel);
  v("specialLevelPackName", specialLevelPackName);
  v("levelIndex", levelIndex);
  v("unlockableItem", unlockableItem);
}

void Level::registerOperations(platform::OperationBuilder<Level>& b) {
  b.add("forceFinishWithFailure", &Level::forceFinishWithFailure);
  b.addRaw("finishLevelWithSuccess", platform::ArgKind::None,
           [](Level& l, const platform::OpArg&) { l.finishLevelWithSuccess(); });
  b.add("startLevel", &Level::startLevel);
  b.add("handleSkip", &Level::handleSkip);
  b.add("cancel", &Level::cancel);
}

}  // namespace game
