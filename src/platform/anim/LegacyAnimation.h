#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/BoneBinding.h"
#include "platform/anim/LegacyClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

// Plays clips by name on the bones below its object, without a state machine. Advanced by the
// animation system while enabled; update(dt) steps it by hand.
class LegacyAnimation : public Component {
  MARIONETTE_COMPONENT(LegacyAnimation, Component)

 public:
  bool isScriptComponent() const override { return false; }

  std::vector<std::shared_ptr<AnimationClipAsset>> clips;
  std::string defaultClip;  // played when the component wakes, if set
  bool playAutomatically = false;

  // Restarts the clip; logs a warning and returns false when there is no clip of that name.
  bool play(std::string_view name);
  void stop();
  // Per-clip speed, kept across plays.
  void setSpeed(std::string_view name, float speed);
  float getSpeed(std::string_view name) const;
  bool isPlaying() const;
  void update(float dt);

  void visitFields(FieldVisitor& v) override;

 protected:
  using Component::update;
  void awake() override;
  void onDestroy() override;

 private:
  void ensureBound();
  LegacyClipPlayer player_;
  size_t boundClipCount_ = SIZE_MAX;
  BoneBinding bones_;
};

}  // namespace platform
