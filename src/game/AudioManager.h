#pragma once
// The audio manager, reduced to the switches the feature flags flip (stand-in until the audio
// issue lands).

#include "game/Singleton.h"
#include "platform/core/Engine.h"

namespace game {

class AudioManager : public platform::Component, public Singleton<AudioManager> {
  MARIONETTE_COMPONENT(AudioManager, platform::Component)
 public:
  bool muted = false;
  bool voicesMuted = false;

  virtual void setMuted(bool value) { muted = value; }

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("voicesMuted", voicesMuted);
  }

 protected:
  void awake() override { claim(this); }
  void onDestroy() override {
    release(this);
  }
};

}  // namespace game
