/*
 * Turns WAV and Ogg Vorbis bytes into AudioClip objects and decodes long Ogg clips piece by piece.
 * Bytes arrive through importClip, which is registered for assets, or through loadFile, which
 * reads a plain path; both pick the decoder by extension. decodeWav converts to 16-bit samples and
 * ends in fromSamples, while decodeOgg either decodes everything or keeps the encoded bytes in the
 * clip. An OggStream later reads those bytes in place, so the clip has to outlive it.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/assets/AssetDatabase.h"

// The decoder itself comes from the system's stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

// Starts at 1, so 0 stays the mark of a clip that was not built by these functions. Atomic, so
// clips decoded on different threads still get different numbers.
std::atomic<uint64_t> nextSerial{1};

// The top byte is widened to unsigned first; as an int, 0x80 or more shifted by 24 would run into
// the sign bit. Bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Clamps first because a float outside the int16_t range has no defined conversion. The cast drops
// the fraction: 0.5 becomes 16383, and -1.0 becomes -32767.
int16_t floatToPcm(float f) {
  if (f > 1.0f) f = 1.0f;
  if (f < -1.0f) f = -1.0f;
  return int16_t(f * 32767.0f);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<int16_t> samples, int channels,
                                                  int sampleRate) {
  if (channels < 1 || channels > 2) throw std::runtime_error("only mono and stereo are supported");
  if (sampleRate <= 0) throw std::runtime_error("bad sample rate");
  auto clip = std::make_shared<AudioClip>();
  clip->channels = channels;
  clip->sampleRate = sampleRate;
  clip->frames = int64_t(samples.size() / size_t(channels));
  // Drops an incomplete last frame: 5 stereo samples make 2 frames, so 4 samples stay.
  samples.resize(size_t(clip->frames) * size_t(channels));
  clip->samples = std::move(samples);
  clip->serial = nextSerial++;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(const std::vector<unsigned char>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    throw std::runtime_error("not a RIFF WAVE file");
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // Takes the chunks in whatever order they come and steps over unknown ones. A tail shorter than
  // 8 bytes cannot hold a chunk header and is ignored.
  while (pos + 8 <= b.size()) {
    const uint32_t size = le32(&b[pos + 4]);
    const size_t body = pos + 8;
    // body is at most b.size() here, so the subtraction cannot wrap.
    if (size > b.size() - body) throw std::runtime_error("truncated WAVE chunk");
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
      format = le16(&b[body]);
      channels = le16(&b[body + 2]);
      rate = int(le32(&b[body + 4]));
      bits = le16(&b[body + 14]);
      // The extensible form keeps the real format code in the first two bytes of its sub-format
      // field, at offset 24, hence the check for 26 bytes.
      if (format == 0xFFFE && size >= 26) format = le16(&b[body + 24]);  // extensible
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = &b[body];
      dataSize = size;
    }
    // Chunks are padded to an even length: a 5-byte body starting at 44 puts the next header at
    // 50.
    pos = body + size + (size & 1);
  }
  if (!data || format == 0) throw std::runtime_error("WAVE file without fmt or data chunk");
  if (channels < 1 || channels > 2) throw std::runtime_error("only mono and stereo are supported");
  std::vector<int16_t> out;
  if (format == 1 && bits == 16) {
    out.resize(dataSize / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(le16(data + 2 * i));
  } else if (format == 1 && bits == 8) {
    out.resize(dataSize);
    // 8-bit WAVE samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512.
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t((int(data[i]) - 128) << 8);
  } else if (format == 3 && bits == 32) {
    out.resize(dataSize / 4);
    for (size_t i = 0; i < out.size(); ++i) {
      float f;
      const uint32_t u = le32(data + 4 * i);
      std::memcpy(&f, &u, 4);
      out[i] = floatToPcm(f);
    }
  } else {
    throw std::runtime_error("unsupported WAVE encoding (format " + std::to_string(format) + ", " +
                             std::to_string(bits) + " bits)");
  }
  return fromSamples(std::move(out), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::decodeOgg(std::vector<unsigned char> bytes,
                                                bool allowStreaming) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
  if (!v)
    throw std::runtime_error("not an Ogg Vorbis stream (decoder error " + std::to_string(error) +
                             ")");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int64_t frames = stb_vorbis_stream_length_in_samples(v);
  if (info.channels < 1 || info.channels > 2) {
    stb_vorbis_close(v);
    throw std::runtime_error("only mono and stereo are supported");
  }
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info.channels;
  clip->sampleRate = int(info.sample_rate);
  clip->frames = frames;
  clip->serial = nextSerial++;
  // length() already works because rate and frame count are set above. The decoder reads `bytes`
  // in place, so it is closed before they move into the clip.
  if (allowStreaming && clip->length() > STREAM_ABOVE_SECONDS) {
    stb_vorbis_close(v);
    clip->encoded = std::move(bytes);
    return clip;
  }
  clip->samples.resize(size_t(frames) * size_t(info.channels));
  int64_t done = 0;
  while (done < frames) {
    // The decoder takes its room in single samples but returns frames, so the channel count
    // multiplies the request and not the result.
    const int n = stb_vorbis_get_samples_short_interleaved(
        v, info.channels, clip->samples.data() + done * info.channels,
        int((frames - done) * info.channels));
    if (n <= 0) break;
    done += n;
  }
  stb_vorbis_close(v);
  // The decoder may stop before the announced length; frames is cut to what arrived so that it
  // keeps matching samples.
  clip->frames = done;
  clip->samples.resize(size_t(done) * size_t(info.channels));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  auto clip = ogg ? decodeOgg(std::move(bytes)) : decodeWav(bytes);
  clip->assetPath = path;
  return clip;
}

// A failed open does not throw: vorbis_ stays null, and read() then reports the end at once.
OggStream::OggStream(const AudioClip& clip) : channels_(clip.channels) {
  int error = 0;
  vorbis_ = stb_vorbis_open_memory(clip.encoded.data(), int(clip.encoded.size()), &error, nullptr);
}

OggStream::~OggStream() {
  if (vorbis_) stb_vorbis_close(static_cast<stb_vorbis*>(vorbis_));
}

int OggStream::read(int16_t* out, int frames) {
  if (!vorbis_) return 0;
  int done = 0;
  while (done < frames) {
    const int n = stb_vorbis_get_samples_short_interleaved(static_cast<stb_vorbis*>(vorbis_),
                                                           channels_, out + done * channels_,
                                                           (frames - done) * channels_);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

void OggStream::rewind() {
  if (vorbis_) stb_vorbis_seek_start(static_cast<stb_vorbis*>(vorbis_));
}

namespace {

std::shared_ptr<Asset> importClip(AssetDatabase& db, const std::string& path) {
  auto bytes = db.readBytes(path);
  // Thrown outside the try block, so the path is not put in front of the message twice.
  if (!bytes) throw LoadError(path + ": file not found");
  try {
    const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    auto clip = ogg ? AudioClip::decodeOgg(std::move(*bytes)) : AudioClip::decodeWav(*bytes);
    clip->assetPath = path;
    return clip;
  } catch (const std::exception& e) {
    throw LoadError(path + ": " + e.what());
  }
}

}  // namespace

// Installed by the library's registerTypes().
void registerAudioImporters(ImporterRegistry& r) {
  // Both extensions share importClip, which looks at the path again to choose the decoder.
  r.typed.emplace_back(".wav", &typeid(AudioClip), importClip);
  r.typed.emplace_back(".ogg", &typeid(AudioClip), importClip);
}

}  // namespace platform

MARIONETTE_REGISTER_IMPORTERS(platform::registerAudioImporters)
