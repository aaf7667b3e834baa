#pragma once
// The shipped game rendered offscreen at a phone's proportions, on a data folder of the test's
// own, with the screen compared against the reference pictures in tests/fixtures/screens/.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "game/GameManager.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/RenderSystem.h"

namespace scenario {

class GoldenScreenTest : public ::testing::Test {
 protected:
  // Set by a fixture's constructor: the surface the screens are drawn on, the prefix of the data
  // folder and how many pixels a picture may differ by (edges of text and fades).
  int surfaceWidth = 270, surfaceHeight = 480;
  std::string dataPrefix = "golden_data_";
  int allowedBadPixels = 60;

  void SetUp() override {
    dataDir = std::filesystem::path(MARIONETTE_TEST_OUTPUT_DIR) /
              (dataPrefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app::HostConfig c;
    c.assetDir = MARIONETTE_SOURCE_DIR "/assets";
    c.dataDir = dataDir.string();
    c.consoleLog = false;
    c.mode = app::HostMode::Offscreen;
    c.surfaceWidth = surfaceWidth;
    c.surfaceHeight = surfaceHeight;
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
        MARIONETTE_TEST_OUTPUT_DIR, name,
        {.channelTolerance = 16, .allowedBadPixels = allowedBadPixels});
    EXPECT_TRUE(r.matches) << name << ": " << r.message;
  }
  game::GameManager* gm() const { return game::GameManager::Instance; }

  std::filesystem::path dataDir;
  std::unique_ptr<app::GameHost> host;
};

}  // namespace scenario
