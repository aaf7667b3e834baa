// Scenarios of the game flow on a headless Game scene: start-up and migration, list selection,
// loading past the end of the list, skipping, failures, restarts, advancing, navigation, level
// order swaps, persisted flags and dynamic difficulty.

#include "GameSceneFixture.h"
#include "game/LevelOrderConfigurator.h"
#include "game/PlayerSkillTracker.h"

// Drives a headless Game scene and reads the results from the loaded level, the current screen,
// the stored preferences, the log and the recorded events. Preferences are written before the
// scene comes up, because start-up reads them. Tests use boot() for a running game, or build()
// followed by frames() when a template or test double must change before the first frame. Calls on
// gm then request a change, and the new level appears only after frames() or throughTransition()
// has run. The receiver keeps events as text, so their order and content are compared together.
MARIONETTE_REGISTER_COMPONENT(scenario::RecordingReceiver)
MARIONETTE_REGISTER_COMPONENT(scenario::ScriptedLevel)
MARIONETTE_REGISTER_COMPONENT(scenario::RewardAlwaysCurrent)

using namespace scenario;
using game::FeatureFlags;

namespace {

// ---------------------------------------------------------------- start-up and migration

struct StartupCase {
  const char* name;
  // When false the counter is never written and storedIndex is ignored, which is how a fresh
  // install differs from a stored 0.
  bool hasStoredIndex;
  int storedIndex;
  int expectIndex;
  // In the rows below 2 goes with the regular list and 0 with the V0 lists.
  int expectCompatibility;
  const char* expectLoaded;
  int expectChallengeMarks;
};

// Joins the scene fixture with the parameter interface, so each row runs as a test with a fixture
// of its own.
class Startup : public GameScene, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(Startup, MigratesTheStoredCounterOnceAndLoadsFromTheMatchingList) {
  const StartupCase& c = GetParam();
  if (c.hasStoredIndex) prefs.setInt("LevelIndex", c.storedIndex);
  boot();
  EXPECT_EQ(gm->levelIndex, c.expectIndex);
  EXPECT_EQ(flags->compatibilityVersion, c.expectCompatibility);
  // The default of -1 matches no expected value, so a key that was never written fails here as
  // well.
  EXPECT_EQ(prefs.getInt("prAppCompatibilityVersion", -1), c.expectCompatibility);
  EXPECT_EQ(prefs.getInt("prAppFirstLaunch", -1), 0);
  EXPECT_FALSE(flags->firstLaunch);
  EXPECT_EQ(loadedName(), c.expectLoaded);
  EXPECT_EQ(prefs.getInt("LevelIndex", -1), c.expectIndex);
  EXPECT_EQ(game::ChallengesLevelPackManager::Instance->exclamationMarksAdded,
            c.expectChallengeMarks);
  EXPECT_EQ(uiName(), "UIGameplay(Clone)");
  EXPECT_TRUE(logged("Starting GameManager. Logging enabled: True"));
  EXPECT_TRUE(logged("Found analytics helpers: 1"));
  EXPECT_TRUE(logged("GameManager.Start() level index: " + std::to_string(c.expectIndex) +
                     " load level on start:  True"));
  EXPECT_TRUE(logged("Loading level " + std::to_string(c.expectIndex)));
  EXPECT_EQ(engine.time().targetFrameRate, 60);

