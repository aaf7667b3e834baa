// What a player sees, rendered offscreen at a quarter of the reference size: the start screen,
// a gameplay frame with its markers, and the completion screen of level 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameHost.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/UIComplete.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderSystem.h"
#include "ui/UIGameplay.h"
#include "ui/UIStart.h"

namespace fs = std::filesystem;

namespace {

class ScreenGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::path(MARIONETTE_TEST_OUTPUT_DIR) /
              ("screen_golden_data_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir);
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Offscreen;
    c.surfaceWidth = 270;
    c.surfaceHeight = 480;
    c.presentFrames = false;  // the finished frame is read back after step()
    try {
      host = std::make_unique<app::GameHost>(c);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no offscreen GL context: " << e.what();
    }
  }
  template <class F>
  bool stepUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      bot->beforeFrame();
      host->step();
    }
    return condition();
  }
  void settle(int frames) {
    for (int i = 0; i < frames; ++i) host->step();
  }
  void expectGolden(const char* name) {
    const platform::ImageData shot = host->render()->readScreen(4);
    const auto r = platform::compareWithGolden(
        shot, std::string(MARIONETTE_SOURCE_DIR) + "/tests/fixtures/screens/" + name + ".png",
        MARIONETTE_TEST_OUTPUT_DIR, name, {.channelTolerance = 16, .allowedBadPixels = 60});
    EXPECT_TRUE(r.matches) << name << ": " << r.message;
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }

  fs::path dataDir;
  std::unique_ptr<app::GameHost> host;
  std::unique_ptr<game::AutoplayBot> bot;
};

TEST_F(ScreenGolden, StartScreenGameplayWithMarkersAndCompletion) {
  ASSERT_TRUE(host->engine().loadScene("Loader"));
  bot = std::make_unique<game::AutoplayBot>(host->engine());
  bot->levelsToPlay = 1;
  // Start screen, once its fade-in is over (the bot presses start only when asked to play).
  for (int i = 0; i < 400 && !(gm() && dynamic_cast<game::UIStart*>(gm()->ui.get())); ++i)
    host->step();
  ASSERT_TRUE(gm() && dynamic_cast<game::UIStart*>(gm()->ui.get())) << "no start screen";
  // The loading bar covers the start screen until it has filled and faded.
  for (int i = 0; i < 300 && !gm()->isLoadingFished; ++i) host->step();
  ASSERT_TRUE(gm()->isLoadingFished);
  settle(40);
  expectGolden("start_screen");

  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<game::UIGameplay*>(gm()->ui.get()); }, 300))
      << "no gameplay screen";
  settle(40);
  expectGolden("gameplay_markers");

  ASSERT_TRUE(stepUntil([&] { return dynamic_cast<game::UIComplete*>(gm()->ui.get()); }, 2000))
      << "no completion screen";
  settle(90);
  expectGolden("completion_screen");
}

}  // namespace
