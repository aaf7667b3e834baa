#include "app/GameHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/PhysicsDebugView.h"
#include "components/ScreenshotRecorder.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/ik/IKSystem.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/sdk/SdkStandIns.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"

namespace app {

namespace fs = std::filesystem;

GameHost::GameHost(const HostConfig& config) : config_(config) {
  platform::EngineConfig ec;
  ec.seed = config.seed;
  // Headless and offscreen runs (tests, bots, replays) advance a fixed 1/60 s per frame.
  ec.fixedFrameTime = config.mode == HostMode::Windowed ? 0.0f : 1.0f / 60.0f;
  ec.consoleLog = config.consoleLog;
  engine_ = std::make_unique<platform::Engine>(ec);
  platform::Logger& log = engine_->logger();
  // A long session must not grow the log history without bound.
  log.setKeepHistory(false);

  if (config.dataDir.empty()) {
    prefs_ = std::make_unique<platform::Preferences>(platform::Preferences::inMemory());
  } else {
#ifdef __EMSCRIPTEN__
    // A page's files vanish on reload; its local storage is what stays.
    prefs_ = std::make_unique<platform::Preferences>(platform::Preferences::openBrowserStorage(
        "marionette/prefs", [&log](const std::string& m) { log.error(m); }));
#else
    std::error_code err;
    fs::create_directories(config.dataDir, err);
    prefs_ = std::make_unique<platform::Preferences>(
        platform::Preferences::openFile((fs::path(config.dataDir) / "prefs.db").string(),
                                        [&log](const std::string& m) { log.error(m); }));
#endif
  }
  engine_->setService<platform::Preferences>(prefs_.get());
  assets_ = std::make_unique<platform::AssetDatabase>(*engine_, config.assetDir);
  tweens_ = std::make_unique<platform::TweenManager>(*engine_);
  animation_ = std::make_unique<platform::AnimationSystem>(*engine_);
  ik_ = std::make_unique<platform::IKSystem>(*engine_);
  // Layers, their collision matrix and gravity come from the project's physics settings.
  assets_->registerFormatImporter(
      "marionette-physics-settings", [](platform::AssetDatabase& db, const std::string& path) {
        platform::PhysicsSettings s;
        std::string error;
        auto text = db.readText(path);
        if (!text || !platform::parsePhysicsSettings(*text, db.engine(), s, &error))
          throw platform::LoadError(path + ": " + (text ? error : "cannot be read"));
        return std::make_shared<platform::Asset>();
      });
  platform::PhysicsSettings physicsSettings;
  if (auto text = assets_->readText("physics/PhysicsSettings.json")) {
    std::string settingsError;
    if (!platform::parsePhysicsSettings(*text, *engine_, physicsSettings, &settingsError))
      log.error(settingsError);
  }
  physics_ = std::make_unique<platform::PhysicsWorld>(*engine_, physicsSettings);
  // After IK, so that the puppets map the solved pose.
  puppets_ = std::make_unique<platform::PuppetSystem>(*engine_);
  // Advert, analytics and regional services answer on the main thread from the input phase.
  sdk_ = std::make_unique<platform::SdkStandIns>(*engine_, config.dataDir);
  sdk_->install();
  if (config.offline) sdk_->connectivity().setMode(platform::Connectivity::Mode::Offline);
  // Headless runs never open a sound device; their sounds keep time on a silent stand-in.
  audio_ = std::make_unique<platform::AudioSystem>(*engine_, config.mode == HostMode::Headless
                                                                 ? platform::AudioOutput::Silent
                                                                 : platform::AudioOutput::Device);
  if (config.mode == HostMode::Windowed) {
#ifdef __EMSCRIPTEN__
    haptics_ = std::make_unique<platform::Haptics>(*engine_, platform::makeVibrationBackend());
#else
    haptics_ = std::make_unique<platform::Haptics>(*engine_, platform::makeSdlRumbleBackend());
#endif
  } else {
    haptics_ = std::make_unique<platform::Haptics>(
        *engine_, std::make_unique<platform::RecordingHapticsBackend>());
  }

  platform::WindowDesc desc;
  desc.mode = config.mode == HostMode::Windowed    ? platform::WindowMode::Windowed
              : config.mode == HostMode::Offscreen ? platform::WindowMode::Offscreen
                                                   : platform::WindowMode::Headless;
#ifdef __EMSCRIPTEN__
  // WebGL2 is OpenGL ES 3.0.
  desc.api = platform::GraphicsApi::Gles30;
#endif
  if (config.mode != HostMode::Windowed) {
    desc.width = config.surfaceWidth;
    desc.height = config.surfaceHeight;
  }
  std::string error;
  window_ = platform::Window::create(desc, &error);
  if (!window_) throw std::runtime_error("cannot open the game's surface: " + error);
  render_ = std::make_unique<platform::RenderSystem>(*engine_, window_->device());
  render_->setWindow(window_.get(), config.presentFrames);

  std::unique_ptr<platform::InputBackend> backend;
  if (!config.replayFile.empty()) {
    auto replay = std::make_unique<platform::ReplayInputBackend>();
    if (!replay->load(config.replayFile, &error)) {
      throw std::runtime_error("cannot replay " + config.replayFile + ": " + error);
    }
    backend = std::move(replay);
  } else if (config.mode == HostMode::Windowed) {
    backend = std::make_unique<platform::SdlInputBackend>();
  } else {
    backend = std::make_unique<platform::ScriptedInputBackend>();
  }
  input_ = std::make_unique<platform::InputSystem>(*engine_, std::move(backend));
  if (!config.recordFile.empty() && !input_->startRecording(config.recordFile)) {
    throw std::runtime_error("cannot record to " + config.recordFile);
  }
  input_->onFocusChanged = [this](bool focused) {
    // A desktop game pauses while it is in the background, and progress is saved at once.
    if (!focused && !paused_) {
      paused_ = true;
      timeScaleBeforePause_ = engine_->time().timeScale;
      engine_->time().timeScale = 0.0f;
      flush();
    } else if (focused && paused_) {
      paused_ = false;
      engine_->time().timeScale = timeScaleBeforePause_;
    }
  };
  ui_ = std::make_unique<platform::UISystem>(*engine_, render_.get());
  if (!ui_->loadDefaultFont((fs::path(config.assetDir) / "fonts").string())) {
    log.error("fonts not found in " + (fs::path(config.assetDir) / "fonts").string() +
              "; text will not show");
  }
  // Render, input and UI after the game systems, in this order (the UI reads this frame's input).
  engine_->addSystem(render_.get());
  engine_->addSystem(input_.get());
  engine_->addSystem(ui_.get());
  if (config.screenshotEvery > 0) {
    std::error_code dirError;
    std::filesystem::create_directories(config.screenshotDir, dirError);
    render_->setScreenshotEvery(config.screenshotEvery, config.screenshotDir, "png");
  }
  if (config.physicsDebug) {
    platform::SceneObject* view = engine_->createObject("Physics Debug View");
    auto* lines = view->addComponent<PhysicsDebugView>();
    lines->setSharedMaterial(std::make_shared<platform::Material>("Particles/Standard Unlit"));
    engine_->dontDestroyOnLoad(view);
  }
  // Recorders placed in a scene write under the persistent data folder.
  if (!config.dataDir.empty()) game::ScreenshotRecorder::setDataFolder(config.dataDir);
}

GameHost::~GameHost() {
  flush();
  // Scene objects go first so that components can still reach the systems while they leave
  // (recorders collect the captures still being read back).
  engine_->resetActiveScene("Closed");
  game::ScreenshotWriters::waitAll();  // screenshots asked for are on disk before we exit
  if (input_) input_->onFocusChanged = nullptr;
  ui_.reset();
  input_.reset();
  render_.reset();
  window_.reset();
  haptics_.reset();
  audio_.reset();
  sdk_.reset();
  puppets_.reset();
  physics_.reset();
  ik_.reset();
  animation_.reset();
  tweens_.reset();
  assets_.reset();
  engine_.reset();
}

void GameHost::step() {
  engine_->step();
  prefs_->tick(engine_->time().unscaledTime);
  if (input_->quitRequested()) engine_->requestQuit();
  if (config_.mode != HostMode::Windowed) return;
#ifdef __EMSCRIPTEN__
  return;  // the browser paces its animation frames itself
#endif
  // Pace to the target frame rate; vsync usually does it already, this covers displays without.
  using Clock = std::chrono::steady_clock;
  const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  const int fps = engine_->time().targetFrameRate > 0 ? engine_->time().targetFrameRate : 60;
  const double wait = lastFrameEnd_ + 1.0 / fps - now;
  if (wait > 0 && wait < 0.1) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  lastFrameEnd_ = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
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
