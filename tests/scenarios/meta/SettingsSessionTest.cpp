// The settings in the shipped game: opened from the start screen's button, switched, and still
// switched when the game starts again.

#include <filesystem>

#include "../GameSessionFixture.h"
#include "game/Constants.h"
#include "game/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "ui/SettingsPanels.h"
#include "ui/UIStart.h"

namespace {

namespace fs = std::filesystem;

class SettingsSession : public scenario::GameSessionTest {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) / "settings_session_data";
    fs::remove_all(dataDir);
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  bool startScreenUp() {
    return stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 400);
  }
  game::UISettingsPanel* openSettings() {
    platform::SceneObject* gear = gm()->ui->sceneObject().findChild("SettingsButton");
    if (!gear) return nullptr;
    gear->getComponent<platform::Button>()->press();
    host->step();
    game::UIManager* dialog = gm()->settingsDialog.get();
    platform::SceneObject* box = dialog ? dialog->sceneObject().findChild("Dialog") : nullptr;
    return box ? box->getComponent<game::UISettingsPanel>() : nullptr;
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
  game::Constants::hapticsEnabled = true;
  launch();
  ASSERT_TRUE(startScreenUp());
  EXPECT_EQ(volume(), 0.0f);
  EXPECT_FALSE(game::Constants::hapticsEnabled);
  panel = openSettings();
  ASSERT_NE(panel, nullptr);
  panel->soundButton->press();
  EXPECT_EQ(volume(), 1.0f);
  game::Constants::hapticsEnabled = true;
}

}  // namespace
