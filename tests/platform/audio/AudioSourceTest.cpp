// Audio sources on the silent stand-in and on a recording device: restart, pause and resume,
// loops, play-on-enable, spatial blend, listener volume and the device fallback.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

using namespace platform;

namespace {

// One channel at 1000 Hz makes a sample last a millisecond, so 0.5 seconds is 500 zero samples.
std::shared_ptr<AudioClip> clipOfSeconds(double seconds) {
  return AudioClip::fromSamples(std::vector<int16_t>(size_t(seconds * 1000), 0), 1, 1000);
}

// Keeps the last gain and direction each voice was given, and plays nothing.
class GainRecorder : public AudioBackend {
 public:
  // Voices, transport and positions are forwarded to this null backend, so isPlaying and time
  // behave as in real playback while the recorder only has to note gains and directions.
  std::unique_ptr<AudioBackend> timing = makeNullAudioBackend();
  std::map<Voice, float> gain;
  std::map<Voice, vec3> direction;
  float listenerGain = 1.0f;

  // Decides what silent() reports. The fade test sets it before handing the recorder to the
  // AudioSystem, because pause and resume are expected to fade only on a backend that is not
  // silent.
  bool audible = false;
  bool silent() const override { return !audible; }
  std::string deviceName() const override { return "recorder"; }
  Voice createVoice() override { return timing->createVoice(); }
  void destroyVoice(Voice v) override { timing->destroyVoice(v); }
  void play(Voice v, const std::shared_ptr<AudioClip>& c, bool loop) override {
    timing->play(v, c, loop);
  }
  void pause(Voice v) override { timing->pause(v); }
  void resume(Voice v) override { timing->resume(v); }
  void stop(Voice v) override { timing->stop(v); }
  bool isPlaying(Voice v) const override { return timing->isPlaying(v); }
  bool isPaused(Voice v) const override { return timing->isPaused(v); }
  double position(Voice v) const override { return timing->position(v); }
  void setLoop(Voice v, bool l) override { timing->setLoop(v, l); }
  void setPitch(Voice v, float p) override { timing->setPitch(v, p); }
  // Only the latest value per voice is kept, and destroyVoice does not erase it, so entries of
  // destroyed voices stay in the map.
  void setGain(Voice v, float g) override { gain[v] = g; }
  void setDirection(Voice v, vec3 d) override { direction[v] = d; }
  void setListenerGain(float g) override { listenerGain = g; }
  void update(float dt) override { timing->update(dt); }
};

class AudioSourceTest : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after the engine it refers to, so it is built after it and destroyed before it.
  AudioSystem audio{engine, AudioOutput::Silent};

  AudioSource* source(double seconds, bool loop = false) {
    auto* s = engine.createObject("Sound")->addComponent<AudioSource>();
    s->clip = clipOfSeconds(seconds);
    s->setLoop(loop);
    return s;
  }
  // The expected times in these tests take a step as 1/60 s, so 15 frames are 0.25 s.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
};

}  // namespace

TEST_F(AudioSourceTest, PlaysForItsLengthRestartsWhenPlayedAgainAndLoops) {
  AudioSource* once = source(0.5);
  AudioSource* looped = source(0.5, true);
  once->play();
  looped->play();
  frames(15);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 0.25, 0.02);
  once->play();  // from the beginning, not a second layer
  EXPECT_NEAR(once->time(), 0.0, 1e-9);
  // 40 frames are about 0.67 s, longer than the 0.5 s clip, so the restarted source has run out.
  frames(40);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looped->isPlaying());
  // The looped source was never restarted: 15 + 40 = 55 frames are 0.917 s, which wraps to 0.417 s
  // in a 0.5 s clip.
  EXPECT_NEAR(looped->time(), std::fmod(55.0 / 60.0, 0.5), 0.02);
}

