/*
 * Imitates voices without producing sound: play() copies the clip's length, and update() moves a
 * clock along it until the sound loops or ends. Voices are indices into a vector whose freed slots
 * are reused. Calls on an index that is not in use are ignored or answer false or zero.
 */
#include <cmath>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  bool silent() const override { return true; }
  std::string deviceName() const override { return "none"; }

  // Takes the lowest free slot, so a destroyed voice's number can come back for another owner.
  Voice createVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].used) {
        voices_[i] = VoiceState{};
        voices_[i].used = true;
        return Voice(i);
      }
    }
    voices_.push_back(VoiceState{});
    voices_.back().used = true;
    return Voice(voices_.size() - 1);
  }
  void destroyVoice(Voice v) override {
    if (valid(v)) voices_[size_t(v)] = VoiceState{};
  }
  void play(Voice v, const std::shared_ptr<AudioClip>& clip, bool loop) override {
    if (!valid(v)) return;
    VoiceState& s = voices_[size_t(v)];
    s.length = clip ? clip->length() : 0.0;
    s.loop = loop;
    s.position = 0.0;
    // A missing or empty clip never counts as playing, which also keeps a zero length out of the
    // fmod in update().
    s.playing = s.length > 0.0;
    s.paused = false;
  }
  void pause(Voice v) override {
    // playing stays true during a pause; isPlaying() combines the two flags, and resume() just
    // clears this one.
    if (valid(v) && voices_[size_t(v)].playing) voices_[size_t(v)].paused = true;
  }
  void resume(Voice v) override {
    if (valid(v)) voices_[size_t(v)].paused = false;
  }
  void stop(Voice v) override {
    if (!valid(v)) return;
    voices_[size_t(v)].playing = false;
    voices_[size_t(v)].paused = false;
    voices_[size_t(v)].position = 0.0;
  }
  bool isPlaying(Voice v) const override {
    return valid(v) && voices_[size_t(v)].playing && !voices_[size_t(v)].paused;
  }
  bool isPaused(Voice v) const override { return valid(v) && voices_[size_t(v)].paused; }
  double position(Voice v) const override { return valid(v) ? voices_[size_t(v)].position : 0.0; }
  void setLoop(Voice v, bool loop) override {
    if (valid(v)) voices_[size_t(v)].loop = loop;
  }
  void setPitch(Voice v, float pitch) override {
    if (valid(v)) voices_[size_t(v)].pitch = pitch;
  }
  void setGain(Voice, float) override {}
  void setDirection(Voice, vec3) override {}
  void setListenerGain(float) override {}

  void update(float dt) override {
    for (VoiceState& s : voices_) {
      if (!s.playing || s.paused) continue;
      // Pitch scales the clock, and zero or below holds it still.
      s.position += double(dt) * double(s.pitch > 0.0f ? s.pitch : 0.0f);
      if (s.position < s.length) continue;
      if (s.loop) {
        // Keeps the overshoot: a 2 s clip at 1.9 s advanced by 0.25 s continues at 0.15 s. Without
        // loop it would end and report position 0.
        s.position = std::fmod(s.position, s.length);
      } else {
        s.playing = false;
        s.position = 0.0;
      }
    }
  }

 private:
  struct VoiceState {
    bool used = false;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float pitch = 1.0f;
    double length = 0.0;
    double position = 0.0;
  };
  bool valid(Voice v) const {
    return v >= 0 && size_t(v) < voices_.size() && voices_[size_t(v)].used;
  }
  std::vector<VoiceState> voices_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeNullAudioBackend() {
  return std::make_unique<NullAudioBackend>();
}

}  // namespace platform
