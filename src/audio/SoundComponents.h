#pragma once
// Small components that level templates place to play sounds: on enable, after a delay, from an
// event list, or for as long as the player drags.

#include <string>

#include "audio/SoundModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"

namespace game {

class InputManager;

// Plays `soundName` when enabled (after `delay` seconds when it is not 0).
class PlaySound : public platform::Component {
  MARIONETTE_COMPONENT(PlaySound, platform::Component)
 public:
  std::string soundName;
  float delay = 0.0f;
  float playTimestamp = 0.0f;

  virtual void playSound();
  // For event lists fired repeatedly (collisions): plays only when more than `minimumGap`
  // seconds have passed since the last play.
  void playSoundWithDelayBetweenPlays(float minimumGap);

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<PlaySound>& b);

 protected:
  void onEnable() override;
  virtual void playNow();

 private:
  platform::Sequence doPlayAfterDelay();
};

// A random punch, with an optional impact vibration.
class PlayPunchSound : public PlaySound {
  MARIONETTE_COMPONENT(PlayPunchSound, PlaySound)
 public:
  bool vibrate = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void playNow() override;
};

class PlayVoiceSound : public platform::Component {
  MARIONETTE_COMPONENT(PlayVoiceSound, platform::Component)
 public:
  enum class VoiceSound {
    Happy1,
    Happy2,
    Happy3,
    Surprised,
    Gasp,
    CartoonFall,
    Impressed,
    Understood,
    Yawn,
    OutOfBreath,
    Kiss,
    Laugh,
    Angry,
    Sad,
    AngryBabbling,
    KarateShout,
    PleasedGasp,
    Huh,
    Aww,
  };
  VoiceSound voice = VoiceSound::Happy1;
  float delay = 0.0f;

  static const char* voiceName(VoiceSound voice);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;

 private:
  platform::Sequence doPlay();
  void playNow();
};

// The next of the talking sounds, after `delay` (at least one frame).
class PlayTalkingSound : public platform::Component {
  MARIONETTE_COMPONENT(PlayTalkingSound, platform::Component)
 public:
  float delay = 0.0f;
  virtual void playSound();
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;

 private:
  platform::Sequence doPlay();
};

// A random swoosh one frame after being enabled.
class PlaySwooshSound : public platform::Component {
  MARIONETTE_COMPONENT(PlaySwooshSound, platform::Component)
 public:
  virtual void playSound();

 protected:
  void onEnable() override;

 private:
  platform::Sequence doPlay();
};

class PlayMusicalNoteSound : public platform::Component {
  MARIONETTE_COMPONENT(PlayMusicalNoteSound, platform::Component)
 public:
  bool vibrate = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class PlayPlacementSound : public platform::Component {
  MARIONETTE_COMPONENT(PlayPlacementSound, platform::Component)
 public:
  bool vibrate = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

// Keeps a sound running while enabled, or only while the player drags: it pauses a quarter of a
// second after the last movement and resumes where it paused.
class PlaySoundWhileEnabled : public platform::Component {
  MARIONETTE_COMPONENT(PlaySoundWhileEnabled, platform::Component)
 public:
  static constexpr float STILL_AFTER = 0.25f;

  std::string soundName;
  SoundModel* sound = nullptr;
  bool onlyWhenTouchMoving = false;
  platform::Ref<InputManager> inputManager;
  float lastTouchMovedTimestamp = 0.0f;
  bool isPlaying = false;

  void setPlaying(bool playing);
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void handleTouchMoved(platform::vec2 delta);
  void handleTouchToggled(bool touchDown);
  // The held sound's source, or nullptr once the manager that owns the sound is gone.
  platform::AudioSource* heldSource() const;

  platform::Ref<platform::Component> soundOwner_;
};

// Fades an audio source to `targetVolume` over `duration` seconds when enabled.
class FadeAudioSourceVolume : public platform::Component {
  MARIONETTE_COMPONENT(FadeAudioSourceVolume, platform::Component)
 public:
  platform::Ref<platform::AudioSource> audioSource;
  float targetVolume = 0.0f;
  float duration = 0.5f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetAudioSourceParameters : public platform::Component {
  MARIONETTE_COMPONENT(SetAudioSourceParameters, platform::Component)
 public:
  platform::Ref<platform::AudioSource> source;
  float volume = 0.0f;
  float spatialBlend = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

}  // namespace game

MARIONETTE_ENUM(game::PlayVoiceSound::VoiceSound, "Happy1", "Happy2", "Happy3", "Surprised", "Gasp",
                "CartoonFall", "Impressed", "Understood", "Yawn", "OutOfBreath", "Kiss", "Laugh",
                "Angry", "Sad", "AngryBabbling", "KarateShout", "PleasedGasp", "Huh", "Aww");
