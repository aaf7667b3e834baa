#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Command line of the marionette binary.
struct Options {
  bool headless = false;
  bool offscreen = false;
  bool autoplay = false;
  // The bot also plays the extra packs through the store (alone, without --autoplay).
  bool autoplayPacks = false;
  bool offline = false;  // the device reports no internet connection
  long frames = -1;      // -1: run until quit
  std::string dataDir;
  std::string assetDir;
  std::string scene;
  std::string level;  // a level template to play instead of the saved level index
  unsigned seed = 0;
  bool seedGiven = false;
  std::string recordFile;
  std::string replayFile;
  int screenshotEvery = 0;
  std::string screenshotDir = "screenshots";
  std::vector<std::string> authorArgs;  // after "author"
  bool showHelp = false;
  // Advert, analytics and publisher lines on the console too.
  bool verbose = false;
  bool physicsDebug = false;
};

// Parses argv; on a bad command line returns nullopt and fills `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();

}  // namespace app
