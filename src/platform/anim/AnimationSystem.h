#pragma once

#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

namespace platform {

class Animator;
class Engine;
class LegacyAnimation;

// Advances every enabled animator and legacy player whose object is active, once per frame in
// the animation phase, by the scaled frame time. Disabled ones are left to whoever steps them
// by hand. Create it before the scenes it should animate: components join it when they wake.
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void add(Animator& animator);
  void remove(Animator& animator);
  void add(LegacyAnimation& animation);
  void remove(LegacyAnimation& animation);

  void onAnimate(float dt) override;

 private:
  Engine& engine_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<LegacyAnimation>> legacy_;
};

}  // namespace platform
