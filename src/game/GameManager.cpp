/*
 * Runs the level life cycle: restores the level counter, picks a level list, instantiates a level
 * with its screen and reacts to its outcome. Handlers that move on close the current screen and
 * start reloadLevel(), usually through runTransition() so the swap happens behind an overlay;
 * reloadLevel() drops screen and level, waits a frame and calls loadLevel(). `level`, `ui` and
 * `levelIndex` are the shared state: loadLevel() needs `level` to be empty, `ui` holds the one
 * screen that gets replaced, and savePreferences() stores the counter.
 */
#include "game/GameManager.h"

#include <stdexcept>

#include "game/ChallengesLevelPackManager.h"
#include "game/FeatureFlags.h"
#include "game/LovePosesLevelPackManager.h"
#include "game/LoveStoryLevelPackManager.h"
#include "game/PersistenceUtils.h"
#include "game/PlayerSkillTracker.h"
#include "game/PoleDancingLevelPackManager.h"
#include "game/RegionalBridge.h"
#include "game/RequestReview.h"
#include "game/RewardManager.h"
#include "game/TransformUtils.h"
#include "platform/core/Logger.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Preferences.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::GameManager)

namespace {
platform::Preferences* prefs(platform::Engine& e) { return e.service<platform::Preferences>(); }
}  // namespace

// ---------------------------------------------------------------- start-up

void GameManager::awake() {
  claim(this);
  // Far more levels than anyone plays, and far from where ++levelIndex would overflow.
  constexpr int kMaxStoredLevelIndex = 1000000;
  if (auto* p = prefs(engine())) {
    // The range reaches below zero, so a stored 0 or negative counter is not raised to 1 here;
    // loadLevel() goes back to 1 if the list has no level for it.
    levelIndex = PersistenceUtils::getClampedInt(p, LEVEL_INDEX_KEY, levelIndex,
                                                 -kMaxStoredLevelIndex, kMaxStoredLevelIndex);
  }
}

void GameManager::onDestroy() { release(this); }

void GameManager::start() {
  auto& log = engine().logger();
  FeatureFlags* flags = FeatureFlags::Instance;

  // A counter stored before the first-launch flag existed belongs to an older build.
  if (flags && flags->firstLaunch) {
    // A new player is on a first launch too, so only a counter above 2 counts as progress from an
    // older build: a stored 12 gets version 0, a stored 1 keeps the version that was loaded.
    if (levelIndex > 2) {
      flags->compatibilityVersion = 0;
      flags->abMetaAndCurrency = true;
      flags->easierGame = true;
      flags->saveState();
      // The same as levelIndex >= MIGRATION_LEVEL_CAP: progress beyond the cap is pulled back to
      // it, and the challenges pack is marked as further content.
      if (levelIndex > MIGRATION_LEVEL_CAP - 1) {
        levelIndex = MIGRATION_LEVEL_CAP;
        if (ChallengesLevelPackManager::Instance) {
          ChallengesLevelPackManager::Instance->addExclamationMark();
        }
      }
    }
    // Cleared for new and migrated players alike, so the migration is not repeated on later
    // launches.
    flags->firstLaunch = false;
    flags->saveState();
  }

  // Must follow the migration, which may just have set version 0, and precede refreshLevels(),
  // which chooses between levelsA and levelsB. Any version other than 0 and 1 keeps the configured
  // lists.
  const int compatibility = flags ? flags->compatibilityVersion : 2;
  if (compatibility == 1) {
    levelsA = levelsAcompatibilityV1;
    levelsB = levelsBcompatibilityV1;
  } else if (compatibility == 0) {
    levelsA = levelsAcompatibilityV0;
    levelsB = levelsBcompatibilityV0;
  }

  const bool logging = flags ? flags->debugLoggingEnabled : true;
  log.log(std::string("Starting GameManager. Logging enabled: ") + platform::boolText(logging));
  // Comes after the message above, so the log still shows that logging was switched off on
  // purpose.
  if (!logging) {
    log.setEnabled(false);
    log.setStackTraceEnabled(platform::LogType::Log, false);
  }
  if (auto* input = engine().service<platform::InputSystem>())
    input->multiTouchEnabled = multiTouchEnabled;
  engine().time().targetFrameRate = 60;

  analyticsHelpers.clear();
  // Only helpers on this manager's own object are collected, and only once; one added later gets
  // no events.
  for (AnalyticsHelper* h : sceneObject().getComponents<AnalyticsHelper>()) {
    analyticsHelpers.emplace_back(h);
  }
  log.log("Found analytics helpers: " + std::to_string(analyticsHelpers.size()));

  refreshLevels();
  // The server switch cannot have answered yet on this first frame, so the substitute list may
  // be active now; the level count is the regular list's.
  LevelDefinitionList* regular = flags && flags->abLevelOrder ? levelsB.get() : levelsA.get();
  // refreshLevels() initialises a list only when it differs from the one already in `levels`. That
  // field can be preset in the scene, and then this call is the one that initialises it.
  if (levels) levels->initialize();
  maxLevelIndex_ = regular ? regular->getLevelCount() : 0;

  log.log("GameManager.Start() level index: " + std::to_string(levelIndex) +
          " load level on start:  " + platform::boolText(loadLevelOnStart));

  if (loadLevelOnStart) {
    // A duration of zero makes the opening overlay skip its fade-in, unlike the later transitions,
    // which keep the template's duration.
    const float zero = 0.0f;
    runTransition([this] { return reloadLevel(); }, &gameOpenTransitionColor, &zero);
  }
}

