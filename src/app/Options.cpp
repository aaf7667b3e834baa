#include "app/Options.h"

#include <charconv>

namespace app {

namespace {
bool toLong(const std::string& s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usageText() {
  return "usage: marionette [--headless | --offscreen] [--frames N] [--data-dir DIR]\n"
         "                  [--assets DIR] [--scene NAME] [--seed S] [--autoplay]\n"
         "                  [--record FILE | --replay FILE]\n"
         "                  [--screenshot-every N --screenshot-dir DIR] [--physics-debug]\n"
         "       marionette author validate PATH...\n"
         "       marionette author make-character\n"
         "       marionette author generate FILE OBJECT_PATH\n"
         "       marionette author save-pose TEMPLATE ... (see: marionette author save-pose)\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto number = [&](long& out, long min) {
      std::string v;
      if (!value(v)) return false;
      if (!toLong(v, out) || out < min) {
        error = a + " needs a whole number of at least " + std::to_string(min) + ", not \"" + v + "\"";
        return false;
      }
      return true;
    };
    if (a == "author") {
      o.authorArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      if (o.authorArgs.empty()) {
        error = "author needs a command";
        return std::nullopt;
      }
      return o;
    } else if (a == "--help" || a == "-h") {
      o.showHelp = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--physics-debug") {
      o.physicsDebug = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--frames") {
      if (!number(o.frames, 0)) return std::nullopt;
    } else if (a == "--seed") {
      long s;
      if (!number(s, 0)) return std::nullopt;
      o.seed = static_cast<unsigned>(s);
      o.seedGiven = true;
    } else if (a == "--screenshot-every") {
      long n;
      if (!number(n, 1)) return std::nullopt;
      o.screenshotEvery = static_cast<int>(n);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetDir)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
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
  if (!o.recordFile.empty() && !o.replayFile.empty()) {
    error = "--record and --replay exclude each other";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
