// Clip decoding: the WAV encodings the tools write and Ogg Vorbis, whole and streamed.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioClip.h"

using namespace platform;

namespace {

// Builds a WAV file in memory at a fixed 22050 Hz: RIFF header, 16-byte format chunk, optional
// odd-sized chunk, then the data. The arguments are written as given and not checked, which lets
// the refusal test ask for 24-bit, six-channel or format 2 files.
std::vector<unsigned char> wav(int format, int channels, int bits,
                               const std::vector<unsigned char>& data, bool extraChunk = false) {
  std::vector<unsigned char> b;
  auto put = [&b](const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    b.insert(b.end(), c, c + n);
  };
  // Both helpers copy the host's own byte order, so the file is little-endian, as WAV needs, only
  // on a little-endian machine.
  auto u32 = [&put](uint32_t v) { put(&v, 4); };
  auto u16 = [&put](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  // This total stays 0 in each file built here, so a decoder that insisted on a correct RIFF size
  // would fail the good cases.
  u32(0);
  put("WAVE", 4);
  put("fmt ", 4);
  u32(16);
  u16(uint16_t(format));
  u16(uint16_t(channels));
  u32(22050);
  u32(uint32_t(22050 * channels * bits / 8));
  u16(uint16_t(channels * bits / 8));
  u16(uint16_t(bits));
  if (extraChunk) {  // an odd-sized chunk the reader must skip, padding included
    put("LIST", 4);
    // The declared size leaves out the padding: 3 is declared but 4 bytes follow. A reader that
    // advanced by 3 would look for the data chunk one byte too early.
    u32(3);
    put("abc\0", 4);
  }
  put("data", 4);
  u32(uint32_t(data.size()));
  put(data.data(), data.size());
  return b;
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AudioClip, DecodesTheWavEncodingsToSixteenBitSamples) {
  float half = 0.5f, over = 2.0f;
  std::vector<unsigned char> floats(8);
  std::memcpy(floats.data(), &half, 4);
  std::memcpy(floats.data() + 4, &over, 4);
  struct Case {
    const char* what;
    std::vector<unsigned char> file;
    int channels;
    int64_t frames;
    std::vector<int16_t> samples;
  } cases[] = {
      {"16-bit mono", wav(1, 1, 16, {0x00, 0x40, 0x00, 0xC0}), 1, 2, {16384, -16384}},
      {"16-bit stereo", wav(1, 2, 16, {1, 0, 2, 0, 3, 0, 4, 0}), 2, 2, {1, 2, 3, 4}},
      {"8-bit unsigned", wav(1, 1, 8, {128, 255, 0}), 1, 3, {0, 127 << 8, -32768}},
      {"float, clamped", wav(3, 1, 32, floats), 1, 2, {16383, 32767}},
      {"odd chunk before data", wav(1, 1, 16, {5, 0}, true), 1, 1, {5}},
  };
  // 8-bit samples are centred on 128 and shifted up, so 255 gives 127 << 8 and 0 gives -32768. The
  // float 0.5 gives 0.5 * 32767 = 16383.5, cut to 16383, and 2.0 is held at 32767.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::decodeWav(c.file);
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->frames, c.frames);
    EXPECT_EQ(clip->samples, c.samples);
    EXPECT_FALSE(clip->streamed());
  }
}

TEST(AudioClip, RefusesBrokenOrUnsupportedFiles) {
  const std::vector<unsigned char> cases[] = {
      {},
      {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '},
      wav(1, 1, 24, {0, 0, 0}),  // 24-bit
      wav(1, 6, 16, {0, 0}),     // surround
      wav(2, 1, 16, {0, 0}),     // ADPCM
  };
  for (const auto& c : cases) EXPECT_THROW(AudioClip::decodeWav(c), std::runtime_error);
  auto truncated = wav(1, 1, 16, {0, 0, 0, 0});
  // The data chunk still declares 4 bytes but only 1 is left, so its size has to be checked
  // against the end of the file.
  truncated.resize(truncated.size() - 3);
  EXPECT_THROW(AudioClip::decodeWav(truncated), std::runtime_error);
  EXPECT_THROW(AudioClip::decodeOgg({1, 2, 3}), std::runtime_error);
}

TEST(AudioClip, LongOggMusicStreamsAndDecodesTheSameAsAWholeDecode) {
  const auto bytes = readFile(std::string(MARIONETTE_SOURCE_DIR) + "/assets/sounds/BGM.ogg");
  ASSERT_FALSE(bytes.empty());
  auto streamed = AudioClip::decodeOgg(bytes);
  // Passing false decodes the whole file at once, however long it is.
  auto whole = AudioClip::decodeOgg(bytes, false);
  ASSERT_TRUE(streamed->streamed());
  EXPECT_FALSE(whole->streamed());
  EXPECT_EQ(streamed->channels, 2);
  EXPECT_GT(streamed->length(), AudioClip::STREAM_ABOVE_SECONDS);
  EXPECT_NEAR(double(whole->frames), double(streamed->frames), 1.0);

  OggStream stream(*streamed);
  std::vector<int16_t> chunk(4096 * 2);
  ASSERT_EQ(stream.read(chunk.data(), 4096), 4096);
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), whole->samples.begin()));
  // The block already read is counted first; the loop ends when read returns 0 at the end of the
  // stream.
  int64_t total = 4096;
  while (int n = stream.read(chunk.data(), 4096)) total += n;
  EXPECT_EQ(total, whole->frames);
  stream.rewind();
  ASSERT_EQ(stream.read(chunk.data(), 16), 16);
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 32, whole->samples.begin()));
}