// ---------------------------------------------------------------- accessors

bool GameManager::isSpecialLevelLoaded() const { return level && level->isSpecialLevel; }

std::string GameManager::getSpecialLevelPackName() const {
  return level ? level->specialLevelPackName : std::string();
}

bool GameManager::isReviewLevel() const {
  return level && level->sceneObject().getComponent<RequestReview>() != nullptr;
}

// ---------------------------------------------------------------- level life cycle

void GameManager::refreshLevels() {
  // Remembered so that the comparison at the end sees the final choice. Without it the list would
  // be initialised again at each load, since loadLevel() calls this method every time.
  const LevelDefinitionList* before = levels.get();
  FeatureFlags* flags = FeatureFlags::Instance;
  levels = flags && flags->abLevelOrder ? levelsB : levelsA;
  // Without a bridge in the scene there is no server to withhold the regular levels.
  if (RegionalBridge::instance && !RegionalBridge::instance->IsShowLevel()) {
    // Overrides the A/B choice. As the choice is made anew on each call, the regular list returns
    // at the next load once the bridge allows it.
    levels = blackLevels;
    engine().logger().trace("服务器配置屏蔽关卡成功！！");
  }
  if (levels && levels.get() != before) levels->initialize();
}

void GameManager::loadLevel(Level* optionalLevelTemplate, int optionalLevelIndex) {
  auto& log = engine().logger();
  int brokenSkipped = 0;
  for (;;) {
    // Callers must go through unloadLevel() first, as the reload sequences do. The check is inside
    // the loop, but the retries below leave `level` empty and pass it.
    if (level) throw std::runtime_error("Attempting to load a level while one is already loaded");
    refreshLevels();

    // A level already placed in the scene is adopted as it is: no template is used, and the skip
    // check and the fail counter are left out.
    if (Level* existing = TransformUtils::findInScene<Level>(engine(), 1, false)) {
      level = existing;
    } else {
      Level* tmpl = optionalLevelTemplate;
      // Order of choice: an explicit template, then an explicit index, then the player's counter.
      // An index of -1 means none was given.
      if (!tmpl && optionalLevelIndex >= 0 && levels) tmpl = levels->getLevel(optionalLevelIndex);
      if (!tmpl && levels) tmpl = levels->getLevel(levelIndex);
      // A level whose template file is broken is skipped for the next one, as a level that asks
      // to be skipped is; the whole list broken ends as a missing level does.
      LevelDefinition* definition = !tmpl && !optionalLevelTemplate && levels
                                        ? levels->getLevelDefinition(levelIndex)
                                        : nullptr;
      // With 40 levels and number 7 broken, the counter moves to 8 and the loop tries again. The
      // limit of one skip per list entry ends the loop when all 40 are broken.
      if (definition && definition->isBroken() && brokenSkipped < levels->getLevelCount()) {
        ++brokenSkipped;
        log.error("Level " + std::to_string(levelIndex) + " (" + definition->sceneObject().name() +
                  ") is broken; skipping to the next level");
        ++levelIndex;
        // Dropped so that the retry follows the advanced counter instead of asking for the same
        // index again.
        optionalLevelIndex = -1;
        continue;
      }
      if (!tmpl) {
        log.log("Level not found: " + std::to_string(levelIndex));
        // A counter past the end or out of range restarts the player at level 1. If level 1 is
        // missing too, another retry could not help, so the load fails with an exception.
        if (levelIndex != 1) {
          levelIndex = 1;
          optionalLevelTemplate = nullptr;
          optionalLevelIndex = -1;
          continue;
        }
        throw std::runtime_error("Level " + std::to_string(levelIndex) + " not found.");
      }

      log.log("Loading level " + std::to_string(levelIndex));
      platform::SceneObject* instance = engine().instantiate(tmpl->sceneObject());
      Level* loaded = instance ? instance->getComponent<Level>() : nullptr;
      if (!loaded) {
        log.error("Level template " + tmpl->sceneObject().name() + " carries no Level component");
        if (instance) engine().destroyImmediately(instance);
        return;
      }
      // Set before the skip check because the analytics events below read it and reloadLevel()
      // needs it to destroy this instance.
      level = loaded;
      // A level passed as an explicit template is never skipped. Otherwise the level is reported
      // as started and completed, so the analytics show no gap, and the next one is loaded by a
      // new sequence.
      if (!optionalLevelTemplate && loaded->shouldLevelBeSkipped()) {
        log.log("Skipping level because it demands to be skipped: " + std::to_string(levelIndex));
        issueLevelStartedAnalyticsEvent();
        issueLevelCompletedAnalyticsEvent();
        ++levelIndex;
        startSequence(reloadLevel());
        return;
      }
      // Hooks and pack set on the template are carried over to the instance. Each is copied only
      // when set, so an empty one does not erase what the instance already has.
      if (tmpl->willInterceptCompletion)
        loaded->willInterceptCompletion = tmpl->willInterceptCompletion;
      if (tmpl->willInterceptRestart) loaded->willInterceptRestart = tmpl->willInterceptRestart;
      if (tmpl->specialLevelPackManager)
        loaded->specialLevelPackManager = tmpl->specialLevelPackManager;
      loaded->levelIndex = tmpl->levelIndex;
      log.log("Loading level " + std::to_string(levelIndex));
      // Reloading the same level keeps the fail count, so three failures on level 5 with restarts
      // in between add up to 3; loading level 6 sets it back to 0.
      if (levelIndex != previouslyLoadedLevelIndex) {
        previouslyLoadedLevelIndex = levelIndex;
        numberOfLevelFailsInARow = 0;
      }
      numberOfLevelSuccessesInARow = 0;
    }

    // A pack may open its levels on a start screen of its own.
    SpecialLevelPackManager* pack = level->specialLevelPackManager.get();
    const bool packStart = pack && pack->startUiTemplate;
    // Without any start screen, or with start screens turned off, play begins at once. Otherwise
    // the level waits until handleLevelStarted() is called, and a pack's own screen wins over the
    // general one.
    if ((!gameStartUiTemplate && !packStart) || !showStartUIWhenLevelLoads) {
      loadGameplay();
    } else if (packStart) {
      ui = instantiateScreen(pack->startUiTemplate, "startUiTemplate");
    } else {
      ui = instantiateScreen(gameStartUiTemplate, "gameStartUiTemplate");
    }
    // Makes the counter durable after all the changes made above, such as skipped broken levels or
    // the return to level 1.
    savePreferences(true);
    issueLevelStartedAnalyticsEvent();
    if (FeatureFlags::Instance && FeatureFlags::Instance->dynamicDifficulty) {
      PlayerSkillTracker::handleLevelLoaded(level.get());
    }
    return;
  }
}

