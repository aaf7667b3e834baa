#include "app/GameHost.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

GameHost::GameHost(const HostConfig& config) : config_(config) {
  platform::EngineConfig ec;
  ec.seed = config.seed;
  ec.fixedFrameTime = config.headless ? 1.0f / 60.0f : 0.0f;
  ec.consoleLog = config.consoleLog;
  engine_ = std::make_unique<platform::Engine>(ec);
  platform::Logger& log = engine_->logger();
  // A long session must not grow the log history without bound.
  log.setKeepHistory(false);

  if (config.dataDir.empty()) {
    prefs_ = std::make_unique<platform::Preferences>(platform::Preferences::inMemory());
  } else {
    std::error_code err;
    fs::create_directories(config.dataDir, err);
    prefs_ = std::make_unique<platform::Preferences>(platform::Preferences::openFile(
        (fs::path(config.dataDir) / "prefs.db").string(),
        [&log](const std::string& m) { log.error(m); }));
  }
  engine_->setService<platform::Preferences>(prefs_.get());
  assets_ = std::make_unique<platform::AssetDatabase>(*engine_, config.assetDir);
}

GameHost::~GameHost() {
  flush();
  assets_.reset();
  engine_.reset();
}

void GameHost::step() {
  engine_->step();
  prefs_->tick(engine_->time().unscaledTime);
}

void GameHost::flush() {
  if (prefs_ && prefs_->hasUnflushedChanges()) prefs_->flush();
}

std::string findAssetDir(const std::string& option, const std::string& argv0) {
  auto ok = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "scenes", ec);
  };
  if (!option.empty()) return option;
  if (const char* env = std::getenv("MARIONETTE_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
    if (ok(p / "assets")) return (p / "assets").string();
  }
#ifdef MARIONETTE_SOURCE_DIR
  return std::string(MARIONETTE_SOURCE_DIR) + "/assets";
#else
  return "assets";
#endif
}

std::string findDataDir(const std::string& option) {
  if (!option.empty()) return option;
  if (char* p = SDL_GetPrefPath("Marionette", "Marionette")) {
    std::string s = p;
    SDL_free(p);
    return s;
  }
  return ".marionette";
}

}  // namespace app
