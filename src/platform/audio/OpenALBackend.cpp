// The sound device through OpenAL Soft. Every source is listener-relative with distance
// attenuation off: the audio system computes gain and direction itself, which is what lets a
// source blend between flat and positioned output.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

namespace {

// Four chunks hold 32768 frames, about 0.74 s at 44.1 kHz; a longer gap between updates lets a
// stream run dry.
constexpr int STREAM_BUFFERS = 4;
constexpr int STREAM_CHUNK_FRAMES = 8192;  // about 0.19 s at 44.1 kHz per buffer

// The samples are 16-bit in both cases. OpenAL positions mono buffers only, so a stereo clip
// follows gain but not direction.
ALenum formatOf(const AudioClip& clip) {
  return clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Plays clips on OpenAL sources, one per voice. Short clips share a cached buffer per clip, while
// streamed ones rotate a small set of buffers that update() refills. It owns the device and
// context, and its AL calls rely on that context being current.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    // The full name of the opened device; the plain specifier only names the library.
    const ALCchar* name = alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")
                              ? alcGetString(device, ALC_ALL_DEVICES_SPECIFIER)
                              : alcGetString(device, ALC_DEVICE_SPECIFIER);
    name_ = name ? name : "unknown";
    alDistanceModel(AL_NONE);
  }
  ~OpenALBackend() override {
    // Order matters: sources go first because a buffer attached to one cannot be deleted, then the
    // buffers, and the context is released as current before it is destroyed. The device closes
    // last.
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (voices_[i].used) destroyVoice(Voice(i));
    }
    for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  // OpenAL Soft's null driver opens fine but plays to nowhere.
  bool silent() const override { return name_ == "No Output"; }
  std::string deviceName() const override { return name_; }

