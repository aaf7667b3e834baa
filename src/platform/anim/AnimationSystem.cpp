/*
 * Keeps the lists of live animators and legacy players and steps them in the animation phase. It
 * registers itself with the engine as a system and as a service; Animator looks the service up to
 * join on waking and to leave on destruction. Animators run before legacy players, in the order
 * they joined.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/LegacyAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"

namespace platform {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  engine_.addSystem(this);
  engine_.setService<AnimationSystem>(this);
}

AnimationSystem::~AnimationSystem() {
  engine_.removeSystem(this);
  // Gives up the service entry only while it still points here, so another system registered since
  // then stays in place.
  if (engine_.service<AnimationSystem>() == this) engine_.setService<AnimationSystem>(nullptr);
}

void AnimationSystem::add(Animator& animator) {
  // A second add of the same animator is ignored; otherwise it would advance twice per frame.
  for (const auto& r : animators_) {
    if (r.get() == &animator) return;
  }
  animators_.emplace_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &animator; });
}

void AnimationSystem::add(LegacyAnimation& animation) {
  for (const auto& r : legacy_) {
    if (r.get() == &animation) return;
  }
  legacy_.emplace_back(&animation);
}

void AnimationSystem::remove(LegacyAnimation& animation) {
  std::erase_if(legacy_,
                [&](const Ref<LegacyAnimation>& r) { return !r || r.get() == &animation; });
}

void AnimationSystem::onAnimate(float dt) {
  // Index loops: a root-motion callback may create or destroy animators.
  for (size_t i = 0; i < animators_.size(); ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->isActiveAndEnabled()) continue;
    guarded(engine_.logger(), [&] { a->update(dt); });
  }
  for (size_t i = 0; i < legacy_.size(); ++i) {
    LegacyAnimation* l = legacy_[i].get();
    if (!l || !l->isActiveAndEnabled()) continue;
    guarded(engine_.logger(), [&] { l->update(dt); });
  }
  // References that died during the pass are dropped only after both loops, so this sweep does not
  // shift indexes still in use.
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
  std::erase_if(legacy_, [](const Ref<LegacyAnimation>& r) { return !r; });
}

}  // namespace platform
