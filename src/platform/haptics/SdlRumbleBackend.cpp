/*
 * Plays haptics on the first attached game controller that can rumble. Each typed haptic or
 * transient pulse becomes an intensity, a sharpness and a length in milliseconds, which rumble()
 * turns into two motor strengths. The controller is looked up again on every call, so plugging one
 * in or out needs no event handling here.
 */
#include <SDL.h>

#include <algorithm>

#include "platform/haptics/Haptics.h"

namespace platform {

namespace {

// A rumble motor has no sharpness: sharp pulses go to the high-frequency motor and soft ones
// to the low-frequency one, for a length that stands in for each type's feel.
class SdlRumbleBackend final : public HapticsBackend {
 public:
  SdlRumbleBackend() {
    // Starts the subsystem only when nobody else has, and remembers a successful start so that the
    // destructor quits only what was started here.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
      initialised_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
  }
  ~SdlRumbleBackend() override {
    // The controller has to be closed while its subsystem is still running.
    if (controller_) SDL_GameControllerClose(controller_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  bool supported() const override {
    // The lookup may open or close a controller, hence the cast in a const query.
    return const_cast<SdlRumbleBackend*>(this)->controller() != nullptr;
  }

  void play(HapticType type) override {
    switch (type) {
      case HapticType::Selection:
        rumble(0.2f, 0.6f, 15);
        break;
      case HapticType::LightImpact:
        rumble(0.3f, 0.5f, 25);
        break;
      case HapticType::MediumImpact:
        rumble(0.5f, 0.5f, 35);
        break;
      case HapticType::HeavyImpact:
        rumble(0.9f, 0.4f, 50);
        break;
      case HapticType::RigidImpact:
        rumble(0.6f, 0.9f, 25);
        break;
      case HapticType::SoftImpact:
        rumble(0.5f, 0.1f, 40);
        break;
      case HapticType::Success:
        rumble(0.5f, 0.5f, 120);
        break;
      case HapticType::Warning:
        rumble(0.6f, 0.3f, 150);
        break;
      case HapticType::Failure:
        rumble(0.8f, 0.2f, 200);
        break;
      case HapticType::None:
        break;
    }
  }
  void playTransient(float intensity, float sharpness) override {
    rumble(intensity, sharpness, 20);
  }

 private:
  SDL_GameController* controller() {
    // The cached controller is kept while attached; once unplugged, its stale handle is closed and
    // the search starts over.
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      SDL_GameController* c = SDL_GameControllerOpen(i);
      if (c && SDL_GameControllerHasRumble(c)) {
        controller_ = c;
        break;
      }
      // A controller without rumble is closed again before trying the next one.
      if (c) SDL_GameControllerClose(c);
    }
    return controller_;
  }
  void rumble(float intensity, float sharpness, Uint32 ms) {
    SDL_GameController* c = controller();
    if (!c) return;
    const float i = std::clamp(intensity, 0.0f, 1.0f);
    const float s = std::clamp(sharpness, 0.0f, 1.0f);
    // Sharpness divides the intensity between the low-frequency motor (first) and the
    // high-frequency one. A heavy impact, 0.9 and 0.4, gives 0.9 * 0.6 = 54% low and 0.9 * 0.4 =
    // 36% high.
    SDL_GameControllerRumble(c, Uint16(0xFFFF * i * (1.0f - s)), Uint16(0xFFFF * i * s), ms);
  }

  bool initialised_ = false;
  SDL_GameController* controller_ = nullptr;
};

}  // namespace

std::unique_ptr<HapticsBackend> makeSdlRumbleBackend() {
  return std::make_unique<SdlRumbleBackend>();
}

}  // namespace platform