void GameManager::unloadLevel() {
  if (!level) return;
  if (FeatureFlags::Instance && FeatureFlags::Instance->dynamicDifficulty) {
    // The tracker gets the level while it still exists, so this has to stay ahead of destroy().
    PlayerSkillTracker::handleLevelUnloaded(level.get());
  }
  engine().destroy(&level->sceneObject());
  // Cleared at once, because loadLevel() throws while `level` is set.
  level = nullptr;
  engine().logger().log("Unloading level " + std::to_string(previouslyLoadedLevelIndex));
}

void GameManager::loadGameplay() {
  showGameplayUi();
  // The screen is created first, so it is already in `ui` when the level starts.
  if (level) level->startLevel();
}

UIManager* GameManager::showGameplayUi() {
  hideCurrentScreen();
  ui = instantiateScreen(gameplayUiTemplate, "gameplayUiTemplate");
  return ui.get();
}

platform::Sequence GameManager::reloadLevel(platform::Ref<Level> optionalLevelTemplate) {
  // The manager may be destroyed while the sequence is suspended, so a reference is kept and
  // tested before any member is used again.
  platform::Ref<GameManager> self(this);
  destroyCurrentScreenAtOnce();
  unloadLevel();
  // loadLevel() adopts any level it finds in the scene. The wait gives the destroyed one a frame
  // to disappear before that search.
  co_await platform::nextFrame();
  if (!self) co_return;
  // If the template is empty or has been destroyed during the wait, get() yields null and the
  // level is chosen by levelIndex.
  loadLevel(optionalLevelTemplate.get(), -1);
}

