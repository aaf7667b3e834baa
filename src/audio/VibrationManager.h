#pragma once
// Vibration feedback of the game: impacts, the success pattern and typed haptics, behind the
// player's switch and the feature flags. A component only so the scene can hold it; it applies
// the player's stored vibration switch to the haptics library when the game starts.

#include "platform/core/Component.h"
#include "platform/haptics/Haptics.h"

namespace game {

class VibrationManager : public platform::Component {
  MARIONETTE_COMPONENT(VibrationManager, platform::Component)
 public:
  static constexpr const char* IS_VIBRATIONS_KEY = "IsVibrations";
  // Phones below this API level have only coarse vibration.
  static constexpr int MIN_SUBTLE_HAPTICS_API_LEVEL = 26;

  static bool isVibrationEnabled();
  static bool supportedSubtleHaptics(platform::Engine& engine);
  static void vibrateGuidePointImpact(platform::Engine& engine);
  static void vibrateMediumImpact(platform::Engine& engine);
  static void vibrateSuccess(platform::Engine& engine);
  // Does not consult the player's switch; the haptics library's own switch still applies.
  static void vibrate(platform::Engine& engine, platform::HapticType type);
  static bool shouldAllowHaptics() { return true; }

  // The stored vibration switch, read into the haptics library.
  static void applyStoredSwitch(platform::Engine& engine);

 protected:
  void awake() override { applyStoredSwitch(engine()); }
};

}  // namespace game
