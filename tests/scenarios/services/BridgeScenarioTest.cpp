// The shipped game in each mode of the regional bridge (the stand-in library configured as each
// store channel, offline, the publisher's test project): what the back key, the debug button and
// the internet watch do there.

#include <fstream>

#include "GameSessionFixture.h"
#include "debug/ProductionDebugConsoleUI.h"
#include "game/GameManager.h"
#include "game/InternetRequiredUI.h"
#include "game/TransformUtils.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "services/BridgePanels.h"
#include "services/CorvaneAdManager.h"
#include "services/TarnManager.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Runs the shipped game against a chosen sdk.json and checks how it answers the back key, lost
// focus, adverts and a missing connection. A case writes its configuration into a data folder of
// its own, launches, and steps frames until the start screen is up; only then does it press keys
// or reach into the game's singletons. Cases that need saved progress launch twice: the first
// launch provides a store to write to, the second starts from it. The singletons belong to the
// running game, so pointers taken from them must be fetched again after a launch.
class BridgeScenario : public scenario::GameSessionTest {
 protected:
  // The name must be unique among the cases, because the folder is wiped here. A later plain
  // launch() skips the wipe, which is how preferences survive into a second start.
  void launchWith(const std::string& sdkJson, const std::string& name) {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) / ("bridge_" + name);
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before launch().
    std::ofstream(dataDir / "sdk.json") << sdkJson;
    launch();
  }
  bool reachStartScreen() {
    return stepUntil(
        [] {
          // Read afresh on each frame, since the instance is null until the game has created its
          // manager.
          GameManager* gm = GameManager::Instance;
          return gm && gm->isLoadingFished && dynamic_cast<UIStart*>(gm->ui.get());
        },
        900);
  }
  void pressBack() {
    // The cast is unchecked and holds only while the host runs on the scripted backend.
    static_cast<platform::ScriptedInputBackend&>(host->input().backend())
        .pressKey(platform::KeyCode::Escape);
    // Two frames pass, so an effect that shows one frame after the key is handled is in place when
    // the caller checks.
    host->step();
    host->step();
  }
  // Needs a running game: the bridge instance is dereferenced without a null test.
  platform::SceneObject* exitPanel() { return TarnManager::instance->exitPanel.get(); }
};

