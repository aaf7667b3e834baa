#pragma once
// Decoded sound data. Short clips hold their samples; long Ogg Vorbis clips (music) keep the
// encoded file and are decoded a little at a time while they play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace platform {

class AudioClip : public Asset {
 public:
  // Ogg files longer than this are streamed rather than decoded whole.
  static constexpr double STREAM_ABOVE_SECONDS = 8.0;

  int sampleRate = 44100;
  int channels = 1;
  int64_t frames = 0;                  // samples per channel
  std::vector<int16_t> samples;        // interleaved; empty when streamed
  std::vector<unsigned char> encoded;  // the Ogg file of a streamed clip
  uint64_t serial = 0;                 // unique per clip, for the device's buffer cache

  bool streamed() const { return !encoded.empty(); }
  double length() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }

  // Both throw std::runtime_error naming what is wrong with the data.
  static std::shared_ptr<AudioClip> decodeWav(const std::vector<unsigned char>& bytes);
  static std::shared_ptr<AudioClip> decodeOgg(std::vector<unsigned char> bytes,
                                              bool allowStreaming = true);
  // By the file's extension (".wav" or ".ogg").
  static std::shared_ptr<AudioClip> loadFile(const std::string& path);
  // Samples made in memory (tests, tools).
  static std::shared_ptr<AudioClip> fromSamples(std::vector<int16_t> samples, int channels,
                                                int sampleRate);
};

// Incremental decoder of a streamed clip.
class OggStream {
 public:
  explicit OggStream(const AudioClip& clip);
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;
  // Fills up to `frames` frames of interleaved samples; returns the frames written (0 at the end).
  int read(int16_t* out, int frames);
  void rewind();

 private:
  void* vorbis_ = nullptr;
  int channels_ = 1;
};

}  // namespace platform