platform::Sequence GameManager::reloadLevel(int optionalLevelIndex) {
  platform::Ref<GameManager> self(this);
  destroyCurrentScreenAtOnce();
  unloadLevel();
  co_await platform::nextFrame();
  if (!self) co_return;
  // Loads by the given index without moving levelIndex, so a restart of a level with its own index
  // leaves the player's progress alone. A negative index falls back to levelIndex.
  loadLevel(nullptr, optionalLevelIndex);
}

platform::Sequence GameManager::debugLoadLevel(int index) {
  platform::Ref<GameManager> self(this);
  destroyCurrentScreenAtOnce();
  unloadLevel();
  // Moves the player's counter itself, unlike reloadLevel(int), so play continues from the chosen
  // level.
  levelIndex = index;
  co_await platform::nextFrame();
  if (!self) co_return;
  loadLevel(nullptr, -1);
  // loadLevel() returns early for a skipped level or a template without a Level, before its own
  // save; this keeps the counter in the store for those cases too.
  savePreferences(false);
}

platform::Sequence GameManager::doShowLevelComplete() {
  ++numberOfLevelSuccessesInARow;
  hideCurrentScreen();
  // The end of a pack may have a completion screen of its own; it advances as the regular one.
  SpecialLevelPackManager* pack = level ? level->specialLevelPackManager.get() : nullptr;
  // A null answer from the pack means that this level does not end it, and the regular completion
  // screen is used. The level stays loaded behind either screen.
  if (UIManager* finale = pack ? pack->completeUiTemplateFor(*level) : nullptr) {
    ui = engine().instantiate(*finale);
    issueLevelCompletedAnalyticsEvent();
    co_await platform::nextFrame();
    co_return;
  }
  UIComplete* complete = instantiateScreen(gameCompleteUiTemplate, "gameCompleteUiTemplate");
  if (complete) {
    // A level that carries a RequestReview component opens its completion screen without an
    // advert, even with adBeforeWin on.
    complete->showAdOnStart =
        FeatureFlags::Instance && FeatureFlags::Instance->adBeforeWin && !isReviewLevel();
  }
  ui = complete;
  issueLevelCompletedAnalyticsEvent();
  co_await platform::nextFrame();
}

// ---------------------------------------------------------------- outcome handlers

void GameManager::handleLevelStarted() {
  // Closes the start screen that loadLevel() opened and begins the play it had put off.
  hideCurrentScreen();
  loadGameplay();
}

void GameManager::handleLevelComplete() { startSequence(doShowLevelComplete()); }

void GameManager::handleLevelFailed(const std::string& reason) {
  // Counted before the event is issued, since that event checks the count to detect repeated
  // failures.
  ++numberOfLevelFailsInARow;
  hideCurrentScreen();
  ui = instantiateScreen(gameOverUiTemplate, "gameOverUiTemplate");
  issueLevelFailedAnalyticsEvent(reason);
}

void GameManager::handleLevelSkipped() { issueLevelSkippedAnalyticsEvent(); }

void GameManager::handleRestartGame(bool issueRestartAnalyticsEvent, bool /*allowShowingAd*/) {
  // The level can refuse, and this is asked first so that a refusal leaves screen and level
  // untouched.
  if (level && !level->canRestartLevel()) return;
  hideCurrentScreen();
  if (level) level->cancel();
  const bool intercepted = level && level->willInterceptRestart;
  if (intercepted) {
    // The hook is copied because it may destroy the level, and with it the function object that is
    // being run.
    auto intercept = level->willInterceptRestart;
    intercept();
  } else if (level) {
    // The level's own index is used, since the counter may point elsewhere. With an index of -1
    // the counter decides.
    const int ownIndex = level->levelIndex;
    runTransition([this, ownIndex] { return reloadLevel(ownIndex); });
  } else {
    runTransition([this] { return reloadLevel(); });
  }
  // An intercepted restart keeps the level's pack details in the event; a reload is reported with
  // an empty context.
  if (issueRestartAnalyticsEvent) issueLevelRestartdAnalyticsEvent(!intercepted);
}

