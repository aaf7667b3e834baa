#pragma once
// Writes captured images to disk away from the frame: one short-lived thread per file, which also
// does the encoding, so the main thread only hands the pixels over. Writes to the same path are
// chained in the order they were asked for (the last one asked for is the file left on disk), so
// two recorders or two sizes with one file name never interleave their bytes.
// Without threads (a browser build without pthreads, or setThreaded(false)) the write is inline.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/ImageData.h"

namespace platform {
class Logger;
}

namespace game {

enum class ScreenshotFormat { RAW, JPG, PNG, PPM };

// "raw", "jpg", "png", "ppm".
std::string screenshotExtension(ScreenshotFormat format);

// The file's bytes. RAW: the pixels as captured (rows bottom-up); PPM: header, then rows top to
// bottom as the format requires; PNG keeps alpha, JPG and PPM drop it. `headerSize` receives the
// length of the header (PPM only).
std::vector<uint8_t> encodeScreenshot(const platform::ImageData& image, ScreenshotFormat format,
                                      size_t* headerSize = nullptr);

class ScreenshotWriters {
 public:
  // Shares the image (nobody may change it afterwards); logs "Wrote screenshot <path> of size
  // <bytes after the header>" when done.
  static void write(std::string path, std::shared_ptr<const platform::ImageData> image,
                    ScreenshotFormat format, platform::Logger* logger);
  // The same, with the image made on the writer's thread (copied out of a mapped read-back
  // buffer, for instance) rather than handed over.
  static void write(std::string path,
                    std::function<std::shared_ptr<const platform::ImageData>()> produce,
                    ScreenshotFormat format, platform::Logger* logger);
  // Blocks until every write asked for so far has finished (tests, shutdown).
  static void waitAll();
  static void setThreaded(bool threaded);
  static bool threaded();
};

}  // namespace game
