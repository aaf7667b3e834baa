/*
 * Turns events, vertical dragging and rising progress into vibration. The drag and progress
 * components each remember where their last pulse was, wait until enough has changed, and send a
 * transient whose intensity and sharpness are a base plus a share of a range. The preset component
 * only supplies the numbers: at start it adds a progress component to its object and fills it in.
 * Without a haptics service, input manager or progress provider the pulses are simply left out.
 */
#include "audio/HapticComponents.h"

#include <algorithm>
#include <cmath>

#include "audio/VibrationManager.h"
#include "game/Constants.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "progress/ProgressProvider.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::TriggerVibration)
MARIONETTE_REGISTER_COMPONENT(game::HapticBasedOnMovementVelocity)
MARIONETTE_REGISTER_COMPONENT(game::HapticBasedOnProgress)
MARIONETTE_REGISTER_COMPONENT(game::PredefinedHapticBasedOnProgress)

void TriggerVibration::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("type", type);
}

void TriggerVibration::registerOperations(OperationBuilder<TriggerVibration>& b) {
  // This string is the name by which an event list finds the method, so renaming it breaks
  // templates that use it.
  b.add("vibrate", &TriggerVibration::vibrate);
}

void TriggerVibration::vibrate() { VibrationManager::vibrate(engine(), type); }

// ---- drag pulses ----

void HapticBasedOnMovementVelocity::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("hapticHitPeriod", hapticHitPeriod);
  v("hapticIntensity", hapticIntensity);
  v("hapticSharpness", hapticSharpness);
  v("hapticLinearIntensityRange", hapticLinearIntensityRange);
  v("hapticLinearSharpnessRange", hapticLinearSharpnessRange);
  v("minDistance", minDistance);
  v("maxDistance", maxDistance);
  v("inputManager", inputManager);
}

void HapticBasedOnMovementVelocity::awake() {
  // A manager set in the template wins; otherwise the one belonging to the enclosing level is
  // used. onEnable() needs this settled first, or it has nothing to listen to.
  if (inputManager.get()) return;
  if (Level* level = TransformUtils::findLevelParent(&transform())) {
    inputManager.reset(InputManager::findForLevel(*level));
  }
}

void HapticBasedOnMovementVelocity::onEnable() {
  if (InputManager* input = inputManager.get()) {
    input->addTouchMovementListener(this, &HapticBasedOnMovementVelocity::handleTouchMoved);
  }
}

void HapticBasedOnMovementVelocity::onDisable() {
  if (InputManager* input = inputManager.get()) {
    // Must name the same object and method as onEnable(), so that no movement reaches a disabled
    // component.
    input->removeTouchMovementListener(this, &HapticBasedOnMovementVelocity::handleTouchMoved);
  }
}

void HapticBasedOnMovementVelocity::handleTouchMoved(vec2 delta) {
  // Added before the period check, so movement between pulses still counts. Up and down both add:
  // 100 pixels make 0.0775, past the default minimum of 0.05.
  accumulatedDistanceSinceLastHapticHit += std::abs(delta.y) * PIXELS_TO_DISTANCE;
  if (float(engine().time().time) - lastHapticHitTimestamp <= hapticHitPeriod) return;
  // One period per slot rather than jumping to now: after a pause, the next few movements each
  // get a pulse until the clock has caught up.
  lastHapticHitTimestamp += hapticHitPeriod;
  if (accumulatedDistanceSinceLastHapticHit > minDistance) {
    const float d = std::min(accumulatedDistanceSinceLastHapticHit, maxDistance);
    const float span = maxDistance - minDistance;
    // With the defaults, a distance of 0.125 gives x = 0.075 / 0.15 = 0.5, so intensity 0.1 + 0.5
    // * 0.3 = 0.25 and sharpness 0.3. Equal limits would divide by zero, so they give full
    // strength instead.
    const float x = span > 0.0f ? (d - minDistance) / span : 1.0f;
    if (Haptics* h = Haptics::of(engine())) {
      h->playTransient(hapticIntensity + x * hapticLinearIntensityRange,
                       hapticSharpness + x * hapticLinearSharpnessRange);
    }
  }
  // Cleared even when the distance was too short for a pulse, so slow creeping does not add up
  // over several periods into one.
  accumulatedDistanceSinceLastHapticHit = 0.0f;
}

// ---- progress pulses ----

