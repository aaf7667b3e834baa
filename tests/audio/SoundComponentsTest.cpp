// The sound components placed in templates: delays, voices, the drag-only loop, fades and
// source parameters.

#include "AudioFixture.h"
#include "audio/SoundComponents.h"
#include "input/InputManager.h"
#include "platform/tween/TweenManager.h"

namespace audiotest {

namespace {

// These components act when they are enabled. addDisabled() therefore puts one on an inactive
// object, the test fills in its fields, and setActive(true) then starts it with the right values.
class SoundComponentsTest : public AudioFixture {
 protected:
  template <class T>
  T* addDisabled(const char* name = "Sound") {
    SceneObject* o = engine.createObject(name);
    o->setActive(false);
    return o->addComponent<T>();
  }
};

}  // namespace

TEST_F(SoundComponentsTest, PlaySoundWaitsItsDelayAndCanBeRateLimited) {
  makeManager({"Fail"});
  auto* p = addDisabled<PlaySound>();
  p->soundName = "Fail";
  p->delay = 0.25f;
  p->sceneObject().setActive(true);
  // At 60 frames a second the 0.25 s delay is 15 frames: after 10 it is still silent, after 16 it
  // plays.
  frames(10);
  EXPECT_FALSE(playing("Fail"));
  frames(6);
  EXPECT_TRUE(playing("Fail"));
  const float stamp = p->playTimestamp;
  EXPECT_GT(stamp, 0.0f);
  // Without a delay an accepted call plays and stamps its time at once, so the checks need no
  // frames in between.
  p->delay = 0.0f;
  frames(30);
  p->playSoundWithDelayBetweenPlays(1.0f);  // 0.5 s since the last play: too soon
  EXPECT_FLOAT_EQ(p->playTimestamp, stamp);
  // Together with the 30 frames above this makes 70, about 1.17 s since the stamp, which is past
  // the 1 s gap. The refused call did not move the stamp, or the wait would have started again.
  frames(40);
  p->playSoundWithDelayBetweenPlays(1.0f);
  EXPECT_GT(p->playTimestamp, stamp);
}

TEST_F(SoundComponentsTest, VoicesPlayByTheirNameUnlessVoicesAreMuted) {
  makeManager({"Gasp", "Aww", "PleasedGasp"});
  // These strings are the keys looked up in the sound table, so a voice's name and its table entry
  // must match exactly.
  EXPECT_STREQ(PlayVoiceSound::voiceName(PlayVoiceSound::VoiceSound::Aww), "Aww");
  EXPECT_STREQ(PlayVoiceSound::voiceName(PlayVoiceSound::VoiceSound::PleasedGasp), "PleasedGasp");
  auto* v = addDisabled<PlayVoiceSound>();
  v->voice = PlayVoiceSound::VoiceSound::Gasp;
  v->sceneObject().setActive(true);
  EXPECT_TRUE(playing("Gasp"));
  manager->voicesMuted = true;
  auto* muted = addDisabled<PlayVoiceSound>();
  // Another voice than before, since Gasp may still be playing and would hide the effect of the
  // mute.
  muted->voice = PlayVoiceSound::VoiceSound::Aww;
  muted->sceneObject().setActive(true);
  EXPECT_FALSE(playing("Aww"));
}

TEST_F(SoundComponentsTest, SwooshWaitsAFrameAndPlacementAndPunchMayVibrate) {
  std::vector<std::string> names = family("Swoosh", 1, 4);
  for (auto& n : family("Place", 0, 13)) names.push_back(n);
  for (auto& n : family("Punch", 1, 3)) names.push_back(n);
  makeManager(names);
  addDisabled<PlaySwooshSound>()->sceneObject().setActive(true);
  // Any of the four variants will do, so the test does not depend on which one is picked.
  auto anySwoosh = [this] {
    for (int i = 1; i <= 4; ++i) {
      if (playing("Swoosh" + std::to_string(i))) return true;
    }
    return false;
  };
  EXPECT_FALSE(anySwoosh());
  frames(1);
  EXPECT_TRUE(anySwoosh());

  manager->lastPlacementTimestamp = -1.0f;  // no burst under way: plays at once
  auto* place = addDisabled<PlayPlacementSound>();
  place->vibrate = true;
  place->sceneObject().setActive(true);
  EXPECT_TRUE(playing("Place1"));
  auto* punch = addDisabled<PlayPunchSound>();
  punch->vibrate = true;
  punch->sceneObject().setActive(true);
  // One event from the placement and one from the punch, in that order.
  ASSERT_EQ(haptic->events.size(), 2u);
  EXPECT_EQ(haptic->events[0].type, HapticType::LightImpact);
}

TEST_F(SoundComponentsTest, TheDragLoopPausesAQuarterSecondAfterTheLastMoveAndResumesInPlace) {
  makeManager({"Scrub"});
  SceneObject* inputObject = engine.createObject("Input");
  auto* input = inputObject->addComponent<InputManager>();
  auto* loop = addDisabled<PlaySoundWhileEnabled>();
  loop->soundName = "Scrub";
  loop->onlyWhenTouchMoving = true;
  loop->inputManager.reset(input);
  // Without looping the clip could run out by itself, and the checks below could not tell that
  // from a pause.
  sound("Scrub")->loop = true;
  loop->sceneObject().setActive(true);
  frames(1);                      // its first frame registers with the input manager
  EXPECT_FALSE(loop->isPlaying);  // nothing until the finger moves
  input->movementListeners().announce(vec2(0.0f, 5.0f));
  EXPECT_TRUE(loop->isPlaying);
  frames(12);  // 0.2 s
  EXPECT_TRUE(playing("Scrub"));
  // 18 frames, or 0.3 s, since the last movement: past the quarter second that the 12 frames above
  // stayed within.
  frames(6);
  EXPECT_FALSE(loop->isPlaying);
  AudioSource* s = sound("Scrub")->source.get();
  EXPECT_TRUE(s->isPaused());
  // The position is kept to show that the 30 frames of pause don't advance it. No frame runs
  // between resuming and comparing, so the two times must agree almost exactly.
  const double pausedAt = s->time();
  frames(30);
  input->movementListeners().announce(vec2(0.0f, 5.0f));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), pausedAt, 1e-9);
  input->toggleListeners().announce(false);  // lifting the finger stops it at once
  EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(engine.logger().contains("setPlaying True"));
  EXPECT_TRUE(engine.logger().contains("setPlaying False"));
  // Destroying the component stops the source instead of pausing it. The source is reached through
  // the sound, not the component, so it can still be asked afterwards.
  engine.destroyImmediately(&loop->sceneObject());
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  input->movementListeners().announce(vec2(0.0f, 5.0f));  // no listener left behind
}

