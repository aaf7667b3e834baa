// The settings in the shipped game: opened from the start screen's button or the gameplay
// screen's, switched, and still switched when the game starts again; the gameplay screen's store
// button once the store is open to the player.

#include <filesystem>

#include "../GameSessionFixture.h"
#include "game/Constants.h"
#include "game/GameManager.h"
#include "meta/UIStore.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "services/BridgePanels.h"
#include "services/TarnManager.h"
#include "ui/SettingsPanels.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace {

namespace fs = std::filesystem;

// Runs the game frame by frame, presses the buttons a player would use and checks the effect on
// the listener volume, the haptics flag and the stored preferences. Each test launches on a data
// folder emptied in SetUp; a second launch within the same test finds that folder as the first one
// left it, and this is how persistence gets checked. The helpers read the current screen through
// the game manager's ui, so startScreenUp or gameplayUp has to succeed before openSettings or
// gameplayButton is called.
class SettingsSession : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the cases of this program side by side.
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              (std::string("settings_session_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing before the test keeps switches saved by an earlier run from deciding the starting
    // volume or level. Relaunches inside a test don't come through here.
    fs::remove_all(dataDir);
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  bool startScreenUp() {
    return stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 400);
  }
  // Gives null when the gear button, the dialog or its panel is missing, so the caller can assert
  // on the result. The dialog is looked up only after one frame has run on the press.
  game::UISettingsPanel* openSettings() {
    platform::SceneObject* gear = gm()->ui->sceneObject().findChild("SettingsButton");
    if (!gear) return nullptr;
    gear->getComponent<platform::Button>()->press();
    host->step();
    game::UIManager* dialog = gm()->settingsDialog.get();
    platform::SceneObject* box = dialog ? dialog->sceneObject().findChild("Dialog") : nullptr;
    return box ? box->getComponent<game::UISettingsPanel>() : nullptr;
  }
  bool gameplayUp() {
    return stepUntil([&] { return gm() && dynamic_cast<game::UIGameplay*>(gm()->ui.get()); }, 400);
  }
  // Null stands for a missing button as well as for one that is present but inactive, which lets a
  // test read null as "not shown".
  platform::Button* gameplayButton(const char* name) {
    platform::SceneObject* o = gm()->ui->sceneObject().findChild(name);
    return o && o->activeInHierarchy() ? o->getComponent<platform::Button>() : nullptr;
  }
  float volume() { return platform::AudioSystem::of(host->engine())->listenerVolume(); }
};

TEST_F(SettingsSession, SwitchedOffSoundAndVibrationStayOffAfterARestart) {
  launch();
  ASSERT_TRUE(startScreenUp());
  game::UISettingsPanel* panel = openSettings();
  ASSERT_NE(panel, nullptr) << "the start screen's button opens the settings";
  EXPECT_EQ(volume(), 1.0f);
  ASSERT_TRUE(game::Constants::hapticsEnabled);
  panel->soundButton->press();
  panel->hapticsButton->press();
  EXPECT_EQ(volume(), 0.0f) << "applied at once";
  EXPECT_FALSE(game::Constants::hapticsEnabled);
  EXPECT_FALSE(host->prefs().hasUnflushedChanges()) << "on disk at once";

  // Killed rather than quit: nothing is flushed on the way out.
  host.reset();
  // The flag is static and outlives the host. Setting it back to true means that a false after the
  // relaunch can only come from the stored setting.
  game::Constants::hapticsEnabled = true;
  launch();
  ASSERT_TRUE(startScreenUp());
  EXPECT_EQ(volume(), 0.0f);
  EXPECT_FALSE(game::Constants::hapticsEnabled);
  // The earlier panel went away with the old host, so it has to be fetched again.
  panel = openSettings();
  ASSERT_NE(panel, nullptr);
  panel->soundButton->press();
  EXPECT_EQ(volume(), 1.0f);
  // Restores the static flag for later tests in the same process.
  game::Constants::hapticsEnabled = true;
}

TEST_F(SettingsSession, GameplaySettingsSwitchSoundWithoutLeavingTheLevel) {
  launch();
  ASSERT_TRUE(startScreenUp());
  gm()->ui->handleStartLevel();
  ASSERT_TRUE(gameplayUp());
  const int level = gm()->levelIndex;
  platform::Button* gear = gameplayButton("SettingsButton");
  ASSERT_NE(gear, nullptr) << "the gameplay screen has a settings button";
  gear->press();
  host->step();
  // This panel hangs off TarnManager, not off the settingsDialog that openSettings reads.
  game::SettingView* view = game::TarnManager::instance->settingPanel.get();
  ASSERT_TRUE(view && view->sceneObject().activeInHierarchy()) << "the settings panel is up";
  view->_soundButton->press();
  EXPECT_EQ(volume(), 0.0f) << "applied at once";
  view->_closeButton->press();
  host->step();
  EXPECT_FALSE(view->sceneObject().activeInHierarchy());
  EXPECT_TRUE(dynamic_cast<game::UIGameplay*>(gm()->ui.get())) << "still playing";
  EXPECT_EQ(gm()->levelIndex, level);

  host.reset();
  launch();
  ASSERT_TRUE(startScreenUp());
  EXPECT_EQ(volume(), 0.0f) << "the switch survives a restart";
}

TEST_F(SettingsSession, GameplayStoreButtonShowsOnceTheStoreIsOpenToThePlayer) {
  launch();
  ASSERT_TRUE(startScreenUp());
  gm()->ui->handleStartLevel();
  ASSERT_TRUE(gameplayUp());
  host->step();
  EXPECT_EQ(gameplayButton("StoreButton"), nullptr) << "no store on the first levels";

  // Stores the threshold itself, so the boundary is what gets tested: at exactly this index the
  // button must already show.
  host->prefs().setInt(game::GameManager::LEVEL_INDEX_KEY, gm()->indexToStartShowingStoreButton);
  ASSERT_TRUE(host->prefs().flush());
  launch();
  ASSERT_TRUE(startScreenUp());
  gm()->ui->handleStartLevel();
  ASSERT_TRUE(gameplayUp());
  host->step();
  platform::Button* store = gameplayButton("StoreButton");
  ASSERT_NE(store, nullptr);
  store->press();
  EXPECT_TRUE(stepUntil([&] { return dynamic_cast<game::UIStore*>(gm()->ui.get()); }, 200))
      << "the button opens the store";
}

}  // namespace
