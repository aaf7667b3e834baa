/*
 * Turns game events into pulses on the platform's haptics once their gates allow it.
 * applyStoredSwitch() copies the saved setting into Constants::hapticsEnabled, which
 * isVibrationEnabled() combines with the feature flag for the impact and success pulses, while
 * vibrate() asks for device support instead. Pulses go out through play(), which does nothing when
 * the engine has no Haptics.
 */
#include "audio/VibrationManager.h"

#include "game/Constants.h"
#include "game/FeatureFlags.h"
#include "game/PersistenceUtils.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::VibrationManager)

namespace {

void play(Engine& engine, HapticType type) {
  if (Haptics* h = Haptics::of(engine)) h->play(type);
}

}  // namespace

bool VibrationManager::isVibrationEnabled() {
  // Without a FeatureFlags instance the flag counts as on, so the stored switch alone decides.
  const bool flag = !FeatureFlags::Instance || FeatureFlags::Instance->vibrationEnabled;
  return Constants::hapticsEnabled && flag;
}

bool VibrationManager::supportedSubtleHaptics(Engine& engine) {
  Haptics* h = Haptics::of(engine);
  return h && h->supported() && h->androidApiLevel() >= MIN_SUBTLE_HAPTICS_API_LEVEL;
}

void VibrationManager::vibrateGuidePointImpact(Engine& engine) {
  if (!isVibrationEnabled()) return;
  const bool extra = FeatureFlags::Instance && FeatureFlags::Instance->extraHaptics;
  // The stronger pulse needs both the flag and a capable phone; otherwise the light one plays.
  play(engine, extra && supportedSubtleHaptics(engine) ? HapticType::MediumImpact
                                                       : HapticType::LightImpact);
}

void VibrationManager::vibrateMediumImpact(Engine& engine) {
  if (isVibrationEnabled()) play(engine, HapticType::MediumImpact);
}

void VibrationManager::vibrateSuccess(Engine& engine) {
  if (isVibrationEnabled()) play(engine, HapticType::Success);
}

void VibrationManager::vibrate(Engine& engine, HapticType type) {
  if (supportedSubtleHaptics(engine)) play(engine, type);
}

void VibrationManager::applyStoredSwitch(Engine& engine) {
  // The settings panel's switch, as the player left it last time.
  const bool stored = PersistenceUtils::getBool(IS_VIBRATIONS_KEY, true);
  Constants::hapticsEnabled = stored;
  if (Haptics* h = Haptics::of(engine)) h->setEnabled(stored);
}

}  // namespace game
