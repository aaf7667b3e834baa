#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

class Object;
class TweenCore;

// A handle to a running (or finished) tween or sequence. Copies share one tween. A handle stays
// valid after its tween has completed or been killed; every call on a finished tween, or on an
// empty handle, is harmless. Setters return the handle for chaining and take effect before the
// tween first plays (callbacks may be changed at any time).
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  bool valid() const { return core_ != nullptr; }
  // Neither complete nor killed.
  bool isActive() const;
  bool isPlaying() const;
  bool isComplete() const;
  bool isKilled() const;
  // One loop without delay, or everything (delay and all loops; infinite when endless).
  float duration(bool includeLoops = true) const;
  // Time played on the tween's own timeline, delay included.
  float elapsed() const;
  int completedLoops() const;

  Tween& setEase(Ease ease);
  // The custom ease shaped by a curve over [0, 1].
  Tween& setEase(AnimationCurve curve);
  Tween& setDelay(float seconds);
  // Loops: a count, or -1 for ever.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the value found when the tween begins.
  Tween& setRelative(bool relative = true);
  // Plays from the given end value to the current one (which is read, and the start written,
  // at once). With relative the start is the current value plus the given one.
  Tween& from(bool relative = false);
  Tween& setUpdate(UpdateType type, bool unscaledTime = false);
  Tween& setUnscaled(bool unscaledTime = true);
  Tween& setId(std::string id);
  // For kills by target and to die silently when the target is destroyed.
  Tween& setTarget(Object* target);

  Tween& onStart(std::function<void()> callback);
  Tween& onUpdate(std::function<void()> callback);
  Tween& onStepComplete(std::function<void()> callback);
  Tween& onComplete(std::function<void()> callback);
  Tween& onKill(std::function<void()> callback);

  // Stops where it stands, without the completion callback (complete = true jumps to the end
  // first, firing it; endless tweens cannot complete and are just killed).
  void kill(bool complete = false);
  // Jumps to the end, firing callbacks, and stops.
  void complete();
  void pause();
  void play();
  // Back to the start value and playing again from the start, even after completion.
  void restart();

  TweenCore* core() const { return core_.get(); }
  const std::shared_ptr<TweenCore>& shared() const { return core_; }
  bool operator==(const Tween& other) const { return core_ == other.core_; }

 protected:
  std::shared_ptr<TweenCore> core_;
};

}  // namespace platform
