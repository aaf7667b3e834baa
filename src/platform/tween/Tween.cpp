/*
 * Implements the handle as a thin layer over the shared TweenCore, so every copy of a handle sees
 * the same state. With no core, setters do nothing and queries return false or zero. Jumps,
 * restarts and kills go to the core, while pause and play only flip a flag that the manager checks
 * when it advances tweens.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/tween/TweenManager.h"

namespace platform {

bool Tween::isActive() const { return core_ && core_->isActive(); }
// The playing flag stays set after a tween ends, hence the extra active test; a tween waiting in
// its delay counts as playing.
bool Tween::isPlaying() const { return isActive() && core_->playing; }
bool Tween::isComplete() const { return core_ && core_->complete; }
bool Tween::isKilled() const { return core_ && core_->killed; }

float Tween::duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  return includeLoops ? core_->totalDuration() : core_->loopDuration();
}

float Tween::elapsed() const { return core_ ? core_->position : 0.0f; }
int Tween::completedLoops() const { return core_ ? core_->completedLoops : 0; }

Tween& Tween::setEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::setEase(AnimationCurve curve) {
  if (core_) {
    core_->ease = Ease::Custom;
    core_->curve = std::make_shared<const AnimationCurve>(std::move(curve));
  }
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  // Fixed once begun, since seek subtracts the delay from the position to find the loop. Negative,
  // infinite and NaN delays become 0.
  if (core_ && !core_->begun)
    core_->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
  if (core_) {
    // -5 becomes -1 (endless) and 0 becomes 1, so the core gets -1 or a positive count.
    core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::setRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}

Tween& Tween::from(bool relative) {
  if (core_ && !core_->begun && !core_->killed) core_->makeFrom(relative);
  return *this;
}

Tween& Tween::setUpdate(UpdateType type, bool unscaledTime) {
  if (core_) {
    core_->updateType = type;
    // Written on each call, so setUpdate(type) after setUnscaled(true) goes back to scaled time.
    core_->unscaled = unscaledTime;
  }
  return *this;
}

Tween& Tween::setUnscaled(bool unscaledTime) {
  if (core_) core_->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::setId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}

Tween& Tween::setTarget(Object* target) {
  if (core_) {
    core_->target.reset(target);
    // The key stays set when the Ref goes empty, which is how targetGone tells a destroyed target
    // from none.
    core_->targetKey = target;
  }
  return *this;
}

Tween& Tween::onStart(std::function<void()> callback) {
  if (core_) core_->onStart = std::move(callback);
  return *this;
}
Tween& Tween::onUpdate(std::function<void()> callback) {
  if (core_) core_->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::onStepComplete(std::function<void()> callback) {
  if (core_) core_->onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> callback) {
  if (core_) core_->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::onKill(std::function<void()> callback) {
  if (core_) core_->onKill = std::move(callback);
  return *this;
}

void Tween::kill(bool complete) {
  if (core_) core_->kill(complete);
}

void Tween::complete() {
  // Endless tweens have no end to seek to, and a child's time belongs to its sequence.
  if (core_ && !core_->killed && !core_->complete && core_->loops >= 0 && !core_->parent) {
    core_->seek(core_->totalDuration());
  }
}

void Tween::pause() {
  if (core_) core_->playing = false;
}

void Tween::play() {
  if (core_) core_->playing = true;
}

void Tween::restart() {
  if (!core_ || core_->killed || core_->parent) return;
  core_->rewind(true);
  core_->playing = true;
  // A finished tween may have been dropped from the manager's list and then needs adding again.
  // Rewinding comes first, since compact removes tweens still marked complete.
  if (core_->manager) core_->manager->reactivate(core_);
}

}  // namespace platform