TEST_F(AudioSourceTest, PauseKeepsThePlaceAndTimeScaleDoesNotSlowSound) {
  AudioSource* s = source(2.0);
  s->setPitch(2.0f);
  s->play();
  frames(6);  // 0.1 s at double speed
  s->pause();
  EXPECT_TRUE(s->isPaused());
  EXPECT_FALSE(s->isPlaying());
  // Had the pause not held the place, these 30 frames would have added a full second of clip time
  // at double pitch.
  frames(30);
  EXPECT_NEAR(s->time(), 0.2, 0.02);
  engine.time().timeScale = 0.0f;  // a frozen game still sounds at normal speed
  s->unPause();
  // Another 0.1 s at double pitch adds 0.2 s to the 0.2 s held by the pause, giving 0.4 s.
  frames(6);
  EXPECT_NEAR(s->time(), 0.4, 0.02);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
}

TEST_F(AudioSourceTest, PlaysOnEnableOnlyWithItsFlag) {
  SceneObject* quiet = engine.createObject("Quiet");
  SceneObject* loud = engine.createObject("Loud");
  // Both objects are switched off before they get their sources, so enabling waits until the clip
  // and the flag are set. On an active object it would run inside addComponent, before either.
  quiet->setActive(false);
  loud->setActive(false);
  auto* a = quiet->addComponent<AudioSource>();
  auto* b = loud->addComponent<AudioSource>();
  a->clip = b->clip = clipOfSeconds(1.0);
  b->playOnEnable = true;
  quiet->setActive(true);
  loud->setActive(true);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  loud->setActive(false);  // disabling stops it
  EXPECT_FALSE(b->isPlaying());
}

TEST(AudioSpatialBlend, MixesFlatAndDistanceAttenuatedOutput) {
  Engine engine;
  auto recorder = std::make_unique<GainRecorder>();
  // Ownership moves into the AudioSystem below; this plain pointer is valid only while that system
  // lives.
  GainRecorder* rec = recorder.get();
  AudioSystem audio(engine, std::move(recorder));
  SceneObject* ear = engine.createObject("Ear");
  audio.setListener(&ear->transform());
  struct Case {
    float blend;
    float expectedGain;
    float expectedPan;
  } cases[] = {
      {0.0f, 0.8f, 0.0f}, {1.0f, 0.8f * 0.25f, 1.0f}, {0.5f, 0.8f * (0.5f + 0.5f * 0.25f), 0.5f}};
  // At four units the expected attenuation is 0.25. A blend of 0.5 takes half of the flat gain and
  // half of the attenuated one: 0.8 * (0.5 + 0.125) = 0.5. The pan grows with the blend, from 0 to
  // 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    SceneObject* o = engine.createObject("Source");
    o->transform().setPosition({4.0f, 0.0f, 0.0f});  // to the right, four units away
    auto* s = o->addComponent<AudioSource>();
    s->clip = clipOfSeconds(1.0);
    s->setVolume(0.8f);
    s->setSpatialBlend(c.blend);
    s->play();
    engine.step();
    // Takes the highest voice number as the one just created. Earlier cases leave their entries in
    // the map, so this holds only while voice numbers rise.
    const int v = rec->gain.rbegin()->first;
    EXPECT_NEAR(rec->gain[v], c.expectedGain, 1e-5f);
    EXPECT_NEAR(rec->direction[v].x, c.expectedPan, 1e-5f);
    engine.destroyImmediately(o);
  }
  // Volume is clamped to at most 1 before it reaches the backend, so 1.7 is both stored and sent
  // as 1.
  audio.setListenerVolume(1.7f);
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
  EXPECT_FLOAT_EQ(rec->listenerGain, 1.0f);
  audio.setListenerVolume(0.0f);
  EXPECT_FLOAT_EQ(rec->listenerGain, 0.0f);
}

