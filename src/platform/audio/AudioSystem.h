#pragma once
// Sound output for one engine: the device (or its silent stand-in), the global listener volume
// and the audio sources alive in the scene. Audio runs on real time, so a slowed or frozen game
// still sounds at normal speed.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

namespace platform {

class AudioSource;

enum class AudioOutput {
  Silent,  // never opens a device (headless runs, tests)
  Device,  // the default sound device; silent, with one notice, when there is none
};

class AudioSystem : public EngineSystem {
 public:
  // Registers itself as the engine's AudioSystem service and as a system.
  AudioSystem(Engine& engine, AudioOutput output);
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  static AudioSystem* of(Engine& engine) { return engine.service<AudioSystem>(); }

  AudioBackend& backend() { return *backend_; }
  bool silent() const { return backend_->silent(); }

  // The global listener volume, 0..1.
  float listenerVolume() const { return listenerVolume_; }
  void setListenerVolume(float volume);

  // Where positioned sounds are heard from; the main camera when nothing is set.
  void setListener(Transform* listener) { listener_.reset(listener); }

  void onEndOfFrame() override;

  // Used by AudioSource.
  void add(AudioSource* source);
  void remove(AudioSource* source);
  void refresh(AudioSource& source);
  void startFade(AudioSource* source);
  void stopFade(AudioSource* source);
  size_t sourceCount() const { return sources_.size(); }

 private:
  void install();

  Engine& engine_;
  std::unique_ptr<AudioBackend> backend_;
  float listenerVolume_ = 1.0f;
  Ref<Transform> listener_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> positioned_;
  std::vector<AudioSource*> fading_;
};

}  // namespace platform
