#pragma once
// A sound on a scene object: clip, volume, pitch, loop and spatial blend (0 plays flat, 1 is
// heard from the object's position, fading with distance; values between mix the two).

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
  MARIONETTE_COMPONENT(AudioSource, Component)
 public:
  // Distance up to which a positioned sound keeps its full volume; beyond it, volume falls as
  // minDistance / distance.
  static constexpr float MIN_DISTANCE = 1.0f;
  static constexpr float PAUSE_FADE_SECONDS = 0.04f;

  std::shared_ptr<AudioClip> clip;
  bool playOnEnable = false;

  ~AudioSource() override;
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  // From the beginning; a source that is playing starts over.
  void play();
  void pause();
  // Continues a paused source where it stopped. On a real device both pausing and resuming
  // fade over a few milliseconds, so a sound cut mid-wave does not click.
  void unPause();
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  double time() const;

  float volume() const { return volume_; }
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float blend);

  // Gain and direction for a listener at `listenerPosition` (world) facing `listenerRotation`.
  void spatialise(vec3 listenerPosition, quat listenerRotation);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;
  bool ensureVoice();
  void applyFlat();
  void resetFade();
  // One frame of a pause or resume fade; false once it is over.
  bool stepFade(float dt);

  AudioSystem* system_ = nullptr;
  int voice_ = -1;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  float spatialBlend_ = 0.0f;
  float fade_ = 1.0f;
  float fadeTarget_ = 1.0f;
  bool pausing_ = false;  // fading out towards a pause; already paused as far as callers see
};

}  // namespace platform
