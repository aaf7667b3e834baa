#pragma once
// The audio manager, reduced to the switches the feature flags flip (stand-in until the audio
// issue lands).

#include "platform/core/Engine.h"

namespace game {

class AudioManager : public platform::Component {
  MARIONETTE_COMPONENT(AudioManager, platform::Component)
 public:
  static AudioManager* Instance;
  bool muted = false;
  bool voicesMuted = false;

  virtual void setMuted(bool value) { muted = value; }

  void visitFields(platform::FieldVisitor& v) override {
    Component::visitFields(v);
    v("voicesMuted", voicesMuted);
  }

 protected:
  void awake() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace game
