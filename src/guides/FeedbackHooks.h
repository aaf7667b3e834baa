#pragma once
// Where guide points and story levels reach the haptics and the placement sound. The audio and
// haptics modules install these when they start; unset hooks do nothing.

#include <functional>

namespace game {

class FeedbackHooks {
 public:
  // The vibration manager's guide-point impact haptic.
  static std::function<void()> guidePointImpactHaptic;
  // The audio manager's placement sound.
  static std::function<void()> playPlacement;
  // Resets the audio manager's placement-sound counter.
  static std::function<void()> resetPlacementSoundCounter;
};

}  // namespace game
