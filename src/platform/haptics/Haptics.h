#pragma once
// Touch feedback: typed haptics, transient pulses with an intensity and a sharpness, a support
// query and one global switch. Desktops pass pulses to a rumbling game controller when one is
// plugged in; tests read a recording backend.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace platform {

enum class HapticType {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

// The device side: what actually moves.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual bool supported() const = 0;
  virtual void play(HapticType type) = 0;
  virtual void playTransient(float intensity, float sharpness) = 0;
};

// Keeps every call (tests and headless runs read them).
class RecordingHapticsBackend : public HapticsBackend {
 public:
  struct Event {
    HapticType type = HapticType::None;  // None for a transient pulse
    bool transient = false;
    float intensity = 0.0f;
    float sharpness = 0.0f;
  };
  explicit RecordingHapticsBackend(bool supported = true) : supported_(supported) {}
  bool supported() const override { return supported_; }
  void play(HapticType type) override { events.push_back({type, false, 0.0f, 0.0f}); }
  void playTransient(float intensity, float sharpness) override {
    events.push_back({HapticType::None, true, intensity, sharpness});
  }
  void setSupported(bool s) { supported_ = s; }
  std::vector<Event> events;

 private:
  bool supported_;
};

// Game controllers with rumble, through SDL; unsupported while none is plugged in.
std::unique_ptr<HapticsBackend> makeSdlRumbleBackend();
#ifdef __EMSCRIPTEN__
// The browser's vibration call; unsupported where the browser has none.
std::unique_ptr<HapticsBackend> makeVibrationBackend();
#endif

class Haptics {
 public:
  // Registers itself as the engine's Haptics service.
  Haptics(Engine& engine, std::unique_ptr<HapticsBackend> backend);
  ~Haptics();
  static Haptics* of(Engine& engine) { return engine.service<Haptics>(); }

  bool supported() const { return backend_->supported(); }
  // The operating system's API level on phones; desktops report the level phones need for
  // fine-grained pulses, so those paths run everywhere.
  int androidApiLevel() const { return apiLevel_; }
  void setAndroidApiLevel(int level) { apiLevel_ = level; }

  // The global switch; off swallows every call.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  void play(HapticType type);
  // Intensity and sharpness are clamped to 0..1.
  void playTransient(float intensity, float sharpness);

  HapticsBackend& backend() { return *backend_; }

 private:
  Engine& engine_;
  std::unique_ptr<HapticsBackend> backend_;
  bool enabled_ = true;
  int apiLevel_ = 33;
};

}  // namespace platform

MARIONETTE_ENUM(platform::HapticType, "Selection", "Success", "Warning", "Failure", "LightImpact",
                "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None");
