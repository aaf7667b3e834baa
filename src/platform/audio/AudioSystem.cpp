/*
 * Owns the audio backend and does the per-frame work for the sources registered with it. Sources
 * add themselves, and the system keeps plain pointers to them in three lists: all, positioned and
 * fading. A source must therefore call remove() before it goes away. At the end of a frame fades
 * advance first, then positioned sources are placed, then the backend updates.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"

namespace platform {

AudioSystem::AudioSystem(Engine& engine, AudioOutput output) : engine_(engine) {
  if (output == AudioOutput::Device) {
    std::string error;
    backend_ = makeOpenALBackend(error);
    if (!backend_) {
      engine.logger().log("Audio: " + error + "; the game runs without sound");
    } else if (backend_->silent()) {
      engine.logger().log("Audio: the sound device plays to nowhere; the game runs without sound");
    }
  }
  // From here on backend_ is never null. The other constructor keeps what it is given, which must
  // not be null.
  if (!backend_) backend_ = makeNullAudioBackend();
  install();
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
  install();
}

void AudioSystem::install() {
  engine_.setService<AudioSystem>(this);
  engine_.addSystem(this);
}

AudioSystem::~AudioSystem() {
  // Sources may outlive the system; with system_ cleared, their calls no longer reach the backend.
  for (AudioSource* s : sources_) {
    if (s->voice_ >= 0) backend_->destroyVoice(s->voice_);
    s->voice_ = -1;
    s->system_ = nullptr;
  }
  engine_.removeSystem(this);
  if (engine_.service<AudioSystem>() == this) engine_.setService<AudioSystem>(nullptr);
}

void AudioSystem::setListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->setListenerGain(listenerVolume_);
}

void AudioSystem::add(AudioSource* source) {
  sources_.push_back(source);
  // Lists a source whose blend was set before it had a system.
  refresh(*source);
}

void AudioSystem::remove(AudioSource* source) {
  std::erase(sources_, source);
  std::erase(positioned_, source);
  std::erase(fading_, source);
}

void AudioSystem::startFade(AudioSource* source) {
  if (std::find(fading_.begin(), fading_.end(), source) == fading_.end()) fading_.push_back(source);
}

void AudioSystem::stopFade(AudioSource* source) { std::erase(fading_, source); }

void AudioSystem::refresh(AudioSource& source) {
  const bool positioned = source.spatialBlend() > 0.0f;
  const bool listed =
      std::find(positioned_.begin(), positioned_.end(), &source) != positioned_.end();
  if (positioned && !listed) positioned_.push_back(&source);
  if (!positioned && listed) std::erase(positioned_, &source);
}

void AudioSystem::onEndOfFrame() {
  if (!fading_.empty()) {
    const float dt = engine_.time().unscaledDeltaTime;
    // Runs before the positioning below so that spatialise uses the new fade value. stepFade must
    // not call startFade or stopFade, as this list is being rewritten.
    std::erase_if(fading_, [dt](AudioSource* s) { return !s->stepFade(dt); });
  }
  if (!positioned_.empty()) {
    Transform* listener = listener_.get();
    if (!listener) {
      if (Camera* main = Camera::main(engine_)) listener = &main->transform();
    }
    const vec3 at = listener ? listener->position() : vec3(0.0f);
    const quat facing = listener ? listener->rotation() : quat(1, 0, 0, 0);
    for (AudioSource* s : positioned_) s->spatialise(at, facing);
  }
  backend_->update(engine_.time().unscaledDeltaTime);
}

}  // namespace platform
