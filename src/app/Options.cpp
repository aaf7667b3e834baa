/*
 * Turns the argument list into an Options value in a single left-to-right pass and holds the
 * matching help text. Options that take a value consume the following argument through two local
 * helpers, one for text and one for ranged whole numbers, which fill the error message themselves,
 * so a branch only has to return nullopt. A repeated option overwrites its earlier value.
 * Conflicts between options are judged after the loop, so the order they were typed in does not
 * matter; the author command returns from inside the loop and skips those checks.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace app {

namespace {
// 64 bits everywhere: a long is 32 bits in the browser build, too narrow for a seed's range.
bool toLong(const std::string& s, long long& out) {
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // pointer is checked as well: "12x" parses as 12 but leaves p at the x and is refused. A leading
  // space or plus sign and an empty string fail too.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Written by hand, apart from the chain of comparisons in parseOptions, so a new option needs an
// entry in both.
std::string usageText() {
  return "usage: marionette [OPTION]...\n"
         "       marionette author COMMAND ...\n"
         "\n"
         "  --headless             no window, fixed 1/60 s frames (for tests and bots)\n"
         "  --offscreen            real rendering without a window (screenshots without a "
         "display)\n"
         "  --frames N             stop after N frames\n"
         "  --data-dir DIR         keep progress and settings in DIR\n"
         "  --assets DIR           read the game's assets from DIR\n"
         "  --scene NAME           start from assets/scenes/NAME.json instead of the loader\n"
         "  --level NAME           play templates/levels/NAME.json once the game has started\n"
         "                         (with --autoplay: the bot plays only that level)\n"
         "  --seed S               fixed random seed (replays, tests)\n"
         "  --autoplay             a bot plays every level through the real input path and prints\n"
         "                         'level N solved in F frames'; it plays in a throwaway data\n"
         "                         folder unless --data-dir is given; with --offscreen it saves a\n"
         "                         screenshot of each solved level in --screenshot-dir\n"
         "  --autoplay-packs       the bot opens the store and plays every pack's levels, then\n"
         "                         buys the love story's items and plays its chapters, then\n"
         "                         unlocks the crate challenge and plays its six rounds (after\n"
         "                         the main levels when --autoplay is given too)\n"
         "  --levels N             with --autoplay: play N levels, then go on to the next one\n"
         "  --record FILE          write the input of every frame to FILE\n"
         "  --replay FILE          play such a file back\n"
         "  --screenshot-every N   save every Nth frame as a PNG in --screenshot-dir\n"
         "  --screenshot-dir DIR   where screenshots go (default screenshots/)\n"
         "  --offline              the device reports no internet connection\n"
         "  --physics-debug        draw colliders and joints over the scene\n"
         "  --verbose              also print advert, analytics and publisher messages\n"
         "  --help                 this text\n"
         "\n"
         "  author validate [PATH...]             check asset files, print every error\n"
         "  author make-character                 write the bundled mannequins\n"
         "  author make-emoji                     draw the speech bubbles' emoji pictures\n"
         "  author make-sounds [DIR]              synthesise the game's sound set\n"
         "  author set-weights FILE OBJECT_PATH SHAPE=WEIGHT...  set blend-shape weights\n"
         "  author save-pose FILE CACHE_PATH ...  record a goal pose into a level template\n"
         "  author thumbnail (LEVEL_FILE... | --all)  render each level's goal pose into its\n"
         "                                        thumbnail in assets/sprites/thumbnails/\n"
         "  author generate|clear FILE OBJECT_PATH  run an object's generator, write the file\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: "--data-dir --headless" names a folder
    // called --headless. Advancing i makes the loop skip the value, while a stays bound to the
    // option's own element, so messages still name the option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      if (out.empty()) {
        error = a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    auto number = [&](long long& out, long long min, long long max) {
      std::string v;
      if (!value(v)) return false;
      // The order of these tests matters: a failed parse leaves out untouched, and callers pass
      // uninitialised variables, so the range may only be looked at after a successful parse.
      if (!toLong(v, out) || out < min || out > max) {
        error = a + " needs a whole number from " + std::to_string(min) + " to " +
                std::to_string(max) + ", not \"" + v + "\"";
        return false;
      }
      return true;
    };
    if (a == "author") {
      // Everything behind the word is handed on unparsed, dashes included: "author thumbnail
      // --all" gives {thumbnail, --all}. Options before it stay in o.
      o.authorArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      if (o.authorArgs.empty()) {
        error = "author needs a command";
        return std::nullopt;
      }
      return o;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so "--help --bogus" still fails on the unknown option.
      o.showHelp = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--physics-debug") {
      o.physicsDebug = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-packs") {
      o.autoplayPacks = true;
    } else if (a == "--levels") {
      long long n;
      if (!number(n, 1, 10000)) return std::nullopt;
      o.autoplayLevels = static_cast<int>(n);
    } else if (a == "--frames") {
      long long n;
      // 0 is accepted and differs from the default of -1, which means no limit. The upper bound is
      // long's own maximum, so the cast below loses nothing where long is 32 bits.
      if (!number(n, 0, std::numeric_limits<long>::max())) return std::nullopt;
      o.frames = static_cast<long>(n);
    } else if (a == "--seed") {
      long long s;
      if (!number(s, 0, std::numeric_limits<unsigned>::max())) return std::nullopt;
      o.seed = static_cast<unsigned>(s);
      // The default seed is 0 as well, so this flag is what tells "--seed 0" from no seed at all.
      o.seedGiven = true;
    } else if (a == "--screenshot-every") {
      long long n;
      if (!number(n, 1, std::numeric_limits<int>::max())) return std::nullopt;
      o.screenshotEvery = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--level") {
      if (!value(o.level)) return std::nullopt;
      // A bare template name: it becomes a path inside the assets folder.
      const bool plain = std::all_of(o.level.begin(), o.level.end(), [](char c) {
        // isalnum is undefined for negative values other than EOF, which a plain char can hold for
        // a non-ASCII byte, hence the cast. Dots and slashes fail the test, so "Level3.json" and
        // "../Level3" are both refused.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
      });
      if (!plain) {
        error = "--level needs a level name such as Level3, not \"" + o.level + "\"";
        return std::nullopt;
      }
    } else if (a == "--record") {
      if (!value(o.recordFile)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replayFile)) return std::nullopt;
    } else if (a == "--screenshot-dir") {
      if (!value(o.screenshotDir)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  if (o.headless && o.offscreen) {
    error = "--headless and --offscreen exclude each other";
    return std::nullopt;
  }
  // An empty name here means the option was absent, because value() turns away empty arguments.
  if (!o.recordFile.empty() && !o.replayFile.empty()) {
    error = "--record and --replay exclude each other";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