TEST_F(SoundComponentsTest, AnAlwaysOnLoopRunsWhileEnabledAndAMissingNameKeepsTrying) {
  makeManager({"Hum"});
  auto* loop = addDisabled<PlaySoundWhileEnabled>();
  loop->soundName = "Hum";
  sound("Hum")->loop = true;
  loop->sceneObject().setActive(true);
  frames(60);
  EXPECT_TRUE(playing("Hum"));
  // Disabling pauses and enabling resumes at once; neither needs a frame to take effect.
  loop->setEnabled(false);
  EXPECT_TRUE(sound("Hum")->source->isPaused());
  loop->setEnabled(true);
  EXPECT_TRUE(playing("Hum"));

  auto* missing = addDisabled<PlaySoundWhileEnabled>();
  missing->soundName = "Nowhere";
  missing->sceneObject().setActive(true);
  missing->sceneObject().setActive(false);
  missing->sceneObject().setActive(true);
  // With a name the table lacks, the sound stays null through repeated enabling, yet isPlaying is
  // true: the flag holds what the component wants, not what can be heard.
  EXPECT_EQ(missing->sound, nullptr);
  EXPECT_TRUE(missing->isPlaying);

  // The manager (and its table) can go first, as when the game scene closes.
  engine.destroyImmediately(&manager->sceneObject());
  // The loop found its sound while the manager lived, so disabling and destroying it must both
  // cope with that sound's owner being gone.
  loop->setEnabled(false);
  EXPECT_NO_FATAL_FAILURE(engine.destroyImmediately(&loop->sceneObject()));
}

TEST_F(SoundComponentsTest, FadeAndParameterComponentsDriveTheirSource) {
  // Created before the fade starts and kept to the end of the test, since the fade advances
  // through it frame by frame.
  TweenManager tweens(engine);
  SceneObject* o = engine.createObject("Radio");
  auto* source = o->addComponent<AudioSource>();
  source->setVolume(1.0f);
  auto* fade = addDisabled<FadeAudioSourceVolume>();
  fade->audioSource.reset(source);
  fade->targetVolume = 0.2f;
  fade->duration = 0.5f;
  fade->sceneObject().setActive(true);
  // Half of the 0.5 s fade. Only a value between the two ends is asked for, so the easing curve is
  // free to change.
  frames(15);
  EXPECT_LT(source->volume(), 1.0f);
  EXPECT_GT(source->volume(), 0.2f);
  // 45 frames in all, or 0.75 s, which leaves the fade time to finish and settle on its target.
  frames(30);
  EXPECT_NEAR(source->volume(), 0.2f, 1e-4f);

  auto* params = addDisabled<SetAudioSourceParameters>();
  params->source.reset(source);
  params->volume = 0.6f;
  params->spatialBlend = 0.75f;
  // The values are applied on activation, without a frame, and replace the 0.2 that the finished
  // fade left behind.
  params->sceneObject().setActive(true);
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 0.75f);
}

}  // namespace audiotest
