#pragma once
// What screens, stages and guide points ask of the sound and vibration layer. The interface
// lives down here so those callers need not know the audio module; the audio module installs
// the implementation as an engine service while its manager is alive. Without one, calls are
// only written to the log (see GameSounds).

#include <string>

#include "platform/core/Engine.h"

namespace game {

class FeedbackService {
 public:
  virtual ~FeedbackService() = default;

  static FeedbackService* of(platform::Engine& engine) { return engine.service<FeedbackService>(); }

  // ---- sound ----
  virtual void playSound(const std::string& soundName, float delay) = 0;
  virtual void playLevelComplete() = 0;
  virtual void playHappyVoice() = 0;
  virtual void playPlacement() = 0;
  virtual void resetPlacementSoundCounter() = 0;
  virtual void setMuted(bool muted) = 0;
  virtual void setVoicesMuted(bool muted) = 0;

  // ---- vibration ----
  virtual void vibrateGuidePointImpact() = 0;
  virtual void vibrateMediumImpact() = 0;
  virtual void vibrateSuccess() = 0;
};

}  // namespace game
