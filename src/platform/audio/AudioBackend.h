#pragma once
// The output behind audio sources: a sound device (OpenAL Soft) or a silent stand-in that keeps
// the same timing, so headless runs and tests see sounds start, loop and end as a player would.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace platform {

class AudioBackend {
 public:
  using Voice = int;
  virtual ~AudioBackend() = default;

  // True when nothing reaches a speaker.
  virtual bool silent() const = 0;
  virtual std::string deviceName() const = 0;

  virtual Voice createVoice() = 0;
  virtual void destroyVoice(Voice voice) = 0;
  // Starts `clip` from its beginning, replacing whatever the voice played.
  virtual void play(Voice voice, const std::shared_ptr<AudioClip>& clip, bool loop) = 0;
  virtual void pause(Voice voice) = 0;
  virtual void resume(Voice voice) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  virtual bool isPaused(Voice voice) const = 0;
  // Seconds into the clip.
  virtual double position(Voice voice) const = 0;
  virtual void setLoop(Voice voice, bool loop) = 0;
  virtual void setPitch(Voice voice, float pitch) = 0;
  // Final gain and the direction the sound comes from in listener space (zero: centred).
  virtual void setGain(Voice voice, float gain) = 0;
  virtual void setDirection(Voice voice, vec3 direction) = 0;
  virtual void setListenerGain(float gain) = 0;
  // Once a frame: streams refill, the stand-in advances its clocks by dt real seconds.
  virtual void update(float unscaledDt) = 0;
};

std::unique_ptr<AudioBackend> makeNullAudioBackend();
// nullptr, with the reason in `error`, when no device opens.
std::unique_ptr<AudioBackend> makeOpenALBackend(std::string& error);

}  // namespace platform