TEST(AudioPauseFade, OnADevicePauseAndResumeFadeInsteadOfCuttingTheWave) {
  Engine engine;
  auto recorder = std::make_unique<GainRecorder>();
  GainRecorder* rec = recorder.get();
  rec->audible = true;
  AudioSystem audio(engine, std::move(recorder));
  auto* s = engine.createObject("Loop")->addComponent<AudioSource>();
  s->clip = clipOfSeconds(10.0);
  s->setVolume(0.5f);
  s->play();
  engine.step();
  const int v = rec->gain.begin()->first;
  EXPECT_FLOAT_EQ(rec->gain[v], 0.5f);
  s->pause();
  EXPECT_TRUE(s->isPaused());  // at once for callers
  EXPECT_FALSE(s->isPlaying());
  engine.step();
  EXPECT_GT(rec->gain[v], 0.0f);
  EXPECT_LT(rec->gain[v], 0.5f);
  EXPECT_TRUE(rec->timing->isPlaying(v));  // still sounding, quieter
  // The first step left the gain between 0 and 0.5. Three more bring it to 0, and only then is the
  // backend voice itself paused.
  for (int i = 0; i < 3; ++i) engine.step();
  EXPECT_FLOAT_EQ(rec->gain[v], 0.0f);
  EXPECT_TRUE(rec->timing->isPaused(v));
  // Noted while paused, to show later that resuming went on from here and did not start over.
  const double at = s->time();
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  // The source counts as playing at once, but its gain climbs from 0 over the next steps, so the
  // wave does not jump back in at full level.
  EXPECT_FLOAT_EQ(rec->gain[v], 0.0f);
  engine.step();
  EXPECT_GT(rec->gain[v], 0.0f);
  for (int i = 0; i < 3; ++i) engine.step();
  EXPECT_FLOAT_EQ(rec->gain[v], 0.5f);
  EXPECT_GT(s->time(), at);
  // Resuming while the fade-out is still running turns it round without a pause.
  s->pause();
  // A single step leaves the fade-out unfinished, so the backend voice has not been paused yet
  // when unPause arrives.
  engine.step();
  s->unPause();
  for (int i = 0; i < 4; ++i) engine.step();
  EXPECT_FALSE(rec->timing->isPaused(v));
  EXPECT_FLOAT_EQ(rec->gain[v], 0.5f);
}

TEST(AudioDevice, ADeviceThatPlaysToNowhereIsSaidOnceAndEverythingStillWorks) {
  // OpenAL Soft reads this variable when it picks an output, so it has to be set before the
  // AudioSystem opens a device. It stays set for the rest of the process.
  setenv("ALSOFT_DRIVERS", "null", 1);
  Engine engine;
  // Turned on before the AudioSystem exists, so that a message logged while it is being built can
  // still be found at the end.
  engine.logger().setKeepHistory(true);
  {
    AudioSystem audio(engine, AudioOutput::Device);
    EXPECT_TRUE(audio.silent());
    auto* s = engine.createObject("Sound")->addComponent<AudioSource>();
    s->clip = clipOfSeconds(1.0);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    s->pause();
    EXPECT_TRUE(s->isPaused());
    s->play();  // from a pause: starts over rather than resuming
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.05);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    engine.step();

    // Music streams from its Ogg file, a few buffers ahead.
    auto* music = engine.createObject("Music")->addComponent<AudioSource>();
    music->clip =
        AudioClip::loadFile(std::string(MARIONETTE_SOURCE_DIR) + "/assets/sounds/BGM.ogg");
    ASSERT_TRUE(music->clip->streamed());
    music->setLoop(true);
    music->play();
    for (int i = 0; i < 5; ++i) engine.step();
    EXPECT_TRUE(music->isPlaying());
    music->pause();
    for (int i = 0; i < 5; ++i) engine.step();
    EXPECT_TRUE(music->isPaused());
    music->unPause();
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
  }
  EXPECT_TRUE(engine.logger().contains("the game runs without sound"));
  // The inner scope has destroyed the AudioSystem while the engine lives on, so the lookup must
  // give null and not a dangling pointer.
  EXPECT_EQ(engine.service<AudioSystem>(), nullptr);
}