void GameManager::handleResetGame() {
  hideCurrentScreen();
  // Not saved here; loadLevel() writes the counter once level 1 is loaded.
  levelIndex = 1;
  runTransition([this] { return reloadLevel(); });
}

void GameManager::handleAdvanceStore() {
  // showStoreUi() has already unloaded the level, so the reload only has to bring in the one at
  // the current counter.
  hideCurrentScreen();
  const platform::Color black{0.0f, 0.0f, 0.0f, 1.0f};
  runTransition([this] { return reloadLevel(); }, &black);
}

void GameManager::transitionToNextLevel(bool shouldTransition, bool /*showAd*/,
                                        Level* optionalLevelTemplate) {
  hideCurrentScreen();
  // Held as a reference because the template is used frames later, after the overlay has become
  // opaque, and may be gone by then.
  platform::Ref<Level> tmpl(optionalLevelTemplate);
  if (!shouldTransition) {
    startSequence(reloadLevel(tmpl));
  } else if (tmpl) {
    runTransition([this, tmpl] { return reloadLevel(tmpl); });
  } else {
    runTransition([this] { return reloadLevel(); });
  }
}

void GameManager::handleAdvanceLevel(bool shouldTransition, bool shouldIncrementLevelIndex,
                                     bool allowShowingRewadUi, bool showAd) {
  if (!level || !level->isSpecialLevel) {
    // The counter moves, and is saved, before any hook or reward screen takes over, so progress is
    // kept whatever they do. Finishing level 7 stores 8, and the transition at the end then loads
    // 8.
    if (shouldIncrementLevelIndex) incrementLevelIndex();
    if (level && level->willInterceptCompletion) {
      auto intercept = level->willInterceptCompletion;
      intercept();
      return;
    }
    if (allowShowingRewadUi && RewardManager::Instance) {
      RewardManager::Instance->handleLevelAdvanced();
      // The reward screen replaces level and screen, and no transition is started here. The reward
      // manager is told about the advance first, since that may produce the reward.
      if (RewardManager::Instance->getCurrentReward()) {
        if (VIPRewardUI* reward = showRewardUi()) reward->showAdOnStart = showAd;
        return;
      }
    }
  }
  if (level && level->isSpecialLevel) {
    engine().logger().log(
        "GameManager.handleAdvanceLevel(): Level index is not incremented (special level)");
  }
  // Reached with a hook by special levels, whose block above was passed over; a regular level with
  // a hook has already returned.
  if (level && level->willInterceptCompletion) {
    auto intercept = level->willInterceptCompletion;
    intercept();
    return;
  }
  transitionToNextLevel(shouldTransition, false, nullptr);
}

bool GameManager::incrementLevelIndex() {
  // Special levels are outside the main sequence, so finishing one must not advance the player's
  // counter.
  if (isSpecialLevelLoaded()) return false;
  wasLevelIndexDecrementedSinceLastIncrement = false;
  ++levelIndex;
  savePreferences(true);
  // With 40 levels this is true when the counter goes from 41 to 42. The test is for equality, so
  // later steps do not add the marks again, though stepping back and forward over this point does.
  if (levelIndex == maxLevelIndex_ + 2) {
    // The player has played through the whole list once: point at the extra content.
    if (LoveStoryLevelPackManager::Instance)
      LoveStoryLevelPackManager::Instance->addExclamationMark();
    if (LovePosesLevelPackManager::Instance)
      LovePosesLevelPackManager::Instance->addExclamationMark();
    if (PoleDancingLevelPackManager::Instance) {
      PoleDancingLevelPackManager::Instance->addExclamationMark();
    }
    if (ChallengesLevelPackManager::Instance) {
      ChallengesLevelPackManager::Instance->addExclamationMark();
    }
    if (RewardManager::Instance) RewardManager::Instance->addExclamationMark();
  }
  return true;
}

bool GameManager::decrementLevelIndex() {
  if (isSpecialLevelLoaded()) return false;
  wasLevelIndexDecrementedSinceLastIncrement = true;
  // Changes memory only; the next savePreferences() call, such as the one in loadLevel(), stores
  // it.
  --levelIndex;
  return true;
}

