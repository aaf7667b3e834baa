// The audio manager: the music switch, numbered families, placement spacing, the voice limit and
// names the table lacks.

#include "AudioFixture.h"

namespace audiotest {

namespace {

class AudioManagerTest : public AudioFixture {};

}  // namespace

// With 1 stored the volume goes from 1 to 0 on the toggle and the stored value becomes 0; with 0
// stored everything runs the other way. The fallback 9 matches neither, so a missing key fails the
// check.
TEST_F(AudioManagerTest, MusicStartsAtCreationAndTheStoredSwitchDecidesWhetherItIsHeard) {
  for (int stored : {1, 0}) {
    SCOPED_TRACE(stored);
    prefs.setInt(AudioManager::IS_MUSIC_ACTIVE_KEY, stored);
    makeManager({"BGM", "Fail"});
    EXPECT_TRUE(playing("BGM"));  // playing either way, so switching on needs no restart
    EXPECT_FLOAT_EQ(audio.listenerVolume(), stored ? 1.0f : 0.0f);
    manager->toggleMuted();
    EXPECT_FLOAT_EQ(audio.listenerVolume(), stored ? 0.0f : 1.0f);
    manager->setMusicActive(stored == 0);
    EXPECT_EQ(prefs.getInt(AudioManager::IS_MUSIC_ACTIVE_KEY, 9), stored ? 0 : 1);
    engine.destroyImmediately(&manager->sceneObject());
    // The listener volume belongs to the audio system, which outlives the manager, so each round
    // puts it back.
    audio.setListenerVolume(1.0f);
  }
  EXPECT_EQ(engine.service<FeedbackService>(), nullptr);
}

// Counting from 0, the first call plays Place1, so fifteen calls run through Place1 to Place13,
// then Place0, then Place1 again. The counter itself does not wrap and ends at 15.
TEST_F(AudioManagerTest, PlacementsCycleThroughFourteenAndABurstIsSpreadOut) {
  makeManager(family("Place", 0, 13));
  std::vector<std::string> played;
  for (int i = 0; i < 15; ++i) {
    manager->playPlacement();
    manager->lastPlacementTimestamp = -1.0f;  // as if each came long after the last
  }
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(sound("Place" + std::to_string(i))->source.get()) << i;
  EXPECT_EQ(manager->placementCounter, 15);

  // Three in one frame: now, now + 0.05, now + 0.10.
  for (SoundModel& s : manager->sounds) s.source->stop();
  // Sixty frames are one second, which puts the clock well past the timestamp of 0 set below, so
  // the first sound of the burst is not held back.
  frames(60);
  manager->placementCounter = 0;
  manager->lastPlacementTimestamp = 0.0f;
  const float t0 = float(engine.time().time);
  manager->playPlacement();
  manager->playPlacement();
  manager->playPlacement();
  EXPECT_TRUE(playing("Place1"));
  EXPECT_FALSE(playing("Place2"));
  frames(3);  // 0.05 s
  EXPECT_TRUE(playing("Place2"));
  EXPECT_FALSE(playing("Place3"));
  frames(3);
  EXPECT_TRUE(playing("Place3"));
  // The timestamp holds the time the last sound was scheduled for, not the time of the call: two
  // gaps of 0.05 after the first.
  EXPECT_NEAR(manager->lastPlacementTimestamp, t0 + 0.1f, 1e-4f);
  manager->resetPlacementSoundCounter();
  EXPECT_EQ(manager->placementCounter, 0);
}

TEST_F(AudioManagerTest, HappyVoicesNeedFifteenSecondsBetweenThemAndRespectTheVoiceSwitch) {
  makeManager(family("Happy", 1, 4));
  manager->playHappyVoice();  // no level: index 0 gives Happy1
  EXPECT_TRUE(playing("Happy1"));
  sound("Happy1")->source->stop();
  frames(600);  // 10 s
  // This refused call must not restart the wait, or the one at 15 s would come only 5 s after it
  // and stay silent.
  manager->playHappyVoice();
  EXPECT_FALSE(playing("Happy1"));
  frames(300);  // 15 s in all
  manager->playHappyVoice();
  EXPECT_TRUE(playing("Happy1"));
  sound("Happy1")->source->stop();
  // About 16.7 s, longer than the wait, so only the voice switch can keep the next call silent.
  frames(1000);
  manager->setVoicesMuted(true);
  manager->playHappyVoice();
  EXPECT_FALSE(playing("Happy1"));
}

TEST_F(AudioManagerTest, PlayingASoundAgainRestartsItsOneSourceAndDelaysUseGameTime) {
  makeManager({"Fail", "Pops"});
  SoundModel* fail = manager->play("Fail");
  frames(20);
  AudioSource* first = fail->source.get();
  // Twenty frames are about 0.33 s of play, enough to tell a restart from a sound that simply ran
  // on.
  EXPECT_GT(first->time(), 0.3);
  manager->play("Fail");
  EXPECT_EQ(fail->source.get(), first);
  EXPECT_NEAR(first->time(), 0.0, 1e-9);
  // The table has two sounds but only Fail has been played, so a source is made on first play and
  // then reused.
  EXPECT_EQ(manager->sceneObject().getComponents<AudioSource>().size(), 1u);

  manager->play("Pops", 0.5f);
  // The delay of 0.5 s is 30 frames: still silent after 20, playing after 32.
  frames(20);
  EXPECT_FALSE(playing("Pops"));
  frames(12);
  EXPECT_TRUE(playing("Pops"));
}

TEST_F(AudioManagerTest, AMissingNameWarnsOnceAndTheOtherSoundsStillPlay) {
  makeManager({"Fail", "ChestUnlock"});
  EXPECT_EQ(manager->play("Fanfare"), nullptr);
  EXPECT_EQ(manager->play("Fanfare", 0.2f), nullptr);
  manager->playSound("Fanfare", 0.0f);
  int warnings = 0;
  for (const auto& e : engine.logger().history())
    warnings += e.message == "Sound Fanfare does not exist!";
  // Three calls, with and without a delay and through both play and playSound, share one warning.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(engine.logger().contains("Sound BGM does not exist!"));  // this table has no music
  EXPECT_NE(manager->play("Fail"), nullptr);
  manager->play("ChestUnlock");
  EXPECT_TRUE(playing("Fail"));
  EXPECT_TRUE(playing("ChestUnlock"));
}

TEST_F(AudioManagerTest, RandomFamiliesStayInTheirRangesAndTalkingCycles) {
  std::vector<std::string> names = family("Swoosh", 1, 4);
  for (auto& n : family("MusicNote", 1, 4)) names.push_back(n);
  for (auto& n : family("Punch", 1, 3)) names.push_back(n);
  for (auto& n : family("Talk", 1, 3)) names.push_back(n);
  makeManager(names);
  // If the draws are even, one given sound of four is missed in all 60 rounds with a chance of
  // (3/4)^60, about 3 in 100 million.
  for (int i = 0; i < 60; ++i) {
    manager->playSwoosh();
    manager->playMusicalNote();
    manager->playPunch();
  }
  for (const std::string& n : names) {
    if (n.rfind("Talk", 0) != 0) {
      EXPECT_TRUE(sound(n)->source.get()) << n << " never came up";
    }
  }
  // A draw outside its family would ask for a name the table lacks and leave a warning; the one
  // about BGM is expected here.
  for (const auto& e : engine.logger().history()) {
    if (e.message != "Sound BGM does not exist!") {
      EXPECT_EQ(e.message.find("does not exist"), std::string::npos);
    }
  }
  for (int i = 0; i < 4; ++i) manager->playTalkingSound();
  // The counter keeps the number of calls and is not wrapped, while the names go Talk1, Talk2,
  // Talk3, Talk1.
  EXPECT_EQ(manager->miscCounter, 4);
  EXPECT_TRUE(playing("Talk1"));  // the fourth came back round to the first
}

}  // namespace audiotest
