/*
 * Drives one backend voice for a scene object and keeps volume, pitch, loop, blend and fade on its
 * own side. The voice is created at the first play() and addressed by index, with -1 meaning none.
 * Flat sources send their gain straight away through applyFlat, while positioned ones get theirs
 * from the AudioSystem, which calls spatialise at the end of the frame. Pausing and resuming on an
 * audible device run as short fades that the system advances through stepFade.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(AudioSource)

AudioSource::~AudioSource() {
  // onDestroy and the system's own destructor both clear system_, so a voice released there is not
  // released again here.
  if (system_) {
    if (voice_ >= 0) system_->backend().destroyVoice(voice_);
    system_->remove(this);
  }
}

void AudioSource::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("clip", clip);
  v("volume", volume_);
  v("pitch", pitch_);
  v("loop", loop_);
  v("spatialBlend", spatialBlend_);
  v("playOnEnable", playOnEnable);
}

void AudioSource::awake() {
  system_ = AudioSystem::of(engine());
  if (system_) system_->add(this);
}

void AudioSource::onEnable() {
  if (playOnEnable) play();
}

void AudioSource::onDisable() {
  if (system_ && voice_ >= 0) system_->backend().stop(voice_);
}

void AudioSource::onDestroy() {
  if (!system_) return;
  if (voice_ >= 0) system_->backend().destroyVoice(voice_);
  voice_ = -1;
  system_->remove(this);
  system_ = nullptr;
}

// Gives the source a voice if it has none yet; false means there is no audio system, and play()
// then does nothing.
bool AudioSource::ensureVoice() {
  if (!system_) {
    // Created before the system existed or outside awake (a bare object in a test).
    system_ = AudioSystem::of(engine());
    if (!system_) return false;
    system_->add(this);
  }
  if (voice_ < 0) voice_ = system_->backend().createVoice();
  return voice_ >= 0;
}

// Sends the pitch in either case, but gain and direction only at zero blend; otherwise they would
// overwrite what spatialise computed.
void AudioSource::applyFlat() {
  if (voice_ < 0 || !system_) return;
  AudioBackend& b = system_->backend();
  b.setPitch(voice_, pitch_);
  if (spatialBlend_ <= 0.0f) {
    b.setGain(voice_, volume_ * fade_);
    b.setDirection(voice_, vec3(0.0f));
  }
}

void AudioSource::resetFade() {
  fade_ = fadeTarget_ = 1.0f;
  pausing_ = false;
  if (system_) system_->stopFade(this);
}

bool AudioSource::stepFade(float dt) {
  if (voice_ < 0 || !system_) return false;
  // A full fade takes 0.04 s: with dt = 0.016 the step is 0.4, and a fade-out goes 1, 0.6, 0.2, 0.
  // Clamping to the target makes the equality test below exact.
  const float step = dt / PAUSE_FADE_SECONDS;
  fade_ = fadeTarget_ > fade_ ? std::min(fadeTarget_, fade_ + step)
                              : std::max(fadeTarget_, fade_ - step);
  applyFlat();
  if (fade_ != fadeTarget_) return true;
  // The voice is paused only now, once its gain has reached zero.
  if (pausing_) {
    system_->backend().pause(voice_);
    pausing_ = false;
  }
  return false;
}

void AudioSource::play() {
  if (!clip || !ensureVoice()) return;
  // Cancels a pause still in progress, so the new start is at full fade and is not paused a few
  // frames later. Gain and pitch go out before the voice starts.
  resetFade();
  applyFlat();
  system_->backend().play(voice_, clip, loop_);
}

void AudioSource::pause() {
  if (!system_ || voice_ < 0) return;
  AudioBackend& b = system_->backend();
  // With nothing audible to smooth, the pause takes effect at once.
  if (system_->silent() || !b.isPlaying(voice_)) {
    b.pause(voice_);
    return;
  }
  fadeTarget_ = 0.0f;
  pausing_ = true;
  system_->startFade(this);
}

void AudioSource::unPause() {
  if (!system_ || voice_ < 0) return;
  AudioBackend& b = system_->backend();
  // The source is still in the system's fading list and its voice never stopped, so raising the
  // target is enough; the gain climbs from where it is.
  if (pausing_) {  // still fading out: turn round
    pausing_ = false;
    fadeTarget_ = 1.0f;
    return;
  }
  if (!b.isPaused(voice_)) return;
  if (!system_->silent()) {
    fade_ = 0.0f;
    fadeTarget_ = 1.0f;
    applyFlat();
    system_->startFade(this);
  }
  b.resume(voice_);
}

void AudioSource::stop() {
  if (!system_ || voice_ < 0) return;
  resetFade();
  system_->backend().stop(voice_);
}

bool AudioSource::isPlaying() const {
  return system_ && voice_ >= 0 && !pausing_ && system_->backend().isPlaying(voice_);
}
bool AudioSource::isPaused() const {
  return system_ && voice_ >= 0 && (pausing_ || system_->backend().isPaused(voice_));
}
double AudioSource::time() const {
  return system_ && voice_ >= 0 ? system_->backend().position(voice_) : 0.0;
}

void AudioSource::setVolume(float volume) {
  volume_ = std::max(0.0f, volume);
  applyFlat();
}

void AudioSource::setPitch(float pitch) {
  pitch_ = pitch;
  applyFlat();
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (system_ && voice_ >= 0) system_->backend().setLoop(voice_, loop);
}

void AudioSource::setSpatialBlend(float blend) {
  spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
  // Moves the source in or out of the positioned list first; at zero blend applyFlat then restores
  // plain gain and a centred direction.
  if (system_) system_->refresh(*this);
  applyFlat();
}

void AudioSource::spatialise(vec3 listenerPosition, quat listenerRotation) {
  if (voice_ < 0 || !system_) return;
  const vec3 offset = transform().position() - listenerPosition;
  const float distance = glm::length(offset);
  // Example: volume 1, no fade, blend 0.5 and distance 4 give an attenuation of 0.25 and a gain of
  // 0.5 + 0.5 * 0.25 = 0.625.
  const float attenuation = distance > MIN_DISTANCE ? MIN_DISTANCE / distance : 1.0f;
  const float b = spatialBlend_;
  const vec3 local =
      distance > 1e-4f ? glm::inverse(listenerRotation) * (offset / distance) : vec3(0.0f);
  AudioBackend& backend = system_->backend();
  backend.setGain(voice_, volume_ * fade_ * ((1.0f - b) + b * attenuation));
  // A partly positioned sound is pulled towards the centre in proportion to its blend.
  backend.setDirection(voice_, local * b);
}

}  // namespace platform
