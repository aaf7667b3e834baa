#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

class TweenManager;
class TimelineCore;

// The shared state behind a Tween handle: settings, play state and the timeline logic common to
// value tweens and sequences. Handles and the manager share it, so a handle stays readable after
// the tween has finished. Not used directly by game code; see Tween and TweenManager.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // ---- settings (fixed once the tween has begun, except callbacks) ----
  float delay = 0.0f;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  Ease ease = DEFAULT_EASE;
  std::shared_ptr<const AnimationCurve> curve;
  UpdateType updateType = UpdateType::Normal;
  bool unscaled = false;
  bool relative = false;
  std::string id;
  Ref<Object> target;
  const Object* targetKey = nullptr;
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onStepComplete;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // ---- state ----
  TweenManager* manager = nullptr;
  TimelineCore* parent = nullptr;  // set once a sequence has taken the tween over
  bool registered = false;         // in the manager's active list
  bool begun = false;              // start values taken, onStart fired
  bool complete = false;
  bool killed = false;
  bool playing = true;
  float position = 0.0f;  // on this tween's own timeline, delay included
  int completedLoops = 0;

  virtual float loopDuration() const = 0;
  // Delay plus every loop; infinite for endless loops.
  float totalDuration() const;
  bool isActive() const { return !killed && !complete; }
  // A target was given and has been destroyed since.
  bool targetGone() const { return targetKey != nullptr && !target; }

  // Moves this tween's timeline to `time`, firing the callbacks passed on the way.
  void seek(float time);
  // Back to the start: position 0, loops undone; with applyStart the start values are written.
  virtual void rewind(bool applyStart);
  // Stops where it stands (complete = false) or after jumping to the end. Harmless when already
  // finished or killed.
  void kill(bool completeFirst);
  // Stops without any callback: the target is gone or a setter failed.
  void killSilently() { killed = true; }
  // Value tweens: swap start and end (see Tween::from).
  virtual void makeFrom(bool /*fromRelative*/) {}
  // Incremental sequences shift their children by whole loops.
  virtual void setOuterIncrement(int loopsDone) { outerIncrement_ = loopsDone; }

  // Runs a callback guarded: a failure is logged and the tween system goes on.
  void fire(const std::function<void()>& callback);

  // Runs a getter or setter. A destroyed target (MissingReferenceError) kills the tween without
  // a word; any other failure is logged once and kills it too, rather than failing every frame.
  template <class F>
  bool callAccessor(F&& f) {
    try {
      f();
      return true;
    } catch (const MissingReferenceError&) {
      killSilently();
    } catch (const std::exception& e) {
      accessorFailed(e.what());
    } catch (...) {
      accessorFailed("unknown failure");
    }
    return false;
  }

 protected:
  // First time the tween plays: capture start values.
  virtual void startup() = 0;
  // Writes the state at `local` in [0, loopDuration()] of loop `loopIndex`.
  virtual void apply(float local, int loopIndex) = 0;
  // Before loop `loopIndex` (> 0) starts.
  virtual void beginLoop(int /*loopIndex*/) {}
  // For value tweens: eased fraction at `local` of loop `loopIndex`, and the whole loops to add.
  float easedFraction(float local, int loopIndex, int& increments) const;

  int outerIncrement_ = 0;

 private:
  void accessorFailed(const char* what);
};

}  // namespace platform