TEST_F(BridgeScenario, BackKeyInEveryChannel) {
  struct Case {
    const char* name;
    const char* regional;
    bool exitPanel, ownDialog, debugButton;
  };
  // The panel follows the channel, not hasExitDialog: sucai sets that flag and still expects the
  // panel, while oppo leaves it out and expects none. The advert and testproject rows share a
  // channel, so the project id alone accounts for the debug button.
  const Case cases[] = {
      {"advert", R"({"channel": "marionette"})", true, false, false},
      {"common", R"({"channel": "common"})", true, false, true},
      {"sucai", R"({"channel": "sucai", "hasExitDialog": true})", true, true, true},
      {"testproject", R"({"channel": "marionette", "projectId": "900001"})", true, false, true},
      {"oppo", R"({"channel": "oppo"})", false, false, false},
      {"vivo", R"({"channel": "vivo", "hasExitDialog": true})", false, true, false},
      {"xiaomi", R"({"channel": "xiaomi", "hasExitDialog": true})", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the common row this gives {"regional": {"channel": "common"}}.
    launchWith(std::string(R"({"regional": )") + c.regional + "}", c.name);
    ASSERT_TRUE(reachStartScreen());
    TarnManager* bridge = TarnManager::instance;
    ASSERT_NE(bridge, nullptr);
    // A bridge without any button counts as one whose button is hidden.
    EXPECT_EQ(bridge->Gmbtn && bridge->Gmbtn->sceneObject().activeSelf(), c.debugButton);
    pressBack();
    EXPECT_EQ(exitPanel()->activeSelf(), c.exitPanel);
    if (c.exitPanel) {
      // Keep playing: the panel goes and the start screen is still there.
      exitPanel()->getComponent<ExitView>()->OnAgain();
      EXPECT_FALSE(exitPanel()->activeSelf());
      EXPECT_EQ(host->engine().time().timeScale, 1.0f);
    }
    // Checked for all rows: where no panel opens, the key must not leave the start screen either.
    EXPECT_NE(dynamic_cast<UIStart*>(GameManager::Instance->ui.get()), nullptr);
  }
}

TEST_F(BridgeScenario, BackKeyClosesTheDebugConsoleBeforeOfferingToQuit) {
  launchWith("{}", "console");
  ASSERT_TRUE(reachStartScreen());
  GameManager::Instance->showProductionDebugConsole();
  host->step();
  ASSERT_NE(TransformUtils::findInScene<ProductionDebugConsoleUI>(host->engine(), 1, false),
            nullptr);
  pressBack();
  EXPECT_FALSE(exitPanel()->activeSelf());
  // The second press has to wait until the console is gone, or it could be spent on the console
  // again.
  ASSERT_TRUE(stepUntil(
      [&] {
        return !TransformUtils::findInScene<ProductionDebugConsoleUI>(host->engine(), 1, false);
      },
      60));
  pressBack();
  EXPECT_TRUE(exitPanel()->activeSelf());
  exitPanel()->getComponent<ExitView>()->OnExit();
  EXPECT_TRUE(host->engine().quitRequested());
}

TEST_F(BridgeScenario, BackKeyClosesTheSettingsDialogBeforeOfferingToQuit) {
  launchWith("{}", "settings_dialog");
  ASSERT_TRUE(reachStartScreen());
  // Held as a Ref because it turns false once the dialog is destroyed, which the wait below relies
  // on; a raw pointer would dangle.
  platform::Ref<UIManager> dialog(GameManager::Instance->showSettingsDialog());
  ASSERT_TRUE(dialog);
  for (int i = 0; i < 60; ++i) host->step();  // past the moment a dialog ignores dismissal
  pressBack();
  EXPECT_FALSE(exitPanel()->activeSelf());
  ASSERT_TRUE(stepUntil([&] { return !dialog; }, 120));
  EXPECT_NE(dynamic_cast<UIStart*>(GameManager::Instance->ui.get()), nullptr);
  pressBack();
  EXPECT_TRUE(exitPanel()->activeSelf());
}

TEST_F(BridgeScenario, BackKeyDuringPlayLeadsToTheStartScreen) {
  launchWith("{}", "play");
  ASSERT_TRUE(reachStartScreen());
  GameManager::Instance->ui->handleStartLevel();
  ASSERT_TRUE(
      stepUntil([] { return dynamic_cast<UIGameplay*>(GameManager::Instance->ui.get()); }, 120));
  pressBack();
  EXPECT_FALSE(exitPanel()->activeSelf());
  ASSERT_TRUE(
      stepUntil([] { return dynamic_cast<UIStart*>(GameManager::Instance->ui.get()); }, 300));
  // Leaving a level half way must not count as finishing it, so the player is still on level 1.
  EXPECT_EQ(GameManager::Instance->levelIndex, 1);
  pressBack();
  EXPECT_TRUE(exitPanel()->activeSelf());
}

TEST_F(BridgeScenario, MockAdvertsOfTestBuildsShowTheirScreenAndGrant) {
  launchWith("{}", "mock");
  ASSERT_TRUE(reachStartScreen());
  FeatureFlags::Instance->useMockAds = true;
  // A counter rather than a flag: a reward granted twice within one frame gives 2 and fails the ==
  // 1 wait.
  int granted = 0;
  CorvaneAdManager::Instance->showRewardAd(
      CorvaneAdManager::RewardAdPlacement::Challenge, [&] { ++granted; }, nullptr);
  host->step();
  auto* mock = TransformUtils::findInScene<MockAdUI>(host->engine(), 1, false);
  ASSERT_NE(mock, nullptr);
  host->step();
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(mock->text->text.rfind("Reward Ad ", 0), 0u) << mock->text->text;
  EXPECT_TRUE(stepUntil([&] { return granted == 1; }, 60 * 3));
  EXPECT_EQ(TransformUtils::findInScene<MockAdUI>(host->engine(), 1, false), nullptr);
}

// A desktop window in the background pauses the game, and it comes back as it was.
TEST_F(BridgeScenario, LosingTheWindowFocusPausesPlay) {
  launchWith("{}", "focus");
  ASSERT_TRUE(reachStartScreen());
  auto& keys = static_cast<platform::ScriptedInputBackend&>(host->input().backend());
  keys.setFocus(false);
  // The change of focus takes effect only when a frame is stepped.
  host->step();
  EXPECT_TRUE(host->paused());
  EXPECT_EQ(host->engine().time().timeScale, 0.0f);
  keys.setFocus(true);
  host->step();
  EXPECT_FALSE(host->paused());
  EXPECT_EQ(host->engine().time().timeScale, 1.0f);
}

TEST_F(BridgeScenario, OfflineBeyondTheAdvertLevelOpensTheInternetScreen) {
  // One level on each side of the limit of 4 that the last check of this loop pins down.
  for (const int level : {3, 6}) {
    SCOPED_TRACE(level);
    launchWith(R"({"connectivity": "offline", "publisher": {"readyDelay": 0.5}})",
               "offline" + std::to_string(level));
    host->prefs().setInt(GameManager::LEVEL_INDEX_KEY, level);
    host->prefs().setInt(FeatureFlags::AB_WIFI_REQUIRED_CONFIG_KEY, 1);
    host->prefs().flush();
    launch();
    ASSERT_TRUE(reachStartScreen());
    ASSERT_NE(FeatureFlags::Instance, nullptr);
    // Set on the live object as well as in the store, so the result does not hang on how start-up
    // reads the stored value.
    FeatureFlags::Instance->wifiRequired = true;
    // For level 3 success means running through all 1500 frames without the screen, so this pass
    // takes the full wait.
    const bool opened = stepUntil(
        [&] { return TransformUtils::findInScene<InternetRequiredUI>(host->engine(), 3, false); },
        60 * 25);
    // 3 > 4 is false and 6 > 4 is true, so only the second pass expects the screen.
    EXPECT_EQ(opened, level > 4);
    ASSERT_NE(CorvaneAdManager::Instance, nullptr);
    EXPECT_EQ(CorvaneAdManager::Instance->getABlevel(), 4.0f);
  }
}

}  // namespace

