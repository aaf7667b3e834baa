// Captures on the software GL renderer, where a kept target is read back on later frames: what
// lands on disk must be what the read on the frame writes, for every size down to a single pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "authoring/TestScene.h"
#include "components/ScreenshotRecorder.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

using game::ScreenshotFormat;
using game::ScreenshotRecorder;
using game::ScreenshotWriters;

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The software GL driver keeps small allocations for its fences and mapped buffers that it never
// frees; it is built without frame pointers, so the leak checker cannot tell them from ours. The
// main thread's allocations during these tests are left out of its count.
struct DriverAllocationsIgnored {
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocationsIgnored() { __lsan_disable(); }
  ~DriverAllocationsIgnored() { __lsan_enable(); }
#endif
};

class ScreenshotReadbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ignoreDriver = std::make_unique<DriverAllocationsIgnored>();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    window = platform::Window::create(
        {.mode = platform::WindowMode::Offscreen, .width = 64, .height = 64}, &why);
    if (!window) GTEST_SKIP() << "no offscreen GL context: " << why;
    root = fs::temp_directory_path() /
           ("readback_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    engine = std::make_unique<platform::Engine>(platform::EngineConfig{.consoleLog = false});
    render = std::make_unique<platform::RenderSystem>(*engine, window->device());
    engine->addSystem(render.get());
    platform::buildLitTestScene(*engine);
  }
  void TearDown() override {
    ScreenshotWriters::waitAll();
    // The render system leaves the engine's services as it goes, so it goes first, as in the game.
    if (engine && render) engine->removeSystem(render.get());
    render.reset();
    engine.reset();
    window.reset();
    fs::remove_all(root);
    ignoreDriver.reset();
  }

  ScreenshotRecorder* recorder(const std::string& name, bool readLater) {
    auto* r = engine->createObject(name)->addComponent<ScreenshotRecorder>();
    r->folder = (root / name).generic_string();
    r->useKeyboardShortcuts = false;
    // Without kept targets every read happens on the capture's frame.
    r->optimizeForManyScreenshots = readLater;
    return r;
  }

  // Frames until the recorder has handed every capture to the writers; -1 if it never does.
  static int framesToCollect(ScreenshotRecorder* r) {
    // Generous: a loaded machine may take a while to copy the pixels out on the writer thread.
    for (int frame = 1; frame <= 300; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the rest of a frame
      r->collectReadyCaptures();
      if (r->pendingCaptures() == 0) return frame;
    }
    return -1;
  }

  std::unique_ptr<DriverAllocationsIgnored> ignoreDriver;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<platform::RenderSystem> render;
  fs::path root;
};

TEST_F(ScreenshotReadbackTest, LaterReadsWriteTheSameFilesAsReadsOnTheFrame) {
  struct Case {
    ScreenshotFormat format;
    bool transparent;
    const char* ext;
  };
  for (const Case& c :
       {Case{ScreenshotFormat::PPM, false, "ppm"}, Case{ScreenshotFormat::PNG, true, "png"},
        Case{ScreenshotFormat::RAW, false, "raw"}}) {
    SCOPED_TRACE(c.ext);
    ScreenshotRecorder* now = recorder(std::string("now_") + c.ext, false);
    ScreenshotRecorder* later = recorder(std::string("later_") + c.ext, true);
    for (ScreenshotRecorder* r : {now, later}) {
      r->format = c.format;
      r->transparentBackground = c.transparent;
      // From a single pixel to more rows than one frame reads.
      r->captureWidths = {1, 4, 37, 640};
      r->captureHeights = {1, 2, 53, 1136};
    }
    now->CaptureScreenshot();
    later->CaptureScreenshot();
    EXPECT_EQ(now->pendingCaptures(), 0u);
    ASSERT_EQ(later->pendingCaptures(), 4u) << "the kept targets are read on later frames";
    EXPECT_GT(framesToCollect(later), 0);
    ScreenshotWriters::waitAll();
    // Every size takes the next number.
    for (const char* name :
         {"screen_1x1_0", "screen_4x2_1", "screen_37x53_2", "screen_640x1136_3"}) {
      const std::string file = std::string(name) + "." + c.ext;
      const std::string expected = readAll(fs::path(now->folder) / file);
      ASSERT_FALSE(expected.empty()) << file;
      EXPECT_TRUE(expected == readAll(fs::path(later->folder) / file)) << file;
    }
  }
}

TEST_F(ScreenshotReadbackTest, CapturesInARowKeepTheirNumbersAndPixels) {
  ScreenshotRecorder* r = recorder("row", true);
  r->captureWidths = {4, 8};
  r->captureHeights = {2, 8};
  r->CaptureScreenshot();
  // A second capture draws into the same targets: the first one's pixels are collected first.
  r->CaptureScreenshot();
  EXPECT_GT(framesToCollect(r), 0);
  ScreenshotWriters::waitAll();
  for (auto [first, second] : {std::pair{"screen_4x2_0.ppm", "screen_4x2_2.ppm"},
                               std::pair{"screen_8x8_1.ppm", "screen_8x8_3.ppm"}}) {
    const std::string pixels = readAll(root / "row" / first);
    ASSERT_FALSE(pixels.empty()) << first;
    EXPECT_EQ(pixels, readAll(root / "row" / second)) << second;
  }
}

TEST_F(ScreenshotReadbackTest, ARecorderLeavingWithReadsUnderWayStillWritesThem) {
  ScreenshotRecorder* r = recorder("leaving", true);
  r->captureWidths = {4};
  r->captureHeights = {2};
  r->CaptureScreenshot();
  ASSERT_EQ(r->pendingCaptures(), 1u);
  engine->resetActiveScene("Empty");
  ScreenshotWriters::waitAll();
  EXPECT_EQ(readAll(root / "leaving" / "screen_4x2_0.ppm").size(),
            std::string("P6\n4 2\n255\n").size() + 4u * 2u * 3u);
}

}  // namespace
