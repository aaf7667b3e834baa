/*
 * Checks that Haptics passes play calls to its backend, clamps transient values to 0..1 and
 * forwards nothing once disabled.
 */
#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"

using namespace platform;

TEST(Haptics, TheGlobalSwitchSwallowsEveryCallAndPulsesAreClamped) {
  Engine engine;
  auto backend = std::make_unique<RecordingHapticsBackend>();
  // Kept because ownership moves into haptics below; the pointer is valid only while that backend
  // lives.
  RecordingHapticsBackend* rec = backend.get();
  Haptics haptics(engine, std::move(backend));
  EXPECT_EQ(Haptics::of(engine), &haptics);
  haptics.play(HapticType::Success);
  haptics.play(HapticType::None);  // "none" is no vibration at all
  haptics.playTransient(1.5f, -0.2f);
  // Three calls but two events, since None must not reach the backend.
  ASSERT_EQ(rec->events.size(), 2u);
  EXPECT_EQ(rec->events[0].type, HapticType::Success);
  EXPECT_TRUE(rec->events[1].transient);
  EXPECT_FLOAT_EQ(rec->events[1].intensity, 1.0f);
  EXPECT_FLOAT_EQ(rec->events[1].sharpness, 0.0f);
  haptics.setEnabled(false);
  haptics.play(HapticType::HeavyImpact);
  haptics.playTransient(0.5f, 0.5f);
  EXPECT_EQ(rec->events.size(), 2u);
}
