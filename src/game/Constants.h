#pragma once
// Global haptics settings read by the vibration manager.

namespace game {

struct Constants {
  static inline bool hapticsEnabled = true;
  static inline float hapticFeedbackScale = 1.0f;
};

}  // namespace game
