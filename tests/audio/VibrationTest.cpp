// The vibration manager's switches, typed haptics, drag and progress pulses, presets, and the
// stored vibration switch applied at start-up.

#include "AudioFixture.h"
#include "audio/HapticComponents.h"
#include "input/InputManager.h"
#include "progress/ProgressProvider.h"

namespace audiotest {

namespace {

// A progress source set by hand, so a test can make progress jump or drop between two frames and
// watch how the haptics follow.
class FixedProgress : public ProgressProvider {
  MARIONETTE_COMPONENT(FixedProgress, ProgressProvider)
 public:
  float value = 0.0f;
  float getProgress() override { return value; }
};

class VibrationTest : public AudioFixture {
 protected:
  // Transient events, which carry an intensity and sharpness, are left out whatever their type
  // field holds.
  size_t count(HapticType t) {
    return size_t(std::count_if(haptic->events.begin(), haptic->events.end(),
                                [t](const auto& e) { return !e.transient && e.type == t; }));
  }
};

}  // namespace

TEST_F(VibrationTest, ThePlayersSwitchSilencesGameVibrationsButNotTypedOrDragPulses) {
  // This switch is static and outlives the test, so it has to be true again by the end.
  Constants::hapticsEnabled = false;
  VibrationManager::vibrateGuidePointImpact(engine);
  VibrationManager::vibrateMediumImpact(engine);
  VibrationManager::vibrateSuccess(engine);
  EXPECT_TRUE(haptic->events.empty());
  SceneObject* o = engine.createObject("Buzz");
  o->setActive(false);
  auto* trigger = o->addComponent<TriggerVibration>();
  trigger->type = HapticType::Warning;
  o->setActive(true);  // enabling vibrates
  trigger->vibrate();
  // One from enabling the object and one from the direct call, both with the switch still off.
  EXPECT_EQ(count(HapticType::Warning), 2u);

  Constants::hapticsEnabled = true;
  VibrationManager::vibrateGuidePointImpact(engine);
  VibrationManager::vibrateMediumImpact(engine);
  VibrationManager::vibrateSuccess(engine);
  EXPECT_EQ(count(HapticType::LightImpact), 1u);
  EXPECT_EQ(count(HapticType::MediumImpact), 1u);
  EXPECT_EQ(count(HapticType::Success), 1u);
}

TEST_F(VibrationTest, ExtraHapticsAndTypedHapticsNeedSubtleHapticSupport) {
  SceneObject* flagsObject = engine.createObject("Flags");
  auto* flags = flagsObject->addComponent<FeatureFlags>();
  // With this flag a guide point gives a medium impact instead of a light one, provided the device
  // supports subtle haptics.
  flags->extraHaptics = true;
  VibrationManager::vibrateGuidePointImpact(engine);
  EXPECT_EQ(count(HapticType::MediumImpact), 1u);
  // Without that support the guide point falls back to the light impact although the flag is still
  // set, and a typed vibration is dropped altogether.
  haptics->setAndroidApiLevel(25);
  EXPECT_FALSE(VibrationManager::supportedSubtleHaptics(engine));
  VibrationManager::vibrateGuidePointImpact(engine);
  EXPECT_EQ(count(HapticType::LightImpact), 1u);
  VibrationManager::vibrate(engine, HapticType::HeavyImpact);
  EXPECT_EQ(count(HapticType::HeavyImpact), 0u);
  // This flag silences even the success vibration, while Constants::hapticsEnabled is left alone.
  flags->vibrationEnabled = false;
  VibrationManager::vibrateSuccess(engine);
  EXPECT_EQ(count(HapticType::Success), 0u);
  engine.destroyImmediately(flagsObject);
}

TEST_F(VibrationTest, DragPulsesGrowWithVerticalMovementAndTakeOneSlotPerPeriod) {
  auto* input = engine.createObject("Input")->addComponent<InputManager>();
  SceneObject* o = engine.createObject("Drag");
  o->setActive(false);
  auto* drag = o->addComponent<HapticBasedOnMovementVelocity>();
  drag->inputManager.reset(input);
  o->setActive(true);
  frames(6);  // 0.1 s: many periods behind, so every movement below gets a slot
  input->movementListeners().announce(vec2(0.0f, 100.0f));
  ASSERT_EQ(haptic->events.size(), 1u);
  // How far 0.0775 lies into a range that starts at 0.05 and is 0.15 wide: about 0.183. That gives
  // an intensity near 0.155 and a sharpness near 0.237.
  const float x = (0.0775f - 0.05f) / 0.15f;
  EXPECT_NEAR(haptic->events[0].intensity, 0.1f + x * 0.3f, 1e-4f);
  EXPECT_NEAR(haptic->events[0].sharpness, 0.2f + x * 0.2f, 1e-4f);
  // The stamp moves on by one period of 0.01 s and does not jump to the present, about 0.1 s. The
  // slots still behind leave room for the next movement without waiting a frame.
  EXPECT_NEAR(drag->lastHapticHitTimestamp, 0.01f, 1e-6f);
  input->movementListeners().announce(vec2(500.0f, 0.0f));   // sideways never pulses
  input->movementListeners().announce(vec2(0.0f, 1000.0f));  // clamped at the strongest
  ASSERT_EQ(haptic->events.size(), 2u);
  // Clamped, the fraction is 1, so the intensity is 0.1 + 0.3.
  EXPECT_NEAR(haptic->events[1].intensity, 0.4f, 1e-5f);
  // An inactive object must stop listening, so the same strong movement now adds nothing.
  o->setActive(false);
  input->movementListeners().announce(vec2(0.0f, 1000.0f));
  EXPECT_EQ(haptic->events.size(), 2u);
}

TEST_F(VibrationTest, ProgressStepsOneDeltaAFrameAndFollowsADropAtOnce) {
  SceneObject* o = engine.createObject("Chore");
  auto* progress = o->addComponent<FixedProgress>();
  auto* preset = o->addComponent<PredefinedHapticBasedOnProgress>();
  preset->type = PredefinedHapticBasedOnProgress::Type::Cereal;
  // The preset adds the HapticBasedOnProgress component in its first frame, so it can't be fetched
  // sooner.
  frames(1);
  auto* steps = o->getComponent<HapticBasedOnProgress>();
  ASSERT_NE(steps, nullptr);
  EXPECT_FLOAT_EQ(steps->hapticProgressChangeDelta, 0.005f);
  EXPECT_FLOAT_EQ(steps->hapticIntensity, 0.5f);
  // A rounder step than the preset's 0.005, which makes the sums below easy to follow.
  steps->hapticProgressChangeDelta = 0.01f;
  frames(1);  // its own first frame
  haptic->events.clear();
  progress->value = 0.5f;
  // Progress has jumped to 0.5, but the snapshot climbs by one step of 0.01 a frame with one pulse
  // each: ten frames give 0.1 and ten events.
  frames(10);
  EXPECT_NEAR(steps->hapticLastProgressHitSnapshot, 0.1f, 1e-4f);
  EXPECT_EQ(haptic->events.size(), 10u);
  // Forty more steps reach 0.5 and the remaining frames are spare. The tolerances allow for
  // rounding that leaves the last step out.
  frames(60);
  EXPECT_NEAR(steps->hapticLastProgressHitSnapshot, 0.5f, 0.011f);
  EXPECT_GE(haptic->events.size(), 49u);
  progress->value = 0.2f;
  // A drop is taken over in a single frame; stepping down by 0.01 would have needed thirty.
  frames(1);
  EXPECT_FLOAT_EQ(steps->hapticLastProgressHitSnapshot, 0.2f);

  // A preset never overrides a tuned component, and the scale multiplies all but the delta.
  Constants::hapticFeedbackScale = 0.5f;
  HapticBasedOnProgress tuned;
  // At a scale of 0.5 an intensity of 0.25 means the preset itself holds 0.5, and a range of 0.15
  // means 0.3. The delta stays 0.01 because it measures progress, not strength.
  PredefinedHapticBasedOnProgress::assign(PredefinedHapticBasedOnProgress::Type::Rolling, tuned);
  EXPECT_FLOAT_EQ(tuned.hapticProgressChangeDelta, 0.01f);
  EXPECT_FLOAT_EQ(tuned.hapticIntensity, 0.25f);
  EXPECT_FLOAT_EQ(tuned.hapticLinearIntensityRange, 0.15f);
  // A type of 42 still writes to the component: the intensity drops from 0.25 to 0, so no strength
  // is left over from the earlier preset.
  PredefinedHapticBasedOnProgress::assign(PredefinedHapticBasedOnProgress::Type(42), tuned);
  EXPECT_FLOAT_EQ(tuned.hapticProgressChangeDelta, 0.01f);
  EXPECT_FLOAT_EQ(tuned.hapticIntensity, 0.0f);
  // The scale is static too, so it is put back before the next preset is applied and for the tests
  // that follow.
  Constants::hapticFeedbackScale = 1.0f;
  // The object already has a HapticBasedOnProgress, so this preset neither adds another nor
  // changes the intensity of 0.5.
  auto* second = o->addComponent<PredefinedHapticBasedOnProgress>();
  second->type = PredefinedHapticBasedOnProgress::Type::Vacuuming;
  frames(1);
  EXPECT_EQ(o->getComponents<HapticBasedOnProgress>().size(), 1u);
  EXPECT_FLOAT_EQ(steps->hapticIntensity, 0.5f);
}

TEST_F(VibrationTest, AStoredVibrationSwitchIsAppliedWhenTheGameStarts) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    prefs.setInt(VibrationManager::IS_VIBRATIONS_KEY, stored);
    // Starting from enabled means that, for a stored 0, only the manager's start-up can have
    // switched haptics off.
    haptics->setEnabled(true);
    haptic->events.clear();
    SceneObject* o = engine.createObject("Game");
    // The stored value is applied as the component is added, with no frame in between.
    o->addComponent<VibrationManager>();
    EXPECT_EQ(haptics->enabled(), stored == 1);
    VibrationManager::vibrateSuccess(engine);
    VibrationManager::vibrate(engine, HapticType::Selection);
    // Unlike Constants::hapticsEnabled, this switch stops typed vibrations as well: both calls get
    // through or neither does.
    EXPECT_EQ(haptic->events.size(), stored ? 2u : 0u);
    // Removed so that the next stored value is read by a new manager.
    engine.destroyImmediately(o);
  }
}

}  // namespace audiotest

// The class sits in an unnamed namespace inside audiotest, and the qualified name still finds it
// within this source file.
MARIONETTE_REGISTER_COMPONENT(audiotest::FixedProgress)
