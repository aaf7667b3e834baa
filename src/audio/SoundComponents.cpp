/*
 * Lets scene objects make sounds by being enabled, by named operations or by the player's drag.
 * The one-shot components wait out their delay, if they have one, then ask the current
 * AudioManager for a sound and stay silent when there is none. The sustained one instead keeps the
 * table entry it started, so it can pause and resume that entry's source as touches come and go.
 * The remaining helpers skip the manager and change the volume or spatial blend of an AudioSource
 * they are given.
 */
#include "audio/SoundComponents.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "game/Level.h"
#include "game/TransformUtils.h"
#include "input/InputManager.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::PlaySound)
MARIONETTE_REGISTER_COMPONENT(game::PlayPunchSound)
MARIONETTE_REGISTER_COMPONENT(game::PlayVoiceSound)
MARIONETTE_REGISTER_COMPONENT(game::PlayTalkingSound)
MARIONETTE_REGISTER_COMPONENT(game::PlaySwooshSound)
MARIONETTE_REGISTER_COMPONENT(game::PlayMusicalNoteSound)
MARIONETTE_REGISTER_COMPONENT(game::PlayPlacementSound)
MARIONETTE_REGISTER_COMPONENT(game::PlaySoundWhileEnabled)
MARIONETTE_REGISTER_COMPONENT(game::FadeAudioSourceVolume)
MARIONETTE_REGISTER_COMPONENT(game::SetAudioSourceParameters)

// ---- PlaySound, PlayPunchSound ----

void PlaySound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("soundName", soundName);
  v("delay", delay);
  v("playTimestamp", playTimestamp);
}

void PlaySound::registerOperations(OperationBuilder<PlaySound>& b) {
  // Event lists call these by string, so the names must match what templates contain.
  b.add("playSound", &PlaySound::playSound);
  b.add("playSoundWithDelayBetweenPlays", &PlaySound::playSoundWithDelayBetweenPlays);
}

void PlaySound::onEnable() { playSound(); }

void PlaySound::playSound() {
  // Zero plays within this same call; any other delay goes through a sequence and sounds later.
  if (delay != 0.0f) {
    startSequence(doPlayAfterDelay());
  } else {
    playNow();
  }
}

Sequence PlaySound::doPlayAfterDelay() {
  co_await seconds(delay);
  playNow();
}

void PlaySound::playSoundWithDelayBetweenPlays(float minimumGap) {
  // The gap runs from the last actual start, because playNow() writes the timestamp after any
  // delay. With a start at 3.0 and a gap of 0.5, a call at 3.4 is dropped and one at 3.6 goes
  // through.
  if (float(engine().time().time) - playTimestamp > minimumGap) playSound();
}

void PlaySound::playNow() {
  // Written even when there is no manager to play the sound, so the gap applies all the same.
  playTimestamp = float(engine().time().time);
  if (AudioManager::Instance) AudioManager::Instance->play(soundName, 0.0f);
}

void PlayPunchSound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delay", delay);
  v("playTimestamp", playTimestamp);
  v("vibrate", vibrate);
}

void PlayPunchSound::playNow() {
  playTimestamp = float(engine().time().time);
  if (AudioManager::Instance) AudioManager::Instance->playPunch();
  // Outside the manager check, so the pulse comes even when no sound can play.
  if (vibrate) VibrationManager::vibrateGuidePointImpact(engine());
}

// ---- PlayVoiceSound ----

const char* PlayVoiceSound::voiceName(VoiceSound voice) {
  // The registered enum names double as sound names, so each voice needs a table entry spelled the
  // same way, and the names must be listed in enum order.
  const auto& names = EnumNames<VoiceSound>::names();
  const auto i = size_t(voice);
  return i < names.size() ? names[i].c_str() : "";
}

void PlayVoiceSound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("voice", voice);
  v("delay", delay);
}

void PlayVoiceSound::onEnable() {
  if (delay != 0.0f) {
    startSequence(doPlay());
  } else {
    playNow();
  }
}

Sequence PlayVoiceSound::doPlay() {
  co_await seconds(delay);
  playNow();
}

void PlayVoiceSound::playNow() {
  AudioManager* audio = AudioManager::Instance;
  // Checked after the delay, so muting voices during the wait still silences this one.
  if (!audio || audio->voicesMuted) return;
  audio->play(voiceName(voice), 0.0f);
}

// ---- PlayTalkingSound, PlaySwooshSound ----

void PlayTalkingSound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("delay", delay);
}

// Goes through the sequence even for a zero delay, unlike PlaySound, which then plays directly.
void PlayTalkingSound::onEnable() { startSequence(doPlay()); }

Sequence PlayTalkingSound::doPlay() {
  co_await seconds(delay);
  playSound();
}

void PlayTalkingSound::playSound() {
  if (AudioManager::Instance) AudioManager::Instance->playTalkingSound();
}

void PlaySwooshSound::onEnable() { startSequence(doPlay()); }

Sequence PlaySwooshSound::doPlay() {
  // The swoosh starts a frame after the object is enabled, not within onEnable().
  co_await nextFrame();
  playSound();
}

void PlaySwooshSound::playSound() {
  if (AudioManager::Instance) AudioManager::Instance->playSwoosh();
}

// ---- PlayMusicalNoteSound, PlayPlacementSound ----

void PlayMusicalNoteSound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("vibrate", vibrate);
}