void HapticBasedOnProgress::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("hapticProgressChangeDelta", hapticProgressChangeDelta);
  v("hapticIntensity", hapticIntensity);
  v("hapticSharpness", hapticSharpness);
  v("hapticLinearIntensityRange", hapticLinearIntensityRange);
  v("hapticLinearSharpnessRange", hapticLinearSharpnessRange);
  v("hapticLastProgressHitSnapshot", hapticLastProgressHitSnapshot);
}

void HapticBasedOnProgress::start() {
  // Looked up once, so the provider has to be on the object by now; without one update() does
  // nothing.
  source.reset(sceneObject().getComponent<ProgressProvider>());
}

void HapticBasedOnProgress::update() {
  ProgressProvider* provider = source.get();
  if (!provider) return;
  const float p = provider->getProgress();
  const float diff = p - hapticLastProgressHitSnapshot;
  // With a delta of 0.01, a jump from 0.20 to 0.25 pulses on each of the next few frames, until
  // the remaining difference no longer exceeds the delta. That remainder is kept and counts
  // towards the next pulse.
  if (diff > 0.0f && std::abs(diff) > hapticProgressChangeDelta) {
    // One step a frame, however far progress jumped, so a sudden jump becomes a short buzz.
    hapticLastProgressHitSnapshot += hapticProgressChangeDelta;
    // The ranges grow with how far along the snapshot is.
    const float x = std::clamp(hapticLastProgressHitSnapshot, 0.0f, 1.0f);
    if (Haptics* h = Haptics::of(engine())) {
      h->playTransient(hapticIntensity + x * hapticLinearIntensityRange,
                       hapticSharpness + x * hapticLinearSharpnessRange);
    }
  } else if (diff < 0.0f) {
    // Progress that falls back drags the snapshot down silently, so moving forward again pulses
    // from the new position rather than staying quiet up to the old peak.
    hapticLastProgressHitSnapshot = p;
  }
}

// ---- presets ----

void PredefinedHapticBasedOnProgress::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("type", type);
}

void PredefinedHapticBasedOnProgress::assign(Type type, HapticBasedOnProgress& t) {
  struct Preset {
    float delta, intensity, sharpness, intensityRange, sharpnessRange;
  };
  // Indexed by the numeric value of Type, so rows must stay in enum order and a new type needs its
  // row at the same position.
  static constexpr Preset PRESETS[] = {
      {0.01f, 0.42f, 0.35f, 0.0f, 0.0f},  // TableSmoothing
      {0.01f, 0.45f, 0.4f, 0.0f, 0.0f},   // Ironing
      {0.01f, 0.6f, 0.5f, 0.0f, 0.0f},    // Vacuuming
      {0.01f, 0.4f, 0.3f, 0.0f, 0.0f},    // Sprinkling
      {0.01f, 0.6f, 0.6f, 0.0f, 0.0f},    // SprayWashing
      {0.01f, 0.5f, 0.35f, 0.0f, 0.0f},   // ClothPulling
      {0.005f, 0.5f, 0.6f, 0.0f, 0.0f},   // Cereal
      {0.01f, 0.5f, 0.35f, 0.3f, 0.2f},   // Rolling
      {0.01f, 0.3f, 0.35f, 0.2f, 0.2f},   // Pouring
      {0.01f, 0.4f, 0.2f, 0.3f, 0.2f},    // PlacingClothingOnIroningBoard
  };
  const auto i = size_t(type);
  // A type beyond the table gets zero strength rather than a read past the end.
  const Preset p = i < std::size(PRESETS) ? PRESETS[i] : Preset{0.01f, 0.0f, 0.0f, 0.0f, 0.0f};
  const float scale = Constants::hapticFeedbackScale;
  t.hapticProgressChangeDelta = p.delta;
  t.hapticIntensity = p.intensity * scale;
  t.hapticSharpness = p.sharpness * scale;
  t.hapticLinearIntensityRange = p.intensityRange * scale;
  t.hapticLinearSharpnessRange = p.sharpnessRange * scale;
}

void PredefinedHapticBasedOnProgress::start() {
  // A progress component already on the object keeps its own tuning.
  if (sceneObject().getComponent<HapticBasedOnProgress>()) return;
  assign(type, *sceneObject().addComponent<HapticBasedOnProgress>());
}

}  // namespace game
