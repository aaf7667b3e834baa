#pragma once
// The game's sound set, made from scratch: voices from a small formant synthesiser, effects from
// oscillators and filtered noise, and two music loops from a step sequencer. Used by
// `marionette author make-sounds`; the game itself only reads the files it writes.

#include <string>
#include <vector>

namespace game {

struct SynthSound {
  std::string name;
  int channels = 1;
  bool loop = false;
  std::vector<float> samples;  // interleaved, -1..1
};

class SoundSynth {
 public:
  static constexpr int SAMPLE_RATE = 44100;
  // Effects are levelled to the same loudness and never peak above this (about -1.5 dBFS).
  static constexpr float PEAK_LIMIT = 0.84f;

  // Every sound the game names, in table order.
  static std::vector<SynthSound> makeAll();
  static SynthSound make(const std::string& name);
  static std::vector<std::string> names();

  // 16-bit PCM WAV.
  static bool writeWav(const SynthSound& sound, const std::string& path);
};

}  // namespace game