  Voice createVoice() override {
    size_t i = 0;
    while (i < voices_.size() && voices_[i].used) ++i;
    // Growing the vector moves the states, so a pointer from get() must not be kept across this
    // call.
    if (i == voices_.size()) voices_.emplace_back();
    VoiceState& v = voices_[i];
    v = VoiceState{};
    v.used = true;
    alGenSources(1, &v.source);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0, 0, 0);
    return Voice(i);
  }

  void destroyVoice(Voice id) override {
    VoiceState* v = get(id);
    if (!v) return;
    // Detaches the buffers and deletes the stream's own ones while the source still exists.
    stopSource(*v);
    alDeleteSources(1, &v->source);
    *v = VoiceState{};
  }

  void play(Voice id, const std::shared_ptr<AudioClip>& clip, bool loop) override {
    VoiceState* v = get(id);
    if (!v) return;
    // The same short clip again: playing a source restarts it, and its buffer stays bound.
    if (clip && !clip->streamed() && v->clip == clip && !v->stream) {
      if (v->loop != loop) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
      v->loop = loop;
      // A paused source would resume where it was.
      if (v->paused) alSourceRewind(v->source);
      alSourcePlay(v->source);
      v->paused = false;
      return;
    }
    // Everything but a replay of the same short clip starts from a clean source, which also lets a
    // streamed clip begin again from its first frame.
    stopSource(*v);
    v->clip = clip;
    v->loop = loop;
    if (!clip || clip->frames == 0) return;
    if (clip->streamed()) {
      v->stream = std::make_unique<OggStream>(*clip);
      // AL looping would repeat the queued chunks, not the clip; fill() loops a stream by
      // rewinding the decoder instead.
      alSourcei(v->source, AL_LOOPING, AL_FALSE);
      alGenBuffers(STREAM_BUFFERS, v->streamBuffers.data());
      v->streamBuffersMade = true;
      // Queues the first chunks before starting. A stream that ends early leaves some buffers
      // unqueued; stopSource still deletes them through the array.
      for (ALuint b : v->streamBuffers) {
        if (!fill(*v, b)) break;
        alSourceQueueBuffers(v->source, 1, &b);
      }
    } else {
      alSourcei(v->source, AL_BUFFER, ALint(bufferFor(clip)));
      alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    alSourcePlay(v->source);
    v->paused = false;
  }

  void pause(Voice id) override {
    if (VoiceState* v = get(id); v && state(*v) == AL_PLAYING) {
      alSourcePause(v->source);
      v->paused = true;
    }
  }
  void resume(Voice id) override {
    if (VoiceState* v = get(id); v && v->paused) {
      alSourcePlay(v->source);
      v->paused = false;
    }
  }
  void stop(Voice id) override {
    if (VoiceState* v = get(id)) stopSource(*v);
  }
  bool isPlaying(Voice id) const override {
    const VoiceState* v = get(id);
    if (!v || v->paused) return false;
    if (state(*v) == AL_PLAYING) return true;
    // A stream that ran dry between two updates is still playing if it has more to give.
    return v->stream && !v->streamEnded;
  }
  bool isPaused(Voice id) const override {
    const VoiceState* v = get(id);
    return v && v->paused;
  }
  double position(Voice id) const override {
    const VoiceState* v = get(id);
    if (!v || !v->clip) return 0.0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    // The device's offset counts from the start of the current queue, so frames already unqueued
    // are added. After two full chunks at 44.1 kHz that is 16384 / 44100, about 0.37 s, plus the
    // offset.
    if (v->stream) return double(v->streamedFrames) / v->clip->sampleRate + seconds;
    return seconds;
  }
  void setLoop(Voice id, bool loop) override {
    VoiceState* v = get(id);
    if (!v) return;
    v->loop = loop;
    // For a stream the flag takes effect at the next fill(), after the chunks already queued.
    if (!v->stream) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  // Unchanged values are not sent again: each call takes the device's lock.
  void setPitch(Voice id, float pitch) override {
    VoiceState* v = get(id);
    if (!v || v->pitch == pitch) return;
    v->pitch = pitch;
    // AL_PITCH needs a positive factor, so zero or below creeps at 0.01, whereas the silent
    // backend stands still.
    alSourcef(v->source, AL_PITCH, pitch > 0.01f ? pitch : 0.01f);
  }
  void setGain(Voice id, float gain) override {
    VoiceState* v = get(id);
    if (!v || v->gain == gain) return;
    v->gain = gain;
    alSourcef(v->source, AL_GAIN, gain < 0.0f ? 0.0f : gain);
  }
  void setDirection(Voice id, vec3 d) override {
    VoiceState* v = get(id);
    if (!v || v->direction == d) return;
    v->direction = d;
    alSource3f(v->source, AL_POSITION, d.x, d.y, d.z);
  }
  void setListenerGain(float gain) override { alListenerf(AL_GAIN, gain < 0.0f ? 0.0f : gain); }

  void update(float) override {
    for (VoiceState& v : voices_) {
      if (!v.used || !v.stream || v.paused) continue;
      ALint processed = 0;
      alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
      while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.source, 1, &b);
        // Buffers come back in the order they were queued, so the front entry is the length of
        // this one.
        v.streamedFrames += v.queuedFrames.empty() ? 0 : v.queuedFrames.front();
        if (!v.queuedFrames.empty()) v.queuedFrames.erase(v.queuedFrames.begin());
        // At the end of the stream the buffer is not queued again, and the queue runs down until
        // the count below reaches zero.
        if (fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
      }
      // Keeps the position inside the clip when looping: for 441000 frames, 54 chunks make 442368,
      // which wraps to 1368.
      if (v.loop && v.streamedFrames >= v.clip->frames) v.streamedFrames -= v.clip->frames;
      // Starved (a long frame): pick up again rather than falling silent.
      ALint queued = 0;
      alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
      // Also starts a stream again whose chunks had all been played before this refill.
      if (queued > 0 && state(v) != AL_PLAYING) alSourcePlay(v.source);
      if (queued == 0) v.streamEnded = true;
    }
  }

 private:
  struct VoiceState {
    bool used = false;
    ALuint source = 0;
    bool paused = false;
    bool loop = false;
    // Pitch, gain and direction begin at the defaults of a new AL source, so the setters can skip
    // equal values from the first call on.
    float pitch = 1.0f;
    float gain = 1.0f;
    vec3 direction{0.0f};
    // Keeps the clip alive while it is bound; the stream reads the clip's encoded bytes directly.
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<OggStream> stream;
    std::array<ALuint, STREAM_BUFFERS> streamBuffers{};
    bool streamBuffersMade = false;
    bool streamEnded = false;
    int64_t streamedFrames = 0;
    // Frame count of each queued buffer, oldest first. It must stay in step with the AL queue or
    // position() drifts.
    std::vector<int> queuedFrames;
  };
  struct Buffer {
    ALuint id = 0;
    // Weak, so the cache does not keep a clip's samples in memory.
    std::weak_ptr<AudioClip> clip;
  };

  VoiceState* get(Voice id) {
    return id >= 0 && size_t(id) < voices_.size() && voices_[size_t(id)].used ? &voices_[size_t(id)]
                                                                              : nullptr;
  }
  const VoiceState* get(Voice id) const { return const_cast<OpenALBackend*>(this)->get(id); }
  static ALint state(const VoiceState& v) {
    // Counts as stopped if the query fails and leaves the value untouched.
    ALint s = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &s);
    return s;
  }

  void stopSource(VoiceState& v) {
    alSourceStop(v.source);
    // Empties the queue and detaches the buffer, without which the stream buffers below could not
    // be deleted.
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    if (v.streamBuffersMade) alDeleteBuffers(STREAM_BUFFERS, v.streamBuffers.data());
    v.streamBuffersMade = false;
    v.stream.reset();
    v.streamEnded = false;
    v.streamedFrames = 0;
    v.queuedFrames.clear();
    v.paused = false;
  }

  // Decodes the next chunk of a stream into `buffer`; false at the end of a non-looping stream.
  bool fill(VoiceState& v, ALuint buffer) {
    // chunk_ is scratch space shared by all voices; alBufferData copies out of it before the next
    // fill.
    chunk_.resize(size_t(STREAM_CHUNK_FRAMES) * size_t(v.clip->channels));
    int got = v.stream->read(chunk_.data(), STREAM_CHUNK_FRAMES);
    // A short read means the stream ended. The rest of the chunk comes from the start, so the loop
    // has no gap: 5000 frames from the end are followed by 3192 from the beginning.
    if (got < STREAM_CHUNK_FRAMES && v.loop) {
      v.stream->rewind();
      got += v.stream->read(chunk_.data() + size_t(got) * size_t(v.clip->channels),
                            STREAM_CHUNK_FRAMES - got);
    }
    if (got <= 0) return false;
    alBufferData(buffer, formatOf(*v.clip), chunk_.data(),
                 ALsizei(size_t(got) * size_t(v.clip->channels) * sizeof(int16_t)),
                 v.clip->sampleRate);
    // Callers must queue the buffer right after a true result, as its length is recorded here.
    v.queuedFrames.push_back(got);
    return true;
  }

  // Returns the clip's device buffer, uploading the samples on first use. The key is the serial
  // and not the address, since a new clip can be allocated where a freed one was.
  ALuint bufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip->serial);
    if (it != buffers_.end()) return it->second.id;
    // Buffers of clips nobody holds any more are given back now and then.
    if (buffers_.size() > 64) {
      for (auto i = buffers_.begin(); i != buffers_.end();) {
        if (i->second.clip.expired() && !bufferInUse(i->second.id)) {
          alDeleteBuffers(1, &i->second.id);
          i = buffers_.erase(i);
        } else {
          ++i;
        }
      }
    }
    Buffer b;
    b.clip = clip;
    alGenBuffers(1, &b.id);
    alBufferData(b.id, formatOf(*clip), clip->samples.data(),
                 ALsizei(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    buffers_[clip->serial] = b;
    return b.id;
  }
  // Asks the device what each live voice has attached, because a buffer still bound to a source
  // cannot be deleted.
  bool bufferInUse(ALuint id) const {
    for (const VoiceState& v : voices_) {
      if (!v.used) continue;
      ALint b = 0;
      alGetSourcei(v.source, AL_BUFFER, &b);
      if (ALuint(b) == id) return true;
    }
    return false;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::string name_;
  std::vector<VoiceState> voices_;
  std::unordered_map<uint64_t, Buffer> buffers_;
  std::vector<int16_t> chunk_;
};

}  // namespace

// Opens the default device and makes its context current before constructing the backend, whose
// constructor already issues AL calls. A failure at either step releases what was opened and sets
// `error`; success leaves `error` untouched.
std::unique_ptr<AudioBackend> makeOpenALBackend(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the sound device refused a context";
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace platform
