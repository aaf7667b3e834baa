#pragma once
// Owns everything a running game needs: the engine, the preferences store, the asset database
// and the platform systems, wired in the frame order the engine defines.

#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"

namespace platform {
class TweenManager;
class AnimationSystem;
class IKSystem;
class PhysicsWorld;
class PuppetSystem;
class SdkStandIns;
class Window;
class RenderSystem;
class InputSystem;
class UISystem;
class AudioSystem;
class Haptics;
}  // namespace platform

namespace app {

enum class HostMode { Headless, Offscreen, Windowed };

struct HostConfig {
  std::string assetDir;
  std::string dataDir;  // empty: preferences in memory only (tests)
  unsigned seed = 1;
  HostMode mode = HostMode::Headless;
  bool consoleLog = true;
  std::string recordFile;
  std::string replayFile;
  int screenshotEvery = 0;
  std::string screenshotDir = "screenshots";
  // Drawable size of offscreen and headless surfaces (a window scales the portrait reference).
  int surfaceWidth = 1080;
  int surfaceHeight = 1920;
  // Off for tests that read the finished frame back after step().
  bool presentFrames = true;
  // The device reports no internet connection, whatever the network says.
  bool offline = false;
  // Collider outlines and joints drawn over the scene.
  bool physicsDebug = false;
};

class GameHost {
 public:
  // Throws std::runtime_error when the window, the GL context or a replay file cannot be opened.
  explicit GameHost(const HostConfig& config);
  ~GameHost();

  platform::Engine& engine() { return *engine_; }
  platform::AssetDatabase& assets() { return *assets_; }
  platform::Preferences& prefs() { return *prefs_; }

  platform::RenderSystem* render() { return render_.get(); }
  platform::InputSystem& input() { return *input_; }
  const HostConfig& config() const { return config_; }
  // True while the window has lost focus: the game is paused and the store flushed.
  bool paused() const { return paused_; }

  // One frame, then the store's delayed flush; in a window, also waits for the frame's turn.
  void step();
  // Flushes the store (quit, focus loss, going to the background).
  void flush();

 private:
  HostConfig config_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<platform::Preferences> prefs_;
  std::unique_ptr<platform::AssetDatabase> assets_;
  // Systems in frame order; created before any scene loads, destroyed before the engine.
  std::unique_ptr<platform::TweenManager> tweens_;
  std::unique_ptr<platform::AnimationSystem> animation_;
  std::unique_ptr<platform::IKSystem> ik_;
  std::unique_ptr<platform::PhysicsWorld> physics_;
  std::unique_ptr<platform::PuppetSystem> puppets_;
  std::unique_ptr<platform::SdkStandIns> sdk_;
  std::unique_ptr<platform::AudioSystem> audio_;
  std::unique_ptr<platform::Haptics> haptics_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::RenderSystem> render_;
  std::unique_ptr<platform::InputSystem> input_;
  std::unique_ptr<platform::UISystem> ui_;
  bool paused_ = false;
  float timeScaleBeforePause_ = 1.0f;
  double lastFrameEnd_ = 0.0;
};

// Finds the assets folder: the option, $MARIONETTE_ASSETS, beside the executable, the source tree.
std::string findAssetDir(const std::string& option, const std::string& argv0);
// The user data folder: the option, else the platform's per-user folder.
std::string findDataDir(const std::string& option);

}  // namespace app
