#pragma once
// One entry of the audio manager's sound table: a named clip with its playback settings, and the
// source it plays through once it has played.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace game {

struct SoundModel {
  std::string name;
  std::shared_ptr<platform::AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  // Made on the first play and reused: a sound never plays over itself.
  platform::Ref<platform::AudioSource> source;

  void lazyInitializeSource(platform::SceneObject& owner);

  void visitFields(platform::FieldVisitor& v) {
    v("name", name);
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
  }
};

}  // namespace game
