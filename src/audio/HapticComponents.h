#pragma once
// Components that turn template events, drag movement and progress into vibration.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/haptics/Haptics.h"

namespace game {

class InputManager;
class ProgressProvider;

// Plays its haptic type when enabled and whenever an event list calls vibrate().
class TriggerVibration : public platform::Component {
  MARIONETTE_COMPONENT(TriggerVibration, platform::Component)
 public:
  platform::HapticType type = platform::HapticType::Selection;
  void vibrate();
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TriggerVibration>& b);

 protected:
  void onEnable() override { vibrate(); }
};

// Fine pulses while the player drags vertically, stronger the further the finger moved since
// the last pulse.
class HapticBasedOnMovementVelocity : public platform::Component {
  MARIONETTE_COMPONENT(HapticBasedOnMovementVelocity, platform::Component)
 public:
  // Screen pixels to world-ish distance, tuned on a phone-sized screen.
  static constexpr float PIXELS_TO_DISTANCE = 0.000775f;

  float hapticHitPeriod = 0.01f;
  float hapticIntensity = 0.1f;
  float hapticSharpness = 0.2f;
  float hapticLinearIntensityRange = 0.3f;
  float hapticLinearSharpnessRange = 0.2f;
  float minDistance = 0.05f;
  float maxDistance = 0.2f;
  float lastHapticHitTimestamp = 0.0f;
  platform::Ref<InputManager> inputManager;
  float accumulatedDistanceSinceLastHapticHit = 0.0f;

  void handleTouchMoved(platform::vec2 delta);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
};

// Counts forward steps of a progress provider on the same object; each step is a pulse.
class HapticBasedOnProgress : public platform::Component {
  MARIONETTE_COMPONENT(HapticBasedOnProgress, platform::Component)
 public:
  float hapticProgressChangeDelta = 0.01f;
  float hapticIntensity = 0.4f;
  float hapticSharpness = 0.35f;
  float hapticLinearIntensityRange = 0.0f;
  float hapticLinearSharpnessRange = 0.0f;
  float hapticLastProgressHitSnapshot = 0.0f;
  platform::Ref<ProgressProvider> source;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void update() override;
};

// Gives its object a HapticBasedOnProgress tuned for one kind of chore.
class PredefinedHapticBasedOnProgress : public platform::Component {
  MARIONETTE_COMPONENT(PredefinedHapticBasedOnProgress, platform::Component)
 public:
  enum class Type {
    TableSmoothing,
    Ironing,
    Vacuuming,
    Sprinkling,
    SprayWashing,
    ClothPulling,
    Cereal,
    Rolling,
    Pouring,
    PlacingClothingOnIroningBoard,
  };
  Type type = Type::TableSmoothing;

  // The parameters of `type`, scaled by the global haptic feedback scale (the change delta is
  // not scaled).
  static void assign(Type type, HapticBasedOnProgress& target);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

}  // namespace game

MARIONETTE_ENUM(game::PredefinedHapticBasedOnProgress::Type, "TableSmoothing", "Ironing",
                "Vacuuming", "Sprinkling", "SprayWashing", "ClothPulling", "Cereal", "Rolling",
                "Pouring", "PlacingClothingOnIroningBoard");
