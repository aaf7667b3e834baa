/*
 * Drives a run from outside the game: each pass lets the bot act, then steps one frame, until the
 * bot is done, the game quits or the frame budget ends. The bot reports levels through a callback
 * that prints the outcome, counts failures and takes screenshots, and the exit code follows from
 * these. A named level is swapped in before the bot gets its first turn.
 */
#include "autoplay/Autoplay.h"

#include <cstdio>
#include <filesystem>

#include "autoplay/AutoplayBot.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace game {

bool switchToNamedLevel(platform::Engine& engine, const std::string& name) {
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->level) return false;
  auto* db = engine.service<platform::AssetDatabase>();
  platform::SceneObject* tmpl =
      db ? db->loadTemplate("templates/levels/" + name + ".json") : nullptr;
  Level* level = tmpl ? tmpl->getComponent<Level>() : nullptr;
  if (!level) {
    engine.logger().error("No level template named " + name);
    return true;
  }
  gm->startSequence(gm->reloadLevel(platform::Ref<Level>(level)));
  return true;
}

int runAutoplay(platform::Engine& engine, const std::function<void()>& stepFrame,
                const AutoplayOptions& options) {
  AutoplayBot bot(engine, options.maxFramesPerLevel);
  bot.playMainLevels = options.playMainLevels;
  bot.playPacks = options.playPacks;
  bot.levelsToPlay = options.levels;
  bot.continueAfterLast = options.levels > 0;
  int unsolved = 0;
  bool screenshotFailed = false;
  bot.onResult = [&](const AutoplayBot::Result& r) {
    const std::string what = AutoplayBot::describe(r);
    if (r.solved) {
      std::printf("%s solved in %ld frames\n", what.c_str(), r.frames);
    } else {
      std::printf("%s not solved: %s\n", what.c_str(), r.reason.c_str());
      ++unsolved;
    }
    // Runs inside beforeFrame(), so the picture is taken before that pass steps its frame.
    if (r.solved && options.saveScreenshot && !options.screenshotDir.empty() && !screenshotFailed) {
      std::error_code ec;
      std::filesystem::create_directories(options.screenshotDir, ec);
      // Level 3 gives level3.png in the main list and P-level3.png in a pack named P, so equal
      // indices do not overwrite each other.
      const std::string file = options.screenshotDir + "/" +
                               (r.pack.empty() ? std::string() : r.pack + "-") + "level" +
                               std::to_string(r.levelIndex) + ".png";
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
  bool switched = options.levelName.empty();
  if (!switched) bot.levelsToPlay = 1;
  long frame = 0;
  for (; frame < options.maxFrames && !bot.done() && !engine.quitRequested(); ++frame) {
    // The bot is held back here, or it would start on the level about to be replaced; these frames
    // still count toward maxFrames.
    if (!switched) {
      switched = switchToNamedLevel(engine, options.levelName);
      stepFrame();
      continue;
    }
    bot.beforeFrame();
    stepFrame();
  }
  // A run cut short fails even if the levels so far were solved. The index is inferred from the
  // last result: 8 after level 7, or 1 without results.
  if (!bot.done()) {
    const int index = bot.results().empty() ? 1 : bot.results().back().levelIndex + 1;
    std::printf("level %d not solved: %s\n", index,
                engine.quitRequested() ? "the game quit" : "ran out of frames");
    return 1;
  }
  return unsolved == 0 && !screenshotFailed ? 0 : 1;
}

}  // namespace game
