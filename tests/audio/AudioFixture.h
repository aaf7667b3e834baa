/*
 * Lets audio tests run on an engine they step by hand, so sounds and delays advance only through
 * frames. The constructor wires up the services, and makeManager then builds the manager under
 * test. It has to be called before sound or playing, because both search that manager's table.
 */
#pragma once
// An engine with an in-memory store, the silent audio output, recorded haptics and an audio
// manager whose table holds one short clip per name.

#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "game/Constants.h"
#include "game/FeatureFlags.h"
#include "platform/audio/AudioSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/prefs/Preferences.h"

namespace audiotest {

using namespace platform;
using namespace game;

class AudioFixture : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: audio and haptics are constructed on it.
  Engine engine;
  Preferences prefs = Preferences::inMemory();
  AudioSystem audio{engine, AudioOutput::Silent};
  RecordingHapticsBackend* haptic = nullptr;
  std::unique_ptr<Haptics> haptics;
  AudioManager* manager = nullptr;

  AudioFixture() {
    engine.logger().setKeepHistory(true);
    engine.setService<Preferences>(&prefs);
    auto backend = std::make_unique<RecordingHapticsBackend>();
    // Taken before the move; haptics owns the backend from then on.
    haptic = backend.get();
    haptics = std::make_unique<Haptics>(engine, std::move(backend));
    Constants::hapticsEnabled = true;
  }

  static std::shared_ptr<AudioClip> clip(double seconds) {
    // One zero sample per millisecond, so 1.0 s gives 1000 samples.
    return AudioClip::fromSamples(std::vector<int16_t>(size_t(seconds * 1000), 0), 1, 1000);
  }

  // The manager with a table of `names`, each one second long (BGM looped).
  AudioManager* makeManager(const std::vector<std::string>& names) {
    SceneObject* o = engine.createObject("AudioManager");
    // The table is filled while the object is inactive, so the manager has all its sounds when it
    // is activated.
    o->setActive(false);
    manager = o->addComponent<AudioManager>();
    for (const std::string& n : names) {
      SoundModel s;
      s.name = n;
      s.clip = clip(1.0);
      s.loop = n == "BGM";
      manager->sounds.push_back(s);
    }
    o->setActive(true);
    return manager;
  }

  // Both ends are included: 0 to 13 gives 14 names.
  static std::vector<std::string> family(const std::string& stem, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(stem + std::to_string(i));
    return v;
  }

  // The pointer leads into the manager's vector, so adding sounds can invalidate it.
  SoundModel* sound(const std::string& name) {
    for (SoundModel& s : manager->sounds) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }
  bool playing(const std::string& name) {
    SoundModel* s = sound(name);
    return s && s->source.get() && s->source->isPlaying();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
};

}  // namespace audiotest
