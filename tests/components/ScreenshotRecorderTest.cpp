/*
 * Checks the files ScreenshotRecorder writes, their numbering and the bytes of each format,
 * rendering through a null device. A capture goes through the paired widths and heights and hands
 * each image to ScreenshotWriters, which may still be writing when the call returns. Tests
 * therefore call waitAll() before they look at the folder, unless they switched threading off. The
 * last two tests need no fixture: one encodes an image directly, the other checks that a level
 * generator refuses to run outside play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/PoseLevelGenerator.h"
#include "components/ScreenshotRecorder.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSystem.h"

using namespace platform;
using game::ScreenshotFormat;
using game::ScreenshotRecorder;
using game::ScreenshotWriters;

namespace fs = std::filesystem;

namespace {

// Binary mode keeps pixel bytes from being altered as line endings. A missing file reads as empty,
// so a comparison fails instead of throwing.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenshotRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("shots_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run would shift the results, since numbering continues from the
    // files already in the folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
    SceneObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    // Nothing else is in the scene, so this clear colour is what the pixel checks find.
    cam->addComponent<Camera>()->backgroundColor = Color(1, 0, 0, 1);
    recorder = engine.createObject("Recorder")->addComponent<ScreenshotRecorder>();
    recorder->folder = dir.generic_string();
    recorder->useKeyboardShortcuts = false;
  }
  void TearDown() override {
    // The writers have to finish before the folder is removed, or a late one could still be
    // writing into it.
    ScreenshotWriters::waitAll();
    // The threading switch is shared by the whole process, so a test that turned it off must not
    // affect the next one.
    ScreenshotWriters::setThreaded(true);
    fs::remove_all(dir);
  }

  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory order is unspecified. The sort is by text, which puts screen_12x20 before
    // screen_8x16.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared first so that it is destroyed last: the render system refers to both the engine and
  // the device.
  Engine engine;
  NullRenderDevice device{{64, 64}};
  RenderSystem render{engine, device};
  ScreenshotRecorder* recorder = nullptr;
  fs::path dir;
};

TEST_F(ScreenshotRecorderTest, EverySizeGetsTheNextNumberAndAPpmHeader) {
  recorder->captureWidths = {8, 12};
  recorder->captureHeights = {16, 20};
  recorder->CaptureScreenshot();
  ScreenshotWriters::waitAll();
  EXPECT_EQ(files(), (std::vector<std::string>{"screen_12x20_1.ppm", "screen_8x16_0.ppm"}));
  const std::string ppm = readAll(dir / "screen_8x16_0.ppm");
  const std::string header = "P6\n8 16\n255\n";
  ASSERT_EQ(ppm.substr(0, header.size()), header);
  // Three bytes per pixel without alpha: 8 * 16 * 3 = 384 after the header.
  ASSERT_EQ(ppm.size(), header.size() + 8 * 16 * 3);
  // The main camera clears to red.
  EXPECT_EQ(uint8_t(ppm[header.size()]), 255);
  EXPECT_EQ(uint8_t(ppm[header.size() + 1]), 0);
  EXPECT_TRUE(engine.logger().contains("Capturing screenshots: " + recorder->folder +
                                       " Filename: " + recorder->folder + "/screen_8x16_0.ppm"));
  // The logged size counts the pixel bytes only, 384 here, not the header.
  EXPECT_TRUE(engine.logger().contains("Wrote screenshot " + recorder->folder +
                                       "/screen_8x16_0.ppm of size " + std::to_string(8 * 16 * 3)));
}

TEST_F(ScreenshotRecorderTest, NumberingContinuesAfterTheHighestNumberOfAnySize) {
  for (const char* name : {"screen_8x16_0.ppm", "screen_8x16_1.ppm", "screen_12x20_6.ppm",
                           "screen_8x16_3.png", "notes.txt"})
    std::ofstream(dir / name) << "old";
  recorder->captureWidths = {8};
  recorder->captureHeights = {16};
  recorder->CaptureScreenshot();
  recorder->CaptureScreenshot();
  ScreenshotWriters::waitAll();
  // The highest number, 6, belongs to another size, yet it counts: the two captures take 7 and 8
  // and leave the old files alone.
  EXPECT_TRUE(fs::exists(dir / "screen_8x16_7.ppm"));
  EXPECT_TRUE(fs::exists(dir / "screen_8x16_8.ppm"));
  EXPECT_EQ(readAll(dir / "screen_8x16_1.ppm"), "old");
}

TEST_F(ScreenshotRecorderTest, OneFileNameForEverySizeLeavesTheLastSizeAskedFor) {
  // Big images for the early sizes make an unordered writer finish last.
  recorder->overrideFileName = "shot.ppm";
  recorder->captureWidths = {400, 300, 200, 3};
  recorder->captureHeights = {400, 300, 200, 2};
  // Five rounds of four sizes queue 20 writes to one path. They must land in the order asked for,
  // so the final file is the 3x2 image.
  for (int round = 0; round < 5; ++round) recorder->CaptureScreenshot();
  ScreenshotWriters::waitAll();
  EXPECT_EQ(readAll(dir / "shot.ppm").substr(0, 11), "P6\n3 2\n255\n");
  EXPECT_EQ(recorder->counter, 20);  // the counter still advances
}

TEST_F(ScreenshotRecorderTest, MissingHeightStopsTheLoopAfterTheImagesBeforeIt) {
  ScreenshotWriters::setThreaded(false);
  recorder->format = ScreenshotFormat::RAW;
  // Widths and heights pair up by index. Only 4 has a partner, so the loop ends at 5 with an error
  // and 6 is never tried.
  recorder->captureWidths = {4, 5, 6};
  recorder->captureHeights = {2};
  recorder->CaptureScreenshot();
  // Written inline: there is nothing to wait for.
  EXPECT_EQ(files(), (std::vector<std::string>{"screen_4x2_0.raw"}));
  // RAW has no header, so the file is exactly 24 bytes.
  EXPECT_EQ(fs::file_size(dir / "screen_4x2_0.raw"), 4u * 2u * 3u);
  bool error = false;
  for (const auto& e : engine.logger().history()) error |= e.type == LogType::Error;
  EXPECT_TRUE(error);
}

TEST_F(ScreenshotRecorderTest, TransparentCaptureClearsToTransparentAndKeepsAlphaInPng) {
  recorder->format = ScreenshotFormat::PNG;
  recorder->transparentBackground = true;
  recorder->captureWidths = {4};
  recorder->captureHeights = {4};
  recorder->CaptureScreenshot();
  ScreenshotWriters::waitAll();
  auto image = loadImage((dir / "screen_4x4_0.png").string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->channels, 4);
  // The camera's own background is opaque red, so zero alpha shows that the capture replaced the
  // clear colour.
  EXPECT_EQ(image->at(0, 0)[3], 0);
}

TEST(ScreenshotEncoding, PpmRowsRunTopToBottomWhileRawKeepsCaptureOrder) {
  ImageData image(2, 2, 4);
  image.setPixel(0, 0, {1, 0, 0, 1});  // bottom row red
  image.setPixel(1, 0, {1, 0, 0, 1});
  image.setPixel(0, 1, {0, 0, 1, 1});  // top row blue
  image.setPixel(1, 1, {0, 0, 1, 1});
  size_t header = 0;
  const auto ppm = game::encodeScreenshot(image, ScreenshotFormat::PPM, &header);
  ASSERT_EQ(header, std::string("P6\n2 2\n255\n").size());
  ASSERT_EQ(ppm.size(), header + 12);
  // Offset 2 is the blue byte of the first pixel. A row takes 2 * 3 = 6 bytes, so offset 6 starts
  // the second row with its red byte.
  EXPECT_EQ(ppm[header + 2], 255);      // first pixel written is blue: the top row
  EXPECT_EQ(ppm[header + 6 + 0], 255);  // second row red
  const auto raw = game::encodeScreenshot(image, ScreenshotFormat::RAW);
  // RAW keeps the image's four channels, 2 * 2 * 4 = 16 bytes, where PPM drops alpha and needs 12.
  EXPECT_EQ(raw.size(), 16u);
  EXPECT_EQ(raw[0], 255);  // bottom row first, as captured
}

TEST(PoseLevelGenerator, GeneratingOutsidePlayIsRefused) {
  Engine engine;
  // Owned here rather than by a scene, and declared after the engine so that it is destroyed
  // before it.
  auto proto = std::make_unique<SceneObject>(engine, "Proto");
  // An object made outside any scene is a prototype: never active.
  auto* gen = proto->addComponent<game::PoseLevelGenerator>();
  gen->generate();
  EXPECT_TRUE(engine.logger().contains("You can only generate pose level while in Play mode."));
}

}  // namespace