  // The migration runs only on the first launch: a second run keeps everything.
  EXPECT_FALSE(FeatureFlags::getPersistedBool(FeatureFlags::APP_FIRST_LAUNCH, true));
}

// A counter n picks position (n - 1) % 4 among the four V0 levels, counted from zero: 3 and 67
// both give 2, hence LevelV0_3 twice, and the capped 68 gives 3. The last argument turns the row's
// name into the test's name, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    GameFlow, Startup,
    ::testing::Values(
        // Fresh install: level 1, version 2, the regular list A (5 levels).
        StartupCase{"FreshInstall", false, 0, 1, 2, "LevelA1(Clone)", 0},
        StartupCase{"StoredTwoIsNotOld", true, 2, 2, 2, "LevelA2(Clone)", 0},
        // A counter from an older build: version 0 and the V0 lists (4 levels: 3 -> V0_3).
        StartupCase{"StoredThree", true, 3, 3, 0, "LevelV0_3(Clone)", 0},
        StartupCase{"StoredSixtySeven", true, 67, 67, 0, "LevelV0_3(Clone)", 0},
        // Capped to 68 (68 -> position 3 of 4) and the challenges pack is marked.
        StartupCase{"StoredHundred", true, 100, 68, 0, "LevelV0_4(Clone)", 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameScene, AMigratedInstallAlsoForcesTheMetaAndEasierFlagsAndSavesThem) {
  prefs.setInt("LevelIndex", 3);
  // Stored as 0 on purpose: the 1 read back at the end can then only come from the forced flag
  // being saved.
  prefs.setInt("abMetaAndCurrencyConfigKey", 0);
  boot();
  EXPECT_TRUE(flags->abMetaAndCurrency);
  EXPECT_TRUE(flags->easierGame);
  EXPECT_EQ(prefs.getInt("abMetaAndCurrencyConfigKey", -1), 1);
}

TEST_F(GameScene, AnOpeningStartScreenWaitsForPlayThenStartsTheLevel) {
  SceneOptions o;
  o.startScreen = true;
  boot(o);
  EXPECT_EQ(uiName(), "UIStart(Clone)");
  // The level is already loaded behind the start screen but has not started. handleLevelStarted()
  // changes the screen and starts that level.
  EXPECT_EQ(loaded()->starts, 0);
  gm->handleLevelStarted();
  EXPECT_EQ(uiName(), "UIGameplay(Clone)");
  EXPECT_EQ(loaded()->starts, 1);
}

// ---------------------------------------------------------------- list selection

TEST_F(GameScene, TheServerSwitchPicksTheSubstituteListButMaxLevelIndexCountsTheRegularOne) {
  struct Case {
    const char* serverValue;
    bool succeeds;
    const char* expectLoaded;
  };
  // Only the exact text "1" from a request that succeeds brings the regular list. A leading space
  // is enough to keep the substitute list, and so is a failed request that carries a "1".
  for (const Case& c : {Case{"1", true, "LevelA1(Clone)"}, Case{"0", true, "Black1(Clone)"},
                        Case{" 1", true, "Black1(Clone)"}, Case{"1", false, "Black1(Clone)"}}) {
    SCOPED_TRACE(std::string(c.serverValue) + (c.succeeds ? " ok" : " failing"));
    // The framework sets the fixture up once, so each row clears away the previous game by hand.
    // The framework calls TearDown once more at the end, which means it has to bear repeated
    // calls.
    GameScene::TearDown();
    SceneOptions o;
    // A length other than the usual five, so that the 7 expected below shows the option reached
    // the regular list.
    o.levelsInA = 7;
    o.sdk.regional.serverConfig = {{"mggq", c.serverValue}};
    o.sdk.regional.configSucceeds = c.succeeds;
    engine.resetActiveScene("Game");
    // Without this, logged() could find a message left by an earlier row.
    engine.logger().clearHistory();
    boot(o);
    // On the first frame the switch had not answered yet: the substitute list was active.
    EXPECT_EQ(gm->getMaxLevelIndex(), 7);
    EXPECT_EQ(loadedName(), c.expectLoaded);
    EXPECT_TRUE(logged("服务器配置屏蔽关卡成功！！"));
    if (c.succeeds) {
      EXPECT_TRUE(logged(std::string("服务器配置Key:mggq对应值为:") + c.serverValue));
    } else {
      EXPECT_TRUE(logged("服务器配置失败False"));
    }
  }
}

TEST_F(GameScene, ListBIsUsedWhenTheLevelOrderFlagIsOn) {
  // Written before boot(), since the list is chosen while the scene starts.
  prefs.setInt("abLevelOrderConfigKey", 1);
  boot();
  EXPECT_EQ(loadedName(), "LevelB1(Clone)");
}

TEST_F(GameScene, WithoutABridgeTheRegularListIsShown) {
  SceneOptions o;
  o.withBridge = false;
  boot(o);
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
  // The message of the blocked levels has to be missing too, which shows that the substitute list
  // was never switched on.
  EXPECT_FALSE(logged("服务器配置屏蔽关卡成功！！"));
}

// ---------------------------------------------------------------- past the end of the list

TEST_F(GameScene, IndexPastTheEndLoadsTheListAgainAndTheSecondRoundMarksTheExtraContent) {
  // Marks the first launch as past, so no migration runs. Otherwise a stored 51 would count as an
  // older build's counter and the V0 lists would be used.
  prefs.setInt("prAppFirstLaunch", 0);
  prefs.setInt("LevelIndex", 51);
  SceneOptions o;
  // With 50 levels the counter 51 gives position (51 - 1) % 50 = 0, the first level again.
  o.levelsInA = 50;
  boot(o);
  EXPECT_EQ(gm->getMaxLevelIndex(), 50);
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
  // The level's own index is its place in the list, while gm->levelIndex is the player's counter
  // and stays at 51.
  EXPECT_EQ(gm->level->levelIndex, 1);

  gm->handleLevelComplete();
  EXPECT_EQ(uiName(), "UIComplete(Clone)");
  // An event reads: kind, player's counter, special or not, pack name, place in the list. The two
  // spaces in a row enclose an empty pack name.
  EXPECT_EQ(receiver->events.back(), "completed 51 False  1");
  EXPECT_TRUE(gm->incrementLevelIndex());  // the completion screen moves the counter
  EXPECT_EQ(gm->levelIndex, 52);
  EXPECT_EQ(prefs.getInt("LevelIndex", 0), 52);
  // Moving on to 52 is what marks the extra content; loading at 51 and completing the level are
  // not tested for it.
  EXPECT_TRUE(game::LoveStoryLevelPackManager::Instance->exclamationMark);
  EXPECT_TRUE(game::LovePosesLevelPackManager::Instance->exclamationMark);
  EXPECT_TRUE(game::PoleDancingLevelPackManager::Instance->exclamationMark);
  EXPECT_EQ(game::ChallengesLevelPackManager::Instance->exclamationMarksAdded, 1);
  EXPECT_EQ(rewards->exclamationMarksAdded, 1);
  gm->incrementLevelIndex();  // 53: only once
  EXPECT_EQ(rewards->exclamationMarksAdded, 1);
}

TEST_F(GameScene, AnIndexWithoutTemplateFallsBackToLevelOne) {
  prefs.setInt("prAppFirstLaunch", 0);
  // No level has a negative number, so the load is logged as not found and the counter itself is
  // set to 1.
  prefs.setInt("LevelIndex", -4);
  boot();
  EXPECT_TRUE(logged("Level not found: -4"));
  EXPECT_EQ(gm->levelIndex, 1);
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
}

TEST_F(GameScene, AStoredCounterNearTheEndOfIntIsClampedBeforeAnyArithmetic) {
  prefs.setInt("prAppFirstLaunch", 0);
  // The largest int: adding one to it would overflow, so the value has to be reduced before
  // anything is computed from it.
  prefs.setInt("LevelIndex", 2147483647);
  boot();
  // The limit applies to the stored value at start-up and not to later steps: one increment goes
  // on from 1000000 to 1000001.
  EXPECT_EQ(gm->levelIndex, 1000000);
  EXPECT_TRUE(gm->incrementLevelIndex());
  EXPECT_EQ(prefs.getInt("LevelIndex", 0), 1000001);
}

TEST_F(GameScene, LoadingWhileLoadedOrWithoutAnyLevelThrowsThePartsMessages) {
  SceneOptions o;
  boot(o);
  try {
    gm->loadLevel(nullptr, -1);
    // Reached only if the call above did not throw.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Attempting to load a level while one is already loaded");
  }
  // Needed to get past the check for a loaded level, so that the second call fails on the empty
  // list instead.
  gm->unloadLevel();
  listA->sceneObject().setActive(false);
  // Runs from the last child to the first, because destroying a child shortens the list and would
  // shift the indexes still to come.
  for (size_t i = listA->sceneObject().childCount(); i-- > 0;) {
    engine.destroyImmediately(listA->sceneObject().child(i));
  }
  // Rebuilds the list from its children, of which none are left, so even level 1 cannot be found.
  listA->initialize();
  try {
    gm->loadLevel(nullptr, -1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Level 1 not found.");
  }
}

// ---------------------------------------------------------------- skipping

TEST_F(GameScene, ALevelThatAsksToBeSkippedReportsStartedAndCompletedAndTheNextLoadsAFrameLater) {
  prefs.setInt("prAppFirstLaunch", 0);
  prefs.setInt("LevelIndex", 2);
  build();
  // Set on the template between build() and the first frames, in time for the load that reads it.
  templateOf(listA, 2)->skip = true;
  frames(2);
  EXPECT_TRUE(logged("Skipping level because it demands to be skipped: 2"));
  // Comparing the whole vector also rules out extra events: the skipped level reports exactly
  // these two, in this order.
  EXPECT_EQ(receiver->events,
            (std::vector<std::string>{"started 2 False  2", "completed 2 False  2"}));
  EXPECT_EQ(gm->levelIndex, 3);
  // The skip moves the counter at once but leaves no level loaded until the next frame.
  EXPECT_FALSE(gm->level);
  frames(1);
  EXPECT_EQ(loadedName(), "LevelA3(Clone)");
  EXPECT_EQ(receiver->events.back(), "started 3 False  3");
  EXPECT_EQ(prefs.getInt("LevelIndex", 0), 3);

  // Given explicitly, the template is never skipped.
  gm->transitionToNextLevel(false, false, templateOf(listA, 2));
  frames(1);
  EXPECT_EQ(loadedName(), "LevelA2(Clone)");
  // A level given explicitly leaves the counter alone: LevelA2 is on screen while the player is
  // still at 3.
  EXPECT_EQ(gm->levelIndex, 3);
}

// ---------------------------------------------------------------- failures and restarts

TEST_F(GameScene, ThreeFailuresInARowRaiseTheExcessiveFailuresEventUntilAnotherIndexLoads) {
  boot();
  receiver->events.clear();
  struct Step {
    int failsAfter;
    std::vector<std::string> events;
  };
  // From the third failure on, each further one raises the excessive event again with the running
  // count, so the fourth reports 4.
  const std::vector<Step> steps = {
      {1, {"failed 1 False  1 Level failed"}},
      {2, {"failed 1 False  1 Level failed"}},
      {3, {"failed 1 False  1 Level failed", "excessive 1 False  1 3"}},
      {4, {"failed 1 False  1 Level failed", "excessive 1 False  1 4"}},
  };
  for (const Step& s : steps) {
    // The reload of the previous round adds events of its own, which must not be part of this
    // round's comparison.
    receiver->events.clear();
    EXPECT_TRUE(gm->level->finishLevelWithFailure());
    EXPECT_FALSE(gm->level->finishLevelWithFailure());  // reported once
    EXPECT_EQ(gm->numberOfLevelFailsInARow, s.failsAfter);
    EXPECT_EQ(receiver->events, s.events);
    EXPECT_EQ(uiName(), "UIGameOver(Clone)");
    // Restarting loads the same index, so the count of failures carries over into the next round.
    gm->handleRestartGame(false, false);
    throughTransition();
  }
  EXPECT_TRUE(
      logged("Issuing LevelExcessiveFailures analytics event: Level Index: 1 Is Special: "
             "False Special Pack Name:  Special Level Index: 1 "));
  // Moving to another index is what sets the failure count back to 0.
  gm->handleAdvanceLevel(false, true, false, false);
  frames(1);
  EXPECT_EQ(loadedName(), "LevelA2(Clone)");
  EXPECT_EQ(gm->numberOfLevelFailsInARow, 0);
}

TEST_F(GameScene, ARefusedRestartChangesNothingNotEvenTheScreen) {
  boot();
  loaded()->restartable = false;
  // Kept to compare by address: a screen replaced by another one of the same kind would have the
  // same name.
  game::UIManager* screen = gm->ui.get();
  receiver->events.clear();
  gm->handleRestartGame(true, true);
  // Several frames, so that a reload or a change of screen that was merely delayed would show as
  // well.
  frames(3);
  EXPECT_EQ(gm->ui.get(), screen);
  EXPECT_FALSE(screen->isHiding());
  EXPECT_EQ(loaded()->cancels, 0);
  EXPECT_TRUE(receiver->events.empty());
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
}

TEST_F(GameScene, TheRestartEventDescribesNoLevelEvenForASpecialOne) {
  prefs.setInt("prAppFirstLaunch", 0);
  prefs.setInt("LevelIndex", 4);
  build();
  // Template 3 is turned into a special level and then loaded explicitly, while the player's
  // counter stays at 4. The two numbers differ so that the events show which one they carry.
  ScriptedLevel* t = templateOf(listA, 3);
  t->isSpecialLevel = true;
  t->specialLevelPackName = "VIP";
  frames(2);
  gm->transitionToNextLevel(false, false, t);
  frames(1);
  EXPECT_EQ(receiver->events.back(), "started 4 True VIP 3");
  const int cancelsBefore = loaded()->cancels;
  gm->handleRestartGame(true, false);
  EXPECT_EQ(cancelsBefore, 0);
  // Only the counter survives in the restart event. The special flag, the pack name and the place
  // fall back to False, empty and 0, although the start event above carried True, VIP and 3.
  EXPECT_EQ(receiver->events.back(), "restarted 4 False  0");
  EXPECT_TRUE(
      logged("Issuing Level Restart analytics event: Level Index: 4 Is Special: False "
             "Special Pack Name:  Special Level Index: 0 "));
  throughTransition();
  // The same template (position 3) again; the player's counter is untouched.
  EXPECT_EQ(loadedName(), "LevelA3(Clone)");
  EXPECT_EQ(gm->levelIndex, 4);
}

TEST_F(GameScene, ARestartInterceptorReplacesTheReload) {
  build();
  int intercepted = 0;
  // Put on the template before the first frame, so the instance loaded from it has the callback.
  // It captures a local by reference, so the counter has to outlive the level's use of it.
  templateOf(listA, 1)->willInterceptRestart = [&] { ++intercepted; };
  frames(2);
  gm->handleRestartGame(true, false);
  frames(2);
  EXPECT_EQ(intercepted, 1);
  // The interceptor replaces only the reload: the running level is still cancelled once and the
  // restart still reported.
  EXPECT_EQ(loaded()->cancels, 1);
  EXPECT_EQ(receiver->events.back(), "restarted 1 False  1");  // the level is still loaded
}

// ---------------------------------------------------------------- advancing

TEST_F(GameScene, AdvancingASpecialLevelKeepsTheCounterAndNeverShowsTheRewardScreen) {
  prefs.setInt("prAppFirstLaunch", 0);
  prefs.setInt("LevelIndex", 5);
  build();
  // With a reward current from the start, only the special level can be what keeps the reward
  // screen away in the first advance.
  rewards->current = true;
  ScriptedLevel* t = templateOf(listA, 2);
  t->isSpecialLevel = true;
  frames(2);
  gm->transitionToNextLevel(false, false, t);
  frames(1);
  ASSERT_TRUE(gm->isSpecialLevelLoaded());
  // False means the counter was not moved.
  EXPECT_FALSE(gm->incrementLevelIndex());
  gm->handleAdvanceLevel(false, true, true, true);
  EXPECT_TRUE(
      logged("GameManager.handleAdvanceLevel(): Level index is not incremented (special level)"));
  EXPECT_EQ(rewards->advanced, 0);
  frames(1);
  EXPECT_EQ(gm->levelIndex, 5);
  // After the special level the player is back at the main level of the unchanged counter, 5.
  EXPECT_EQ(loadedName(), "LevelA5(Clone)");
  EXPECT_EQ(uiName(), "UIGameplay(Clone)");

  // A main level with a current reward opens the reward screen instead.
  gm->handleAdvanceLevel(false, true, true, true);
  EXPECT_EQ(gm->levelIndex, 6);
  EXPECT_EQ(rewards->advanced, 1);
  EXPECT_EQ(uiName(), "VIPRewardUI(Clone)");
  EXPECT_TRUE(dynamic_cast<game::VIPRewardUI*>(gm->ui.get())->showAdOnStart);
  // While the reward screen is open no level is loaded, although the counter has already moved to
  // 6.
  EXPECT_FALSE(gm->level);
}

TEST_F(GameScene, ACompletionInterceptorTakesOverTheAdvance) {
  build();
  int intercepted = 0;
  templateOf(listA, 1)->willInterceptCompletion = [&] { ++intercepted; };
  frames(2);
  gm->handleAdvanceLevel(true, true, true, false);
  frames(2);
  EXPECT_EQ(intercepted, 1);
  // The interceptor stops the change of level but not the counter: 2 is already set while LevelA1
  // stays on screen.
  EXPECT_EQ(gm->levelIndex, 2);
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
}

// ---------------------------------------------------------------- navigation

TEST_F(GameScene, PreviousAndNextNavigation) {
  struct Case {
    int from;
    bool next;
    int expectIndex;
    const char* expectLoaded;
  };
  // The two ends differ. Going back from 1 sets the counter itself to the last level, 5, while
  // going on from 5 raises it to 6 and only the list wraps round to LevelA1.
  for (const Case& c : {Case{1, false, 5, "LevelA5(Clone)"}, Case{3, false, 2, "LevelA2(Clone)"},
                        Case{5, true, 6, "LevelA1(Clone)"}}) {
    SCOPED_TRACE(c.from);
    engine.resetActiveScene("Game");
    // Removes the counter and flags that the previous row stored, so each row starts from its own
    // values only.
    prefs.deleteAll();
    prefs.setInt("prAppFirstLaunch", 0);
    prefs.setInt("LevelIndex", c.from);
    boot();
    if (c.next)
      gm->loadNextLevel();
    else
      gm->loadPrevLevel();
    // The counter moves with the call, but the level is loaded on the following frame.
    frames(1);
    EXPECT_EQ(gm->levelIndex, c.expectIndex);
    EXPECT_EQ(prefs.getInt("LevelIndex", 0), c.expectIndex);
    EXPECT_EQ(loadedName(), c.expectLoaded);
  }
}

TEST_F(GameScene, ResetGoesBackToLevelOne) {
  prefs.setInt("prAppFirstLaunch", 0);
  prefs.setInt("LevelIndex", 4);
  boot();
  gm->handleResetGame();
  // A reset goes through the screen transition, so level 1 is in place only after it has finished.
  throughTransition();
  EXPECT_EQ(gm->levelIndex, 1);
  EXPECT_EQ(loadedName(), "LevelA1(Clone)");
  EXPECT_TRUE(logged("Unloading level 4"));
}

// ---------------------------------------------------------------- level order swap strings

TEST_F(GameScene, SwapStringsReorderTheListOrLeaveItAsItWas) {
  struct Case {
    const char* text;
    std::vector<int> order;  // empty: no order installed
    const char* error;
  };
  // Each pair of letters moves one level, from the first position to the second, with A as 0. "AE"
  // takes item 0 to position 4, giving 1 2 3 4 0. Pairs apply in turn, so in "AEBA" the second
  // moves position 1 of that result, item 2, to the front: 2 1 3 4 0. A lone letter has no
  // partner, and F is position 5, one past the end. In "BAzA" the valid first pair is not applied
  // either.
  const std::vector<Case> cases = {
      {"", {}, nullptr},
      {"A", {}, "Unrecognized level order swap string! A"},
      {"A!", {}, "Unrecognized level order swap indexes! A!"},
      {"AE", {1, 2, 3, 4, 0}, nullptr},
      {"BA", {1, 0, 2, 3, 4}, nullptr},
      {"AEBA", {2, 1, 3, 4, 0}, nullptr},
      // Positions past the end of the five levels: rejected before anything changes.
      {"AF", {}, "Unrecognized level order swap indexes! AF"},
      {"BAzA", {}, "Unrecognized level order swap indexes! BAzA"},
  };
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine.logger().clearHistory();
    // Drops the order installed by the previous row; a rejected string would otherwise seem to
    // have left one behind.
    listA->initialize();
    game::LevelOrderConfigurator::configureLevelOrder(*listA, c.text);
    EXPECT_TRUE(logged(std::string("Configuring level order for hash: ") + c.text));
    if (c.order.empty()) {
      // A rejected or empty string leaves no order at all, which is not the same as an order that
      // is empty.
      EXPECT_FALSE(listA->levelOrder().has_value());
    } else {
      EXPECT_EQ(listA->levelOrder().value(), c.order);
    }
    if (c.error) {
      EXPECT_TRUE(logged(c.error));
    }
  }
  listA->initialize();
  game::LevelOrderConfigurator::configureLevelOrder(*listA, "AE");
  EXPECT_TRUE(logged("Performing level swap. From 0 to 4 (item: 0)"));
  EXPECT_TRUE(logged("Overriding level order:"));
  EXPECT_TRUE(logged("4. LevelA1"));
  // getLevel() counts from 1 while the log and the swap positions count from 0. Level 1 is
  // therefore position 0, which now holds LevelA2.
  EXPECT_EQ(listA->getLevel(1)->sceneObject().name(), "LevelA2");
}

TEST_F(GameScene, TheRemoteSwapStringIsFetchedOnceTheSdkIsReadyAndStored) {
  SceneOptions o;
  // Ready at 4 s, between the checks at 3 s and 6 s, so the first has to find it not ready and the
  // second has to succeed.
  o.sdk.publisher.readyDelay = 4.0;
  o.sdk.analytics.remoteConfigDelay = 0.0;
  o.sdk.analytics.remoteStrings = {{"orderKey", "BA"}};
  boot(o);
  sdk->publisher().initialize();
  sdk->analytics().initialize();
  listA->analyticsLevelOrderKey = "orderKey";
  // Started by hand after the key is set, because the sequence fetches the string under that key.
  listA->startSequence(listA->doConfigureAnalyzeLevelOrder());
  frames(60 * 3 + 2);  // first check at 3 s: not ready yet
  EXPECT_FALSE(listA->levelOrder().has_value());
  // Together 362 frames, or 6.03 s at 60 frames a second, just past the second check.
  frames(60 * 3);  // second check at 6 s
  EXPECT_TRUE(logged("Fetched hash: BA"));
  EXPECT_EQ(prefs.getString("orderKey", ""), "BA");
  EXPECT_EQ(listA->levelOrder().value(), (std::vector<int>{1, 0, 2, 3, 4}));
}

// ---------------------------------------------------------------- feature flags

TEST_F(GameScene, FlagsPersistAndOnlyAStoredOneReadsAsTrue) {
  struct Case {
    const char* key;
    int stored;
    // A pointer to member, so each row names the flag that its key controls and one loop can check
    // them all.
    bool FeatureFlags::*flag;
    bool expect;
  };
  const std::vector<Case> cases = {
      {"abLevelOrderConfigKey", 1, &FeatureFlags::abLevelOrder, true},
      {"abUnlocksConfigKey", 2, &FeatureFlags::abUnlocks, false},
      {"abShowReplayButtonConfigKey", -1, &FeatureFlags::showReplayButton, false},
      // Forced on whatever was stored.
      {"abDynamicDifficultyConfigKey", 0, &FeatureFlags::dynamicDifficulty, true},
      {"abAdBeforeWinConfigKey", 2, &FeatureFlags::adBeforeWin, true},
  };
  for (const Case& c : cases) prefs.setInt(c.key, c.stored);
  // No frame has run yet, so the flags show what was loaded: the first launch is still marked and
  // the version is still 2.
  build();
  for (const Case& c : cases) EXPECT_EQ(flags->*c.flag, c.expect) << c.key;
  EXPECT_TRUE(flags->firstLaunch);
  EXPECT_EQ(flags->compatibilityVersion, 2);
  flags->delay30AfterRV = true;
  // Saving writes every flag as 0 or 1, so a stored value that was read as false does not survive
  // in its old form.
  flags->saveState();
  EXPECT_EQ(prefs.getInt("abDelayRV30ConfigKey", 0), 1);
  EXPECT_EQ(prefs.getInt("abUnlocksConfigKey", 9), 0);  // the stored 2 is written back as 0
}

TEST_F(GameScene, RemoteAbValuesSwitchFlagsTagDimensionsAndPersist) {
  SceneOptions o;
  o.sdk.publisher.readyDelay = 0.0;
  o.sdk.analytics.remoteConfigDelay = 0.0;
  o.sdk.publisher.remoteInts = {{"Iap", 4}, {"Sfx", 2}, {"Squid", 1}};
  build(o);
  // Created before the remote values arrive, since one of them has to mute the voices on it.
  auto* audio = engine.createObject("Audio")->addComponent<game::AudioManager>();
  sdk->publisher().initialize();
  sdk->analytics().initialize();
  // 182 frames are 3.03 s, just past the first check, which finds both services ready.
  frames(60 * 3 + 2);
  EXPECT_TRUE(flags->adAfterFail);
  EXPECT_TRUE(audio->voicesMuted);
  EXPECT_TRUE(flags->adAfterUnlock);
  EXPECT_EQ(sdk->analytics().customDimension01(), "C");
  EXPECT_EQ(sdk->analytics().customDimension02(), "B");
  EXPECT_EQ(prefs.getInt("abAdAfterFailConfigKey", 0), 1);
  EXPECT_EQ(prefs.getInt("abAdAfterUnlockConfigKey", 0), 1);
  EXPECT_TRUE(logged("setIapAbTestValue: 4"));
  EXPECT_TRUE(logged("setSfxAbTestValue: 2"));
  EXPECT_TRUE(logged("setSquidAbTestValue: 1"));
  EXPECT_TRUE(logged("Done initializing feature flags..."));
}

TEST_F(GameScene, SdksThatNeverGetReadyLeaveTheFlagsAfterSixChecks) {
  SceneOptions o;
  // An empty delay means the publisher never becomes ready, however long the test runs.
  o.sdk.publisher.readyDelay = std::nullopt;
  o.sdk.publisher.remoteInts = {{"Iap", 4}};
  build(o);
  sdk->publisher().initialize();
  // Six checks 3 s apart end at 18 s. After 17 s the wait must still be on, and 2 s later it must
  // be over.
  frames(60 * 17);
  EXPECT_FALSE(logged("Done initializing feature flags..."));
  frames(60 * 2);
  EXPECT_TRUE(logged("Done initializing feature flags..."));
  // The wait ends with the closing message even so, but the remote value is not applied and the
  // flag stays off.
  EXPECT_FALSE(flags->adAfterFail);
}

// ---------------------------------------------------------------- dynamic difficulty

TEST_F(GameScene, DifficultyEasesAfterTwoFailuresAndAfterASlowLevel) {
  boot();
  EXPECT_FALSE(game::PlayerSkillTracker::shouldLevelBeEasy());  // first level of a run
  gm->level->finishLevelWithFailure();
  gm->handleRestartGame(false, false);
  throughTransition();
  // One failure is not enough. The second one counts as soon as it is reported, before any
  // restart.
  EXPECT_FALSE(game::PlayerSkillTracker::shouldLevelBeEasy());
  gm->level->finishLevelWithFailure();
  EXPECT_TRUE(game::PlayerSkillTracker::shouldLevelBeEasy());

  struct Case {
    int framesPlayed;  // 1/60 s each
    bool easy;
  };
  // At 60 frames a second 1019 frames are 16.98 s and 1022 are 17.03 s, one on each side of the 17
  // s limit.
  for (const Case& c : {Case{60 * 17 - 1, false}, Case{60 * 17 + 2, true}}) {
    // Clears the failures of the earlier steps, so that only the playing time decides the answer
    // below.
    gm->handleAdvanceLevel(false, true, false, false);  // new index: failures reset
    frames(1);
    frames(c.framesPlayed);
    // Leaving the level is what ends its timing; the answer is read once the next one has loaded.
    gm->handleAdvanceLevel(false, true, false, false);
    frames(1);
    EXPECT_EQ(gm->numberOfLevelFailsInARow, 0);
    EXPECT_EQ(game::PlayerSkillTracker::shouldLevelBeEasy(), c.easy) << c.framesPlayed;
  }
  // The boundary itself: a level of exactly 17 s was not slow.
  for (const auto& [duration, easy] : {std::pair{17.0f, false}, std::pair{17.01f, true}}) {
    // Written directly, because counting frames cannot hit the limit exactly. The comparison is
    // strict: 17.0 is not slow, 17.01 is.
    game::PlayerSkillTracker::lastLevelDuration = duration;
    EXPECT_EQ(game::PlayerSkillTracker::shouldLevelBeEasy(), easy) << duration;
  }
  flags->dynamicDifficulty = false;
  EXPECT_TRUE(game::PlayerSkillTracker::shouldLevelBeEasy());
}

}  // namespace
