#pragma once
// The bot behind `--autoplay`: it plays the game through the same input path as a finger.

#include <functional>
#include <string>

namespace platform {
class Engine;
}

namespace game {

struct AutoplayOptions {
  // Frames for the whole run; a level still open when they run out is reported unsolved. The
  // main list and every pack together take about 20 500 (the story's chapters open on its book).
  long maxFrames = 30000;
  // Frames one level may take before it is given up (and the game moved on to the next).
  long maxFramesPerLevel = 3600;
  // Levels to play (0: the whole list); with a count, the bot goes on to the next level after
  // the last one, so the progress it made is kept.
  int levels = 0;
  // When set, called with "<dir>/level<index>.png" once each level is solved.
  std::string screenshotDir;
  std::function<bool(const std::string&)> saveScreenshot;
  // The main list, then (or only) the extra packs through the store.
  bool playMainLevels = true;
  bool playPacks = false;
  // A level template name ("CrateChallenge3"): only that level is played, in place of the first.
  std::string levelName;
};

// Once the game manager has loaded its first level, replaces it with the template
// "templates/levels/<name>.json". Call once a frame: true once the switch is made; failures are
// logged as errors and also count as done.
bool switchToNamedLevel(platform::Engine& engine, const std::string& name);

// Plays every level of the active list once, from the scene already loaded (normally the
// loader), calling stepFrame() for each frame. Prints "level <index> solved in <frames> frames"
// or "level <index> not solved: <reason>" per level and returns 0 only when every level was
// solved. Input goes through the engine's InputSystem service; a backend that is not scripted is
// replaced by a scripted one.
int runAutoplay(platform::Engine& engine, const std::function<void()>& stepFrame,
                const AutoplayOptions& options);

}  // namespace game
