/*
 * Compares two images channel by channel as RGBA and checks a rendered image against a golden file
 * on disk. compareWithGolden loads the golden and hands it to compareImages; on a mismatch it
 * either rewrites the golden or saves the actual image next to a picture from differenceImage.
 * Both pixel loops measure a pixel by its worst channel, so for images of equal size the red
 * pixels are the ones counted as bad.
 */
#include "platform/render/ImageCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace platform {

ImageCompareResult compareImages(const ImageData& expected, const ImageData& actual,
                                 const ImageCompareOptions& options) {
  ImageCompareResult r;
  if (expected.width != actual.width || expected.height != actual.height) {
    r.message = "size differs: expected " + std::to_string(expected.width) + "x" +
                std::to_string(expected.height) + ", got " + std::to_string(actual.width) + "x" +
                std::to_string(actual.height);
    // A size mismatch fails whatever allowedBadPixels says, since matches stays false. The count
    // is the larger area: 4x4 against 2x10 gives 20.
    r.badPixels = std::max(expected.width * expected.height, actual.width * actual.height);
    return r;
  }
  ImageData e = expected.withChannels(4), a = actual.withChannels(4);
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x) {
      const uint8_t* pe = e.at(x, y);
      const uint8_t* pa = a.at(x, y);
      int worst = 0;
      // One channel is enough to spoil a pixel: (10, 20, 30, 255) against (12, 20, 23, 255) gives
      // 7, which is bad at tolerance 6, while a difference of exactly 6 passes.
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pe[c]) - int(pa[c])));
      r.maxDifference = std::max(r.maxDifference, worst);
      if (worst > options.channelTolerance) ++r.badPixels;
    }
  r.matches = r.badPixels <= options.allowedBadPixels;
  r.message = std::to_string(r.badPixels) + " pixels beyond tolerance " +
              std::to_string(options.channelTolerance) + " (largest difference " +
              std::to_string(r.maxDifference) + ")";
  return r;
}

ImageData differenceImage(const ImageData& expected, const ImageData& actual,
                          int channelTolerance) {
  ImageData out(actual.width, actual.height, 4);
  bool sameSize = expected.width == actual.width && expected.height == actual.height;
  ImageData e = expected.withChannels(4), a = actual.withChannels(4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint8_t* d = out.at(x, y);
      const uint8_t* pa = a.at(x, y);
      // Without a counterpart pixel the difference stays at 255, so images of different sizes come
      // out all red for any tolerance below 255.
      int worst = 255;
      if (sameSize) {
        const uint8_t* pe = e.at(x, y);
        worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pe[c]) - int(pa[c])));
      }
      if (worst > channelTolerance) {
        d[0] = 255, d[1] = 0, d[2] = 0, d[3] = 255;
      } else {
        // A quarter of the mean brightness: white gives 765 / 12 = 63, dark enough for the red to
        // stand out.
        uint8_t g = uint8_t((pa[0] + pa[1] + pa[2]) / 12);
        d[0] = d[1] = d[2] = g, d[3] = 255;
      }
    }
  return out;
}

ImageCompareResult compareWithGolden(const ImageData& actual, const std::string& goldenPath,
                                     const std::string& outputDir, const std::string& name,
                                     const ImageCompareOptions& options) {
  const char* update = std::getenv("MARIONETTE_UPDATE_GOLDEN");
  bool updating = update && std::string(update) == "1";
  auto golden = loadImage(goldenPath, 4);
  ImageCompareResult r;
  if (golden) {
    r = compareImages(*golden, actual, options);
  } else {
    r.message = "golden image missing: " + goldenPath;
  }
  // A golden that matches within tolerance is left alone, even in update mode.
  if (r.matches) return r;
  if (updating) {
    // A failure to create the folder is not checked here; it shows up as savePng returning false.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ec);
    r.matches = savePng(actual, goldenPath);
    r.message = r.matches ? "golden image written: " + goldenPath : "cannot write " + goldenPath;
    return r;
  }
  std::error_code ec;
  std::filesystem::create_directories(outputDir, ec);
  r.actualPath = (std::filesystem::path(outputDir) / (name + ".actual.png")).string();
  r.diffPath = (std::filesystem::path(outputDir) / (name + ".diff.png")).string();
  savePng(actual, r.actualPath);
  // With no golden, the image is compared with itself at tolerance 255, which yields a plain dim
  // copy without red.
  savePng(golden ? differenceImage(*golden, actual, options.channelTolerance)
                 : differenceImage(actual, actual, 255),
          r.diffPath);
  r.message += "; wrote " + r.actualPath + " and " + r.diffPath;
  return r;
}

}  // namespace platform
