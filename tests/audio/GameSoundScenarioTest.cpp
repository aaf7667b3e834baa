// A player's level with the real sound table: music from the start, the drag rustle, the success
// fanfare and haptic, coins on the completion screen; then both switches off across a restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "app/GameHost.h"
#include "audio/AudioManager.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/UIComplete.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "ui/UIStart.h"

namespace fs = std::filesystem;

namespace {

// Each test drives a whole GameHost on the real assets, with a data directory named after the
// test. launch() can be called again inside one test: the new host reads the settings the last one
// stored, while other tests never see them.
class GameSound : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_BINARY_DIR) /
              ("game_sound_data_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Cleared before the test, so that settings left by an earlier run can't switch sound or
    // haptics off at the first launch.
    fs::remove_all(dataDir);
  }
  void TearDown() override {
    // The log has to be printed before the reset below, because the logger belongs to the host's
    // engine.
    if (HasFailure() && host) {
      for (const auto& e : host->engine().logger().history())
        std::cerr << "  log: " << e.message << "\n";
    }
    host.reset();
  }
  // The old host is destroyed before the new one is built on the same data directory, as in a real
  // restart. A failed ASSERT here leaves only this helper, not the test that called it.
  void launch() {
    host.reset();
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    host = std::make_unique<app::GameHost>(c);
    // Switched on before the scene loads, so the test's later search of the log covers loading
    // too.
    host->engine().logger().setKeepHistory(true);
    ASSERT_TRUE(host->engine().loadScene("Loader"));
    ASSERT_TRUE(
        stepUntil([&] { return gm() && dynamic_cast<game::UIStart*>(gm()->ui.get()); }, 300));
  }
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    // The condition is tested before each step and once more after the last, so a limit of 300
    // means at most 300 steps and 301 tests.
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      host->step();
    }
    return condition();
  }
  // Plays level 1 and stays on its completion screen for two seconds.
  void playLevelOne() {
    game::AutoplayBot bot(host->engine());
    bot.levelsToPlay = 1;
    // The condition does work as well: the bot acts in beforeFrame(), which puts its input ahead
    // of the step that reads it.
    ASSERT_TRUE(stepUntil(
        [&] {
          bot.beforeFrame();
          return bot.done();
        },
        2000));
    ASSERT_TRUE(dynamic_cast<game::UIComplete*>(gm()->ui.get()));
    for (int i = 0; i < 120; ++i) host->step();
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }
  game::AudioManager* audio() const { return game::AudioManager::Instance; }
  // Asks whether the sound has a source, not whether it is playing, so that a short effect can
  // still count after it has ended.
  bool played(const std::string& name) const {
    game::SoundModel* s = audio()->getSound(name);
    return s && s->source.get();
  }
  platform::RecordingHapticsBackend& haptics() {
    // A cast to a reference throws std::bad_cast if the host uses another backend, so the test
    // fails instead of counting nothing.
    return dynamic_cast<platform::RecordingHapticsBackend&>(
        platform::Haptics::of(host->engine())->backend());
  }
  size_t hapticCount() { return haptics().events.size(); }

  fs::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

}  // namespace

TEST_F(GameSound, ALevelSoundsAndVibratesAndTheSwitchesSurviveARestart) {
  launch();
  ASSERT_NE(audio(), nullptr);
  EXPECT_TRUE(audio()->getSound("BGM")->source->isPlaying());
  EXPECT_FLOAT_EQ(platform::AudioSystem::of(host->engine())->listenerVolume(), 1.0f);
  playLevelOne();
  EXPECT_TRUE(played("Drag"));
  EXPECT_TRUE(played("LevelComplete2"));  // level index 1
  EXPECT_TRUE(played("SuddenReward"));
  EXPECT_TRUE(played("applyingMore"));
  bool success = false;
  for (const auto& e : haptics().events)
    success = success || e.type == platform::HapticType::Success;
  EXPECT_TRUE(success);
  // The success event accounts for one, so a count above one needs at least one more pulse.
  EXPECT_GT(hapticCount(), 1u);  // drag pulses as well
  EXPECT_TRUE(audio()->getSound("BGM")->source->isPlaying());
  for (const auto& e : host->engine().logger().history()) {
    EXPECT_EQ(e.message.find("does not exist"), std::string::npos) << e.message;
  }

  // The player switches both off (the settings panel stores these keys) and comes back.
  host->prefs().setInt(game::AudioManager::IS_MUSIC_ACTIVE_KEY, 0);
  host->prefs().setInt("IsVibrations", 0);
  // Writes the two settings out before launch() destroys this host; the next one learns of them
  // only through the data directory.
  host->flush();
  launch();
  // The music switch acts on the listener, so volume 0 silences every source at once, effects
  // included.
  EXPECT_FLOAT_EQ(platform::AudioSystem::of(host->engine())->listenerVolume(), 0.0f);
  EXPECT_FALSE(platform::Haptics::of(host->engine())->enabled());
  playLevelOne();
  // The same level gave at least two events before the restart, so zero here comes from the stored
  // switch.
  EXPECT_EQ(hapticCount(), 0u);
  // Checked again because starting sounds during the level must not turn the listener back up.
  EXPECT_FLOAT_EQ(platform::AudioSystem::of(host->engine())->listenerVolume(), 0.0f);
}