namespace {

// Offline with the challenge offered: the internet screen shows its button after a moment, and
// the button starts the crate challenge, not the next regular level that needs the connection.
TEST_F(BridgeScenario, InternetScreenButtonLeadsToTheOfflineChallenge) {
  launchWith(R"({"connectivity": "offline", "publisher": {"readyDelay": 0.5}})",
             "offline_challenge");
  host->prefs().setInt(GameManager::LEVEL_INDEX_KEY, 6);
  host->prefs().setInt(FeatureFlags::AB_WIFI_REQUIRED_CONFIG_KEY, 1);
  host->prefs().setInt(FeatureFlags::AB_OFFLINE_CHALLENGE_CONFIG_KEY, 1);
  host->prefs().flush();
  launch();
  ASSERT_TRUE(reachStartScreen());
  ASSERT_NE(FeatureFlags::Instance, nullptr);
  FeatureFlags::Instance->wifiRequired = true;
  FeatureFlags::Instance->offlineChallenge = true;
  InternetRequiredUI* screen = nullptr;
  ASSERT_TRUE(stepUntil(
      [&] {
        // Assigned to the outer variable so that the pointer found on the last frame is still at
        // hand after the wait.
        screen = TransformUtils::findInScene<InternetRequiredUI>(host->engine(), 3, false);
        return screen != nullptr;
      },
      60 * 25));
  platform::Button* button = screen->offlineChallengeButton.get();
  ASSERT_NE(button, nullptr);
  for (int i = 0; i < 60 * 4; ++i) host->step();  // it grows in after two seconds
  ASSERT_TRUE(button->sceneObject().activeInHierarchy());
  EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-3f);
  // Taken before the press, to show that playing a challenge leaves the player's place in the
  // regular list alone.
  const int regularIndex = GameManager::Instance->levelIndex;
  button->press();
  ASSERT_TRUE(stepUntil(
      [] {
        GameManager* gm = GameManager::Instance;
        // Compared by prefix because a loaded level's object name carries a suffix such as
        // "(Clone)".
        return gm && gm->level && gm->level->sceneObject().name().starts_with("CrateChallenge1");
      },
      60 * 5));
  EXPECT_EQ(GameManager::Instance->getSpecialLevelPackName(), "Crate");
  EXPECT_EQ(GameManager::Instance->levelIndex, regularIndex);
  EXPECT_EQ(TransformUtils::findInScene<InternetRequiredUI>(host->engine(), 3, false), nullptr);
}

}  // namespace