void PlayMusicalNoteSound::onEnable() {
  if (AudioManager::Instance) AudioManager::Instance->playMusicalNote();
  if (vibrate) VibrationManager::vibrateGuidePointImpact(engine());
}

void PlayPlacementSound::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("vibrate", vibrate);
}

void PlayPlacementSound::onEnable() {
  if (AudioManager::Instance) AudioManager::Instance->playPlacement();
  if (vibrate) VibrationManager::vibrateGuidePointImpact(engine());
}

// ---- PlaySoundWhileEnabled ----

void PlaySoundWhileEnabled::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("soundName", soundName);
  v("onlyWhenTouchMoving", onlyWhenTouchMoving);
  v("inputManager", inputManager);
}

// Listens from start until destruction, not just while enabled; setPlaying() turns away movement
// that arrives while the component is disabled. onlyWhenTouchMoving is read here, so switching it
// on later adds no listeners.
void PlaySoundWhileEnabled::start() {
  if (!onlyWhenTouchMoving) return;
  if (!inputManager.get()) {
    if (Level* level = TransformUtils::findLevelParent(&transform())) {
      inputManager.reset(InputManager::findForLevel(*level));
    }
  }
  if (InputManager* input = inputManager.get()) {
    input->addTouchMovementListener(this, &PlaySoundWhileEnabled::handleTouchMoved);
    input->addTouchToggleListener(this, &PlaySoundWhileEnabled::handleTouchToggled);
  }
}

// A drag-only sound waits for the first movement: starting it on enable would play a stray
// quarter second of drag noise whenever a level loads.
void PlaySoundWhileEnabled::onEnable() {
  if (!onlyWhenTouchMoving) setPlaying(true);
}
void PlaySoundWhileEnabled::onDisable() { setPlaying(false); }

void PlaySoundWhileEnabled::onDestroy() {
  if (InputManager* input = inputManager.get()) {
    input->removeTouchMovementListener(this, &PlaySoundWhileEnabled::handleTouchMoved);
    input->removeTouchToggleListener(this, &PlaySoundWhileEnabled::handleTouchToggled);
  }
  // The source sits on the manager's object and can outlive this component, so it has to be
  // stopped here or a looping sound could play on.
  if (AudioSource* s = heldSource()) s->stop();
  sound = nullptr;
}

AudioSource* PlaySoundWhileEnabled::heldSource() const {
  // sound points into the manager's table, so the owner is checked before the pointer is followed;
  // once the manager is gone there is no source to touch.
  return sound && soundOwner_.get() ? sound->source.get() : nullptr;
}

void PlaySoundWhileEnabled::update() {
  // A finger resting on the screen sends no movement, so silence has to be noticed by polling the
  // time since the last one.
  if (onlyWhenTouchMoving && float(engine().time().time) - lastTouchMovedTimestamp > STILL_AFTER) {
    setPlaying(false);
  }
}

void PlaySoundWhileEnabled::handleTouchMoved(vec2) { setPlaying(true); }

void PlaySoundWhileEnabled::handleTouchToggled(bool touchDown) {
  if (!touchDown) setPlaying(false);
}

void PlaySoundWhileEnabled::setPlaying(bool playing) {
  // Only starting needs an active component; pausing must still work from onDisable().
  if (playing && !isActiveAndEnabled()) return;
  // Refreshed before the unchanged-state return below, so each movement of a long drag renews the
  // time limit. After that return, update() would pause the sound in the middle of the drag.
  if (playing) lastTouchMovedTimestamp = float(engine().time().time);
  if (playing == isPlaying) return;
  isPlaying = playing;
  engine().logger().log(std::string("setPlaying ") + (playing ? "True" : "False"));
  if (playing) {
    // The first start, or one after the manager was destroyed, plays through the current manager
    // and remembers it. Later starts resume the same source from where it was paused.
    if (!sound || !soundOwner_.get()) {
      AudioManager* manager = AudioManager::Instance;
      sound = manager ? manager->play(soundName, 0.0f) : nullptr;
      soundOwner_.reset(manager);
    } else if (AudioSource* s = heldSource()) {
      s->unPause();
    }
  } else if (AudioSource* s = heldSource()) {
    // Paused rather than stopped, so unPause() can carry on from the same position instead of
    // repeating the opening of the clip.
    s->pause();
  }
}

// ---- audio source helpers ----

void FadeAudioSourceVolume::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("audioSource", audioSource);
  v("targetVolume", targetVolume);
  v("duration", duration);
}

void FadeAudioSourceVolume::onEnable() {
  AudioSource* s = audioSource.get();
  TweenManager* tweens = engine().service<TweenManager>();
  if (!s || !tweens) return;
  // The tween runs on over later frames, so the callbacks hold a Ref and check it: if the source
  // is destroyed meanwhile, reading gives 0 and writing does nothing.
  Ref<AudioSource> target(s);
  tweens
      ->to<float>([target] { return target.get() ? target->volume() : 0.0f; },
                  [target](const float& v) {
                    if (target.get()) target->setVolume(v);
                  },
                  targetVolume, duration)
      .setTarget(s);
}

void SetAudioSourceParameters::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("source", source);
  v("volume", volume);
  v("spatialBlend", spatialBlend);
}

void SetAudioSourceParameters::onEnable() {
  // Applied on each enable, so it overwrites whatever volume or blend was set in between, such as
  // the result of a fade.
  if (AudioSource* s = source.get()) {
    s->setVolume(volume);
    s->setSpatialBlend(spatialBlend);
  }
}

}  // namespace game
