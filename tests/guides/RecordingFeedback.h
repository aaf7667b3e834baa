#pragma once
// A feedback service that counts what guide points ask for; installed on the test's engine.

#include <functional>

#include "game/FeedbackService.h"

namespace touchtest {

struct RecordingFeedback : game::FeedbackService {
  int impacts = 0;
  int placements = 0;
  std::function<void()> onImpact;  // may throw, to stand for a failing motor

  void playSound(const std::string&, float) override {}
  void playLevelComplete() override {}
  void playHappyVoice() override {}
  void playPlacement() override { ++placements; }
  void resetPlacementSoundCounter() override {}
  void setMuted(bool) override {}
  void setVoicesMuted(bool) override {}
  void vibrateGuidePointImpact() override {
    ++impacts;
    if (onImpact) onImpact();
  }
  void vibrateMediumImpact() override {}
  void vibrateSuccess() override {}
};

}  // namespace touchtest
