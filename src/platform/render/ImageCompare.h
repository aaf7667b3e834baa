#pragma once
// Golden-image comparison with a tolerance: software renderers round slightly differently, so a
// channel may drift by a few steps, but any pixel beyond the tolerance counts.

#include <string>

#include "platform/render/ImageData.h"

namespace platform {

struct ImageCompareOptions {
  int channelTolerance = 6;  // largest accepted per-channel difference (0..255)
  int allowedBadPixels = 0;  // pixels allowed beyond the tolerance
};

struct ImageCompareResult {
  bool matches = false;
  int badPixels = 0;
  int maxDifference = 0;
  std::string message;
  std::string actualPath;  // written on failure
  std::string diffPath;    // written on failure
};

ImageCompareResult compareImages(const ImageData& expected, const ImageData& actual,
                                 const ImageCompareOptions& options = {});

// Red where pixels exceed the tolerance, a dim grey copy of the expected image elsewhere.
ImageData differenceImage(const ImageData& expected, const ImageData& actual, int channelTolerance);

// Compares `actual` with the PNG at goldenPath. On failure writes <outputDir>/<name>.actual.png and
// <name>.diff.png. With the environment variable MARIONETTE_UPDATE_GOLDEN=1, a missing or different
// golden is (re)written instead and the comparison passes.
ImageCompareResult compareWithGolden(const ImageData& actual, const std::string& goldenPath,
                                     const std::string& outputDir, const std::string& name,
                                     const ImageCompareOptions& options = {});

}  // namespace platform
