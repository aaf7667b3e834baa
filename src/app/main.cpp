/*
 * Turns a valid command line into help text, an authoring command or a run of the game. A game run
 * builds the host from the options, loads the first scene and then steps the host frame by frame,
 * driven by the bot, the browser page or a plain loop. Outside the browser, the host is flushed
 * after the last frame and only then asked whether its recording failed. The exit code is 2 for a
 * bad command line and 1 for a failed start or recording.
 */
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Author.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/WebLoop.h"
#include "autoplay/Autoplay.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace {

// Atomic because a signal handler sets it while the frame loop reads it. The handler does nothing
// more, so the flush happens on the normal path once the loop ends.
std::atomic<bool> quitSignal{false};

std::string makeThrowawayDataDir() {
  std::error_code ec;
  std::string pattern =
      (std::filesystem::temp_directory_path(ec) / "marionette-autoplay-XXXXXX").string();
  // mkdtemp creates the folder and overwrites the six X's in place, so pattern then holds the real
  // path. An empty result means no folder was made.
  if (ec || !mkdtemp(pattern.data())) return {};
  return pattern;
}
void onSignal(int) { quitSignal = true; }

// A recording that stopped early must not pass for a complete one.
bool recordingFailed(app::GameHost& host, const app::Options& o) {
  const std::string& error = host.input().recordingError();
  if (error.empty()) return false;
  std::fprintf(stderr, "marionette: --record %s: %s\n", o.recordFile.c_str(), error.c_str());
  return true;
}

int runGame(const app::Options& o, const std::string& argv0) {
  app::HostConfig hc;
  hc.assetDir = app::findAssetDir(o.assetDir, argv0);
  // The bot never plays into the player's own profile unless told to.
  const std::string throwaway =
      (o.autoplay || o.autoplayPacks) && o.dataDir.empty() ? makeThrowawayDataDir() : std::string();
  hc.dataDir = throwaway.empty() ? app::findDataDir(o.dataDir) : throwaway;
  hc.seed = o.seedGiven ? o.seed : static_cast<unsigned>(std::random_device{}());
  // Headless wins when both flags are given.
  hc.mode = o.headless    ? app::HostMode::Headless
            : o.offscreen ? app::HostMode::Offscreen
                          : app::HostMode::Windowed;
  hc.recordFile = o.recordFile;
  hc.replayFile = o.replayFile;
  hc.screenshotEvery = o.screenshotEvery;
  hc.screenshotDir = o.screenshotDir;
  hc.offline = o.offline;
  hc.physicsDebug = o.physicsDebug;
  std::unique_ptr<app::GameHost> hostPtr;
  try {
    hostPtr = std::make_unique<app::GameHost>(hc);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marionette: %s\n", e.what());
    if (hc.mode == app::HostMode::Windowed) {
      std::fprintf(stderr, "marionette: no display? try --offscreen or --headless\n");
    }
    return 1;
  }
  app::GameHost& host = *hostPtr;
  platform::Engine& engine = host.engine();
  engine.logger().setVerbose(o.verbose);
  if (!throwaway.empty())
    std::printf("autoplay: playing in a throwaway data folder %s\n", throwaway.c_str());

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  const std::string first = o.scene.empty() ? "Loader" : o.scene;
  if (!engine.loadScene(first)) {
    std::fprintf(stderr, "marionette: cannot start: scene \"%s\" did not load (assets: %s)\n",
                 first.c_str(), hc.assetDir.c_str());
    return 1;
  }
#ifdef __EMSCRIPTEN__
  // The browser calls us once per animation frame; main returns while the game goes on.
  return app::runInBrowser(std::move(hostPtr), o);
#endif
  if (o.autoplay || o.autoplayPacks) {
    game::AutoplayOptions ao;
    ao.playMainLevels = o.autoplay;
    ao.playPacks = o.autoplayPacks;
    // A negative frame count means no limit was given, so the bot keeps its own default.
    if (o.frames >= 0) ao.maxFrames = o.frames;
    ao.levelName = o.level;
    ao.levels = o.autoplayLevels;
    if (host.render() && hc.mode != app::HostMode::Headless) {
      ao.screenshotDir = o.screenshotDir;
      ao.saveScreenshot = [&host](const std::string& path) {
        return host.render()->saveScreenshot(path);
      };
    }
    const int result = game::runAutoplay(
        engine, [&host] { host.step(); }, ao);
    host.flush();
    // Read before the host is destroyed below, since host refers to the object hostPtr owns.
    const bool recordFailed = recordingFailed(host, o);
    if (!throwaway.empty()) {
      // The host goes first so that it no longer uses the folder being deleted; the error_code
      // form reports a failed deletion without throwing.
      hostPtr.reset();
      std::error_code ec;
      std::filesystem::remove_all(throwaway, ec);
    }
    return recordFailed ? 1 : result;
  }
  // With no level named there is nothing to switch to; otherwise the switch is tried before each
  // step until it reports success.
  bool switched = o.level.empty();
  // A negative count runs until a quit, while 0 runs no frame and goes straight to the flush.
  for (long frame = 0; (o.frames < 0 || frame < o.frames) && !engine.quitRequested() && !quitSignal;
       ++frame) {
    if (!switched) switched = game::switchToNamedLevel(engine, o.level);
    host.step();
  }
  host.flush();
  return recordingFailed(host, o) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "marionette: %s\n%s", error.c_str(), app::usageText().c_str());
    return 2;
  }
  if (options->showHelp) {
    std::printf("%s", app::usageText().c_str());
    return 0;
  }
  if (!options->authorArgs.empty()) {
    return app::runAuthor(options->authorArgs, app::findAssetDir(options->assetDir, argv[0]));
  }
  return runGame(*options, argv[0]);
}
