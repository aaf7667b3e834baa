#include "autoplay/Autoplay.h"

#include <cstdio>
#include <filesystem>

#include "autoplay/AutoplayBot.h"
#include "platform/core/Engine.h"

namespace game {

int runAutoplay(platform::Engine& engine, const std::function<void()>& stepFrame,
                const AutoplayOptions& options) {
  AutoplayBot bot(engine, options.maxFramesPerLevel);
  int unsolved = 0;
  bool screenshotFailed = false;
  bot.onResult = [&](const AutoplayBot::Result& r) {
    // A pack level is named by its pack: its main index is the level it was reached from.
    const std::string name = r.packName.empty()
                                 ? "level " + std::to_string(r.levelIndex)
                                 : r.packName + " level " + std::to_string(r.packIndex);
    if (r.solved) {
      std::printf("%s solved in %ld frames\n", name.c_str(), r.frames);
    } else {
      std::printf("%s not solved: %s\n", name.c_str(), r.reason.c_str());
      ++unsolved;
    }
    if (r.solved && options.saveScreenshot && !options.screenshotDir.empty() && !screenshotFailed) {
      std::error_code ec;
      std::filesystem::create_directories(options.screenshotDir, ec);
      const std::string file =
          options.screenshotDir + "/level" + std::to_string(r.levelIndex) + ".png";
      if (options.saveScreenshot(file)) {
        std::printf("screenshot of level %d: %s\n", r.levelIndex, file.c_str());
      } else {
        // Said once; the run goes on but cannot pass without the pictures it was asked for.
        std::fprintf(stderr, "cannot write screenshot %s%s\n", file.c_str(),
                     ec ? (" (" + ec.message() + ")").c_str() : "");
        screenshotFailed = true;
      }
    }
    std::fflush(stdout);
  };
  long frame = 0;
  for (; frame < options.maxFrames && !bot.done() && !engine.quitRequested(); ++frame) {
    bot.beforeFrame();
    stepFrame();
  }
  if (!bot.done()) {
    const int index = bot.results().empty() ? 1 : bot.results().back().levelIndex + 1;
    std::printf("level %d not solved: %s\n", index,
                engine.quitRequested() ? "the game quit" : "ran out of frames");
    return 1;
  }
  return unsolved == 0 && !screenshotFailed ? 0 : 1;
}

}  // namespace game
