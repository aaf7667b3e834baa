#include "app/GameHost.h"

#include <SDL.h>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimAssetError.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/GltfTemplate.h"
#include "platform/ik/IKSystem.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/tween/TweenManager.h"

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
  registerPlatformImporters(*assets_);
  tweens_ = std::make_unique<platform::TweenManager>(*engine_);
  animation_ = std::make_unique<platform::AnimationSystem>(*engine_);
  ik_ = std::make_unique<platform::IKSystem>(*engine_);
  // Advert, analytics and regional services answer on the main thread from the input phase.
  sdk_ = std::make_unique<platform::SdkStandIns>(*engine_, config.dataDir);
  sdk_->install();
}

void registerPlatformImporters(platform::AssetDatabase& db) {
  auto gltf = [](platform::AssetDatabase& d, const std::string& path) {
    try {
      platform::GltfTemplateOptions options;
      options.addLegacyAnimation = true;
      return platform::importGltfTemplate(d.engine(), d.fullPath(path), options);
    } catch (const std::exception& e) {
      throw platform::LoadError(path + ": " + e.what());
    }
  };
  db.registerTemplateImporter(".glb", gltf);
  db.registerTemplateImporter(".gltf", gltf);
  db.registerFormatImporter("marionette-animator", [](platform::AssetDatabase& d, const std::string& path) {
    try {
      return std::shared_ptr<platform::Asset>(platform::AnimatorControllerAsset::load(d.fullPath(path)));
    } catch (const std::exception& e) {
      throw platform::LoadError(path + ": " + e.what());
    }
  });
}

GameHost::~GameHost() {
  flush();
  // Scene objects go first so that components can still reach the systems while they leave.
  engine_->resetActiveScene("Closed");
  sdk_.reset();
  ik_.reset();
  animation_.reset();
  tweens_.reset();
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
