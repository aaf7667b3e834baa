#pragma once
// Every sound effect and the music go through this one component and its table of named sounds.
// Repeated events pick from numbered families ("Place3", "Punch2"...) so they do not sound the
// same each time. It is also the engine's FeedbackService while it lives, which is how screens,
// stages and guide points reach sound and vibration.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "audio/SoundModel.h"
#include "game/FeedbackService.h"
#include "game/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace game {

class AudioManager : public platform::Component,
                     public FeedbackService,
                     public Singleton<AudioManager> {
  MARIONETTE_COMPONENT(AudioManager, platform::Component)
 public:
  static constexpr const char* IS_MUSIC_ACTIVE_KEY = "AudioManager_IsMusicActive";
  static constexpr float PLACEMENT_SPACING = 0.05f;
  static constexpr float PLACEMENT_BURST_WINDOW = 0.25f;
  static constexpr float HAPPY_VOICE_GAP = 15.0f;
  static constexpr int PLACEMENT_SOUNDS = 14;

  std::vector<SoundModel> sounds;
  int placementCounter = 0;
  float lastPlacementTimestamp = 0.0f;
  int miscCounter = 0;
  bool voicesMuted = false;
  float lastTimeVoiceSoundPlayed = -15.0f;

  bool isMusicActive() const;
  void setMusicActive(bool active);

  // Starts `soundName` after `delay` seconds of game time (at once when delay <= 0); returns the
  // table entry, or nullptr for a name the table lacks.
  SoundModel* play(const std::string& soundName, float delay = 0.0f);
  SoundModel* getSound(const std::string& soundName);

  void playLevelComplete() override;
  int getLevelIndex() const;
  void playPlacement() override;
  void playMusicalNote();
  void playHappyVoice() override;
  void playSwoosh();
  void playPunch();
  void playTalkingSound();
  void toggleMuted();
  void setMuted(bool muted) override;
  void setVoicedMuted(bool muted) { voicesMuted = muted; }

  // FeedbackService
  void playSound(const std::string& soundName, float delay) override { play(soundName, delay); }
  void resetPlacementSoundCounter() override { placementCounter = 0; }
  void setVoicesMuted(bool muted) override { setVoicedMuted(muted); }
  void vibrateGuidePointImpact() override;
  void vibrateMediumImpact() override;
  void vibrateSuccess() override;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void startNow(SoundModel& sound);
  platform::Sequence doPlayAfter(SoundModel* sound, float delay);
  float now() const;

  std::unordered_map<std::string, size_t> index_;
  std::unordered_set<std::string> reportedMissing_;
};

}  // namespace game
