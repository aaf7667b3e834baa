/*
 * Checks that images survive saving and loading with rows, channels and size intact, and that
 * image comparison forgives rounding but not one changed pixel. A computed gradient is the input
 * almost throughout, so a flipped row or a lost channel shows up as a wrong value. Files go to the
 * test output directory, where later runs overwrite them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/ImageData.h"

namespace platform {
namespace {

// Red rises from left to right and green from bottom to top, so a flip on either axis changes the
// data. Alpha alternates between 255 and 128 so that losing it shows.
ImageData gradient(int w, int h) {
  ImageData image(w, h, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.at(x, y);
      // The max keeps a one-pixel-wide image from dividing by zero. For width 7, x = 3 gives 3 *
      // 255 / 6 = 127.
      p[0] = uint8_t(x * 255 / std::max(w - 1, 1));
      p[1] = uint8_t(y * 255 / std::max(h - 1, 1));
      p[2] = 40;
      p[3] = uint8_t(x % 2 ? 128 : 255);
    }
  return image;
}

std::string tempPath(const std::string& name) {
  std::filesystem::create_directories(test::outputDir());
  return test::outputDir() + "/" + name;
}

TEST(ImageData, PngKeepsAlphaAndBottomUpRows) {
  ImageData image = gradient(7, 5);
  std::string path = tempPath("roundtrip.png");
  ASSERT_TRUE(savePng(image, path));
  auto back = loadImage(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels, 4);
  EXPECT_EQ(back->pixels, image.pixels);  // lossless, same row order, alpha kept
}

TEST(ImageData, JpgAndPpmDropAlpha) {
  ImageData image = gradient(16, 8);
  std::string jpg = tempPath("drop.jpg"), ppm = tempPath("drop.ppm");
  ASSERT_TRUE(saveImage(image, jpg));
  ASSERT_TRUE(saveImage(image, ppm));
  auto back = loadImage(jpg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels, 3);
  // Bottom-left pixel stays dark red-free, top-right is red+green: rows not flipped.
  EXPECT_LT(back->pixel(0, 0).x, 0.2f);
  EXPECT_GT(back->pixel(15, 7).y, 0.8f);

  std::ifstream in(ppm, std::ios::binary);
  // The header is exactly 12 bytes: 3 for the type, 5 for the size and 4 for the maximum value.
  // The pixels follow as 16 * 8 * 3 = 384 bytes, so the file must be 396 bytes long.
  std::string header(12, '\0');
  in.read(header.data(), 12);
  EXPECT_EQ(header, "P6\n16 8\n255\n");
  in.seekg(0, std::ios::end);
  EXPECT_EQ(size_t(in.tellg()), 12u + 16 * 8 * 3);
}

TEST(ImageData, MalformedInputIsRefusedNotCrashed) {
  // Starts with the first four bytes of a PNG signature and then breaks off into other values.
  const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  EXPECT_FALSE(decodeImage(junk, sizeof junk));
  EXPECT_FALSE(decodeImage(nullptr, 0));
  EXPECT_FALSE(loadImage("/nonexistent/file.png"));
  EXPECT_FALSE(savePng(ImageData(), tempPath("empty.png")));
  EXPECT_FALSE(savePng(gradient(2, 2), "/nonexistent-dir/x.png"));
}

TEST(ImageCompare, ToleranceAcceptsRoundingButOnePixelChangeIsCaught) {
  ImageData expected = gradient(32, 32);
  ImageData rounding = expected;
  // Capped at 255, because wrapping round would turn a small change into a huge one.
  for (uint8_t& b : rounding.pixels) b = uint8_t(std::min(255, b + 2));
  EXPECT_TRUE(compareImages(expected, rounding).matches);

  ImageData onePixel = expected;
  // Flipping bit 6 moves the value by exactly 64, up or down, whatever it was.
  onePixel.at(13, 21)[1] ^= 0x40;
  auto r = compareImages(expected, onePixel);
  EXPECT_FALSE(r.matches);
  EXPECT_EQ(r.badPixels, 1);
  EXPECT_EQ(r.maxDifference, 64);

  EXPECT_FALSE(compareImages(expected, gradient(32, 31)).matches);
}

TEST(ImageCompare, GoldenFailureWritesActualAndDifference) {
  ImageData golden = gradient(8, 8);
  std::string goldenPath = tempPath("golden-source.png");
  ASSERT_TRUE(savePng(golden, goldenPath));
  ImageData changed = golden;
  // Red here is 3 * 255 / 7 = 109, so adding 100 gives 209 and does not wrap.
  changed.at(3, 3)[0] = uint8_t(changed.at(3, 3)[0] + 100);
  auto r = compareWithGolden(changed, goldenPath, test::outputDir(), "changed");
  ASSERT_FALSE(r.matches) << r.message;
  auto actual = loadImage(r.actualPath);
  auto diff = loadImage(r.diffPath);
  ASSERT_TRUE(actual && diff);
  EXPECT_EQ(actual->pixels, changed.pixels);
  // The changed pixel is marked pure red in the difference image; its neighbour must not be.
  EXPECT_EQ(diff->pixel(3, 3), glm::vec4(1, 0, 0, 1));
  EXPECT_NE(diff->pixel(4, 3), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(compareWithGolden(golden, goldenPath, test::outputDir(), "same").matches);
}

}  // namespace
}  // namespace platform