void GameManager::loadNextLevel() {
  // A level with a hook decides itself what comes next, so the counter is left alone in that case.
  if (level && level->willInterceptCompletion) {
    auto intercept = level->willInterceptCompletion;
    intercept();
    return;
  }
  startSequence(debugLoadLevel(levelIndex + 1));
}

void GameManager::loadPrevLevel() {
  // Wraps at the start: from 5 it goes to 4, from 1 to the last level of the regular list. If that
  // count is 0, loadLevel() falls back to level 1.
  startSequence(debugLoadLevel(levelIndex - 1 > 0 ? levelIndex - 1 : maxLevelIndex_));
}

// ---------------------------------------------------------------- screens

UIManager* GameManager::showStoreUi() {
  hideCurrentScreen();
  // `level` is empty while the store is open, so handlers called from there must cope with having
  // no level.
  unloadLevel();
  ui = instantiateScreen(storeUiTemplate, "storeUiTemplate");
  return ui.get();
}

VIPRewardUI* GameManager::showRewardUi() {
  hideCurrentScreen();
  unloadLevel();
  VIPRewardUI* reward = instantiateScreen(rewardUiTemplate, "rewardUiTemplate");
  ui = reward;
  return reward;
}

UIManager* GameManager::showSpecialLevelPackAdUi() {
  hideCurrentScreen();
  unloadLevel();
  ui = instantiateScreen(specialLevelAdUI, "specialLevelAdUI");
  return ui.get();
}

InternetRequiredUI* GameManager::showInternetRequiredUI() {
  // An open notice is reused so that repeated calls do not stack up. It is not put in `ui`, so
  // changing screens does not close it.
  if (auto* existing = TransformUtils::findInScene<InternetRequiredUI>(engine(), 3, false)) {
    return existing;
  }
  return instantiateScreen(internetRequiredUI, "internetRequiredUI");
}

UIModalTextDialog* GameManager::showModalTextDialogUi(const std::string& title,
                                                      const std::string& message, bool success) {
  // At most one modal is tracked. It is held apart from `ui` and therefore stays up when the
  // screen behind it changes.
  hideModal();
  UIModalTextDialog* dialog = instantiateScreen(modalTextDialogTemplate, "modalTextDialogTemplate");
  if (dialog) dialog->setMessage(title, message, success);
  modal = dialog;
  return dialog;
}

void GameManager::hideModal() {
  if (UIModalTextDialog* m = modal.get()) m->hideAndDestroy();
  modal = nullptr;
}

void GameManager::hideModalById(const std::string& id) {
  // The id check keeps a late request for an earlier dialog from closing the one that has replaced
  // it.
  if (modal && modal->modalId == id) hideModal();
}

UIManager* GameManager::showSettingsDialog() {
  // A dialog that is already closing cannot be handed out as open, so a new one is created in that
  // case.
  if (settingsDialog && !settingsDialog->isHiding()) return settingsDialog.get();
  settingsDialog = instantiateScreen(settingsDialogTemplate, "settingsDialogTemplate");
  return settingsDialog.get();
}

void GameManager::showProductionDebugConsole() {
  // Tested first because the console is optional; instantiateScreen() would log an error for the
  // empty field.
  if (productionDebugConsole) instantiateScreen(productionDebugConsole, "productionDebugConsole");
}

// ---------------------------------------------------------------- analytics

GameManager::EventContext GameManager::eventContext() const {
  // Without a level the defaults stand, so events can be issued at any time. Copying the values
  // also keeps them valid if a helper unloads the level.
  EventContext c;
  if (level) {
    c.isSpecial = level->isSpecialLevel;
    c.packName = level->specialLevelPackName;
    c.specialIndex = level->levelIndex;
  }
  return c;
}

void GameManager::logEvent(const char* what, const EventContext& c) {
  engine().logger().trace(std::string("Issuing ") + what +
                          " analytics event: Level Index: " + std::to_string(levelIndex) +
                          " Is Special: " + platform::boolText(c.isSpecial) +
                          " Special Pack Name: " + c.packName +
                          " Special Level Index: " + std::to_string(c.specialIndex) + " ");
}

void GameManager::issueLevelStartedAnalyticsEvent() {
  const EventContext c = eventContext();
  logEvent("Level Started", c);
  // Iterates over a copy, so a helper that changes the list during its callback does not
  // invalidate the loop. The other events do the same.
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) h->OnLevelStarted(levelIndex, c.isSpecial, c.packName, c.specialIndex);
  }
}

