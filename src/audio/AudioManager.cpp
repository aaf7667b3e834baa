/*
 * Plays named sounds from a table, giving each entry an audio source on this object the first time
 * it is heard. The event methods build a name from a counter, the level index or a random number
 * and pass it to play(), which looks it up and starts it now or through a delayed sequence.
 * awake() must build the name index before a lookup can succeed. Muting acts on the listener
 * volume, apart from the saved music preference and the flag that silences voices.
 */
#include "audio/AudioManager.h"

#include "audio/VibrationManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/PersistenceUtils.h"
#include "platform/audio/AudioSystem.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::AudioManager)

void SoundModel::lazyInitializeSource(SceneObject& owner) {
  // An existing source is kept, so the table's clip, volume, pitch and loop are copied only when
  // one is created; later edits to the entry do not reach it.
  if (source.get()) return;
  auto* s = owner.addComponent<AudioSource>();
  s->playOnEnable = false;
  s->clip = clip;
  s->setVolume(volume);
  s->setPitch(pitch);
  s->setLoop(loop);
  source.reset(s);
}

void AudioManager::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("sounds", sounds);
  v("voicesMuted", voicesMuted);
}

void AudioManager::awake() {
  claim(this);
  engine().setService<FeedbackService>(this);
  index_.clear();
  // try_emplace keeps the first entry when two share a name. The index stores positions, so
  // reordering or removing sounds afterwards would make names find the wrong entry.
  for (size_t i = 0; i < sounds.size(); ++i) index_.try_emplace(sounds[i].name, i);
  play("BGM", 0.0f);
  // The music still starts, only unheard, so switching sound back on brings it in mid-tune.
  if (!isMusicActive()) setMuted(true);
}

void AudioManager::onDestroy() {
  release(this);
  // Cleared only while it still points here, so a manager that registered later keeps its place.
  if (engine().service<FeedbackService>() == this) engine().setService<FeedbackService>(nullptr);
}

bool AudioManager::isMusicActive() const {
  return PersistenceUtils::getBool(IS_MUSIC_ACTIVE_KEY, true);
}

void AudioManager::setMusicActive(bool active) {
  PersistenceUtils::setBool(IS_MUSIC_ACTIVE_KEY, active);
}

float AudioManager::now() const { return float(engine().time().time); }

SoundModel* AudioManager::getSound(const std::string& soundName) {
  auto it = index_.find(soundName);
  if (it != index_.end()) return &sounds[it->second];
  // Once per name: a template that asks for a missing sound every frame must not flood the log.
  if (reportedMissing_.insert(soundName).second) {
    engine().logger().warning("Sound " + soundName + " does not exist!");
  }
  return nullptr;
}

SoundModel* AudioManager::play(const std::string& soundName, float delay) {
  SoundModel* sound = getSound(soundName);
  if (!sound) return nullptr;
  if (delay > 0.0f) {
    startSequence(doPlayAfter(sound, delay));
  } else {
    startNow(*sound);
  }
  return sound;
}

// The pointer into sounds is held across the wait, so the table must not be resized while a
// delayed play is pending.
Sequence AudioManager::doPlayAfter(SoundModel* sound, float delay) {
  co_await seconds(delay);
  startNow(*sound);
}

void AudioManager::startNow(SoundModel& sound) {
  sound.lazyInitializeSource(sceneObject());
  if (AudioSource* s = sound.source.get()) s->play();
}

int AudioManager::getLevelIndex() const {
  GameManager* gm = GameManager::Instance;
  Level* level = gm ? gm->level.get() : nullptr;
  return level ? level->levelIndex : 0;
}

void AudioManager::playLevelComplete() {
  // Level 4 gives 4 % 3 + 1 = 2, so "LevelComplete2"; without a level the index is 0 and the first
  // sound plays.
  play("LevelComplete" + std::to_string(getLevelIndex() % 3 + 1));
}

void AudioManager::playPlacement() {
  ++placementCounter;
  // The counter was raised first, so a run goes Place1 to Place13, then Place0 on the fourteenth.
  const std::string name = "Place" + std::to_string(placementCounter % PLACEMENT_SOUNDS);
  const float t = now();
  float delay = 0.0f;
  // A burst of placements is spread into a quick run rather than one loud chord.
  if (t - lastPlacementTimestamp < PLACEMENT_BURST_WINDOW) {
    // With the last slot at 10.00, two placements at 10.02 move it to 10.05 and 10.10 and wait
    // 0.03 and 0.08 seconds. If the slot is still in the past the delay is negative, and play()
    // starts at once.
    lastPlacementTimestamp += PLACEMENT_SPACING;
    delay = lastPlacementTimestamp - t;
  } else {
    lastPlacementTimestamp = t;
  }
  play(name, delay);
}

void AudioManager::playMusicalNote() {
  play("MusicNote" + std::to_string(engine().random().range(1, 5)));
}

void AudioManager::playHappyVoice() {
  if (voicesMuted) return;
  const float t = now();
  // The initial timestamp of -15 lets a voice play even at time zero.
  if (t - lastTimeVoiceSoundPlayed < HAPPY_VOICE_GAP) return;
  lastTimeVoiceSoundPlayed = t;
  play("Happy" + std::to_string(getLevelIndex() % 4 + 1));
}

void AudioManager::playSwoosh() { play("Swoosh" + std::to_string(engine().random().range(1, 5))); }

void AudioManager::playPunch() { play("Punch" + std::to_string(engine().random().range(1, 4))); }

void AudioManager::playTalkingSound() {
  play("Talk" + std::to_string(miscCounter % 3 + 1));
  ++miscCounter;
}

void AudioManager::toggleMuted() {
  // Swaps 0 and 1, but a volume in between is mirrored: 0.3 becomes 0.7. The saved music
  // preference is left alone.
  if (auto* audio = AudioSystem::of(engine()))
    audio->setListenerVolume(1.0f - audio->listenerVolume());
}

void AudioManager::setMuted(bool muted) {
  if (auto* audio = AudioSystem::of(engine())) audio->setListenerVolume(muted ? 0.0f : 1.0f);
}

void AudioManager::vibrateGuidePointImpact() {
  VibrationManager::vibrateGuidePointImpact(engine());
}
void AudioManager::vibrateMediumImpact() { VibrationManager::vibrateMediumImpact(engine()); }
void AudioManager::vibrateSuccess() { VibrationManager::vibrateSuccess(engine()); }

}  // namespace game