void GameManager::issueLevelCompletedAnalyticsEvent() {
  const EventContext c = eventContext();
  logEvent("Level Completed", c);
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) h->OnLevelComplete(levelIndex, c.isSpecial, c.packName, c.specialIndex);
  }
}

void GameManager::issueLevelSkippedAnalyticsEvent() {
  const EventContext c = eventContext();
  logEvent("Level Skipped", c);
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) h->OnLevelSkipped(levelIndex, c.isSpecial, c.packName, c.specialIndex);
  }
}

void GameManager::issueLevelRestartdAnalyticsEvent(bool levelBeingReloaded) {
  // A level about to be replaced is reported with default values instead of its pack name and
  // index.
  const EventContext c = levelBeingReloaded ? EventContext{} : eventContext();
  logEvent("Level Restart", c);
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) h->OnLevelRestarted(levelIndex, c.isSpecial, c.packName, c.specialIndex);
  }
}

void GameManager::issueLevelFailedAnalyticsEvent(const std::string& reason) {
  const EventContext c = eventContext();
  logEvent("Level Failed", c);
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) h->OnLevelFailed(levelIndex, reason, c.isSpecial, c.packName, c.specialIndex);
  }
  // True from the third failure in a row on, so the third, fourth and later ones each send the
  // extra event.
  if (numberOfLevelFailsInARow > 2) issueExcessiveFailuresInARowAnalyticsEvent();
}

void GameManager::issueExcessiveFailuresInARowAnalyticsEvent() {
  const EventContext c = eventContext();
  logEvent("LevelExcessiveFailures", c);
  for (const auto& h : std::vector(analyticsHelpers)) {
    if (h) {
      h->OnLevelExcessiveFailures(levelIndex, numberOfLevelFailsInARow, c.isSpecial, c.packName,
                                  c.specialIndex);
    }
  }
}

// ---------------------------------------------------------------- helpers

void GameManager::hideCurrentScreen() {
  // The screen closes in its own way, while `ui` is emptied at once so that the next screen can
  // take its place.
  if (UIManager* current = ui.get()) current->hideAndDestroy();
  ui = nullptr;
}

void GameManager::destroyCurrentScreenAtOnce() {
  // Used by the reload sequences, which need the old screen gone before the next level builds its
  // own.
  if (UIManager* current = ui.get()) engine().destroyImmediately(&current->sceneObject());
  ui = nullptr;
}

// Turns a missing template into a log entry with the field's name and a null result. Callers store
// that null in `ui`, so the game goes on without the screen.
template <class T>
T* GameManager::instantiateScreen(const platform::Ref<T>& tmpl, const char* fieldName) {
  if (!tmpl) {
    engine().logger().error(std::string("GameManager: no screen template in ") + fieldName);
    return nullptr;
  }
  return engine().instantiate(*tmpl.get());
}

namespace {

// The level is swapped only behind the opaque overlay: the frame between two levels has no
// camera and would flash black.
platform::Sequence behindOverlay(platform::Ref<UITransition> overlay,
                                 std::function<platform::Sequence()> action) {
  while (overlay && !overlay->isOpaque()) co_await platform::nextFrame();
  // The action is called only now, so unloading cannot begin while the old level is visible.
  // Waiting for it keeps this sequence from ending before the new level is in place.
  if (overlay) co_await platform::waitFor(overlay->startSequence(action()));
}

}  // namespace

void GameManager::runTransition(const std::function<platform::Sequence()>& action,
                                const platform::Color* color, const float* inDuration) {
  UITransition* t = gameTransition ? engine().instantiate(*gameTransition.get()) : nullptr;
  if (!t) {
    // Without an overlay the level change still has to happen.
    engine().logger().error("GameManager: no screen template in gameTransition");
    startSequence(action());
    return;
  }
  // Null keeps the template's own value. Both pointers are read before this method returns, which
  // lets callers pass the address of a local variable.
  if (color) t->color = *color;
  if (inDuration) t->transitionInDuration = *inDuration;
  platform::Ref<UITransition> overlay(t);
  // The lambda holds copies of the overlay reference and the action, because it outlives this
  // call.
  t->transition([overlay, action] { return behindOverlay(overlay, action); });
}

void GameManager::savePreferences(bool flush) {
  if (auto* p = prefs(engine())) {
    // The write always happens; flushing is left to the caller, and without a flush the value
    // becomes durable with the next flush of the store.
    p->setInt(LEVEL_INDEX_KEY, levelIndex);
    if (flush) p->flush();
  }
}

// ---------------------------------------------------------------- reflection

void GameManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  // Each string has to keep its spelling, even an odd one such as "isLoadingFished", because it is
  // the name under which outside data knows the field. State that is rebuilt while running, such
  // as the open modal, the settings dialog and maxLevelIndex_, is left out.
  v("internetRequiredUI", internetRequiredUI);
  v("productionDebugConsole", productionDebugConsole);
  v("rewardUiTemplate", rewardUiTemplate);
  v("specialLevelAdUI", specialLevelAdUI);
  v("gameStartUiTemplate", gameStartUiTemplate);
  v("gameCompleteUiTemplate", gameCompleteUiTemplate);
  v("gameOverUiTemplate", gameOverUiTemplate);
  v("gameplayUiTemplate", gameplayUiTemplate);
  v("gameTransition", gameTransition);
  v("storeUiTemplate", storeUiTemplate);
  v("modalTextDialogTemplate", modalTextDialogTemplate);
  v("settingsDialogTemplate", settingsDialogTemplate);
  v("ui", ui);
  v("level", level);
  v("levelIndex", levelIndex);
  v("previouslyLoadedLevelIndex", previouslyLoadedLevelIndex);
  v("loadLevelOnStart", loadLevelOnStart);
  v("numberOfLevelFailsInARow", numberOfLevelFailsInARow);
  v("numberOfLevelSuccessesInARow", numberOfLevelSuccessesInARow);
  v("gameName", gameName);
  v("showStartUIWhenLevelLoads", showStartUIWhenLevelLoads);
  v("multiTouchEnabled", multiTouchEnabled);
  v("analyticsHelpers", analyticsHelpers);
  v("supportMultiTouch", supportMultiTouch);
  v("levelsAcompatibilityV0", levelsAcompatibilityV0);
  v("levelsBcompatibilityV0", levelsBcompatibilityV0);
  v("levelsAcompatibilityV1", levelsAcompatibilityV1);
  v("levelsBcompatibilityV1", levelsBcompatibilityV1);
  v("levelsA", levelsA);
  v("levelsB", levelsB);
  v("levels", levels);
  v("blackLevels", blackLevels);
  v("gameOpenTransitionColor", gameOpenTransitionColor);
  v("crossPromo", crossPromo);
  v("isLoadingFished", isLoadingFished);
  v("indexToStartShowingStoreButton", indexToStartShowingStoreButton);
  v("requireAdWhenNavigatingToNextLevel", requireAdWhenNavigatingToNextLevel);
  v("wasLevelIndexDecrementedSinceLastIncrement", wasLevelIndexDecrementedSinceLastIncrement);
}

void GameManager::registerOperations(platform::OperationBuilder<GameManager>& b) {
  using platform::ArgKind;
  using platform::OpArg;
  b.add("handleLevelStarted", &GameManager::handleLevelStarted);
  b.add("handleLevelComplete", &GameManager::handleLevelComplete);
  b.add("handleLevelFailed", &GameManager::handleLevelFailed);
  b.add("handleLevelSkipped", &GameManager::handleLevelSkipped);
  b.add("handleResetGame", &GameManager::handleResetGame);
  b.add("handleAdvanceStore", &GameManager::handleAdvanceStore);
  b.add("loadNextLevel", &GameManager::loadNextLevel);
  b.add("loadPrevLevel", &GameManager::loadPrevLevel);
  b.add("setLevelIndex", &GameManager::setLevelIndex);
  b.add("showProductionDebugConsole", &GameManager::showProductionDebugConsole);
  b.add("hideModal", &GameManager::hideModal);
  // The raw form is for methods that return a value or take several arguments; the lambda drops
  // the result or supplies fixed arguments.
  b.addRaw("showSettingsDialog", ArgKind::None,
           [](GameManager& g, const OpArg&) { g.showSettingsDialog(); });
  b.addRaw("showGameplayUi", ArgKind::None,
           [](GameManager& g, const OpArg&) { g.showGameplayUi(); });
  b.addRaw("incrementLevelIndex", ArgKind::None,
           [](GameManager& g, const OpArg&) { g.incrementLevelIndex(); });
  b.addRaw("decrementLevelIndex", ArgKind::None,
           [](GameManager& g, const OpArg&) { g.decrementLevelIndex(); });
  // Restart buttons in templates restart with the analytics event.
  b.addRaw("handleRestartGame", ArgKind::None,
           [](GameManager& g, const OpArg&) { g.handleRestartGame(true, false); });
}

}  // namespace game
