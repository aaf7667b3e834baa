/*
 * Implements the playback shared by value tweens and sequences, driven by seek, which takes an
 * absolute time on the tween's own timeline. It waits out the delay, runs startup once, splits the
 * remaining time into a loop index and a time within that loop, and lets the virtual apply and
 * beginLoop write the state. Callbacks and accessors can kill the tween midway, so killed is
 * tested again before playback goes on.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/tween/TweenManager.h"

namespace platform {
namespace {

// A frame that passes more loops than this (a tiny loop, a huge delta) fires the step callback
// this many times and skips the rest: a frame must end.
constexpr int MAX_LOOPS_PER_SEEK = 100;

}  // namespace

std::string_view toName(LoopType type) {
  switch (type) {
    case LoopType::Restart:
      return "Restart";
    case LoopType::Yoyo:
      return "Yoyo";
    case LoopType::Incremental:
      return "Incremental";
  }
  return {};
}

// Searches through toName, so the names live in one place; a new enumerator must be added both
// here and in that switch. The match is exact.
std::optional<LoopType> loopTypeFromName(std::string_view name) {
  for (LoopType t : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
    if (toName(t) == name) return t;
  }
  return std::nullopt;
}

std::string_view toName(UpdateType type) {
  switch (type) {
    case UpdateType::Normal:
      return "Normal";
    case UpdateType::Late:
      return "Late";
    case UpdateType::Fixed:
      return "Fixed";
    case UpdateType::Manual:
      return "Manual";
  }
  return {};
}

std::optional<UpdateType> updateTypeFromName(std::string_view name) {
  for (UpdateType t :
       {UpdateType::Normal, UpdateType::Late, UpdateType::Fixed, UpdateType::Manual}) {
    if (toName(t) == name) return t;
  }
  return std::nullopt;
}

float TweenCore::totalDuration() const {
  if (loops < 0) return std::numeric_limits<float>::infinity();
  // A delay of 0.5 and 3 loops of 2 seconds give 6.5; the delay counts once.
  return delay + loopDuration() * static_cast<float>(std::max(loops, 1));
}

void TweenCore::fire(const std::function<void()>& callback) {
  if (!callback) return;
  if (manager) {
    manager->invoke(callback);
  } else {
    try {
      callback();
    } catch (...) {
    }
  }
}

void TweenCore::accessorFailed(const char* what) {
  killSilently();
  if (manager) manager->reportFailure(what);
}

float TweenCore::easedFraction(float local, int loopIndex, int& increments) const {
  const float d = loopDuration();
  // A zero-length loop counts as finished, which also avoids dividing by zero.
  float f = d > 0.0f ? local / d : 1.0f;
  increments = outerIncrement_;
  // Loop indices start at 0, so the odd ones run backwards: a quarter of the way into loop 1 gives
  // 0.75.
  if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) {
    f = 1.0f - f;  // the way back retraces the eased way out
  } else if (loopType == LoopType::Incremental) {
    increments += loopIndex;
  }
  return evaluate(ease, f, curve.get());
}

void TweenCore::seek(float time) {
  if (killed) return;
  const float prev = position;
  position = time;
  if (time < delay) {
    if (begun && time < prev) {  // played back into the delay (a yoyo sequence going back)
      completedLoops = 0;
      complete = false;
      apply(0.0f, 0);
    }
    return;
  }
  if (!begun) {
    begun = true;
    startup();
    if (killed) return;
    fire(onStart);
    if (killed) return;
  }

  const float d = loopDuration();
  const bool endless = loops < 0;
  const int n = endless ? std::numeric_limits<int>::max() : std::max(loops, 1);

  if (!(d > 0.0f)) {
    // Zero-length loops: an endless run does one loop per seek (so a frame always ends), a
    // finite one does them all.
    if (complete) return;
    int count = endless ? 1 : n - completedLoops;
    // With 250 loops left, 150 are counted without being played and 100 are played.
    if (count > MAX_LOOPS_PER_SEEK) {
      completedLoops += count - MAX_LOOPS_PER_SEEK;
      count = MAX_LOOPS_PER_SEEK;
    }
    for (int i = 0; i < count; ++i) {
      if (completedLoops > 0) beginLoop(completedLoops);
      if (killed) return;
      apply(0.0f, completedLoops);
      if (killed) return;
      ++completedLoops;
      if (i + 1 == count) {
        fire(onUpdate);
        if (killed) return;
      }
      fire(onStepComplete);
      if (killed) return;
    }
    if (!endless) {
      complete = true;
      fire(onComplete);
    }
    return;
  }

  const float active = time - delay;
  bool reachesEnd = false;
  int loopIndex = 0;
  float local = 0.0f;
  // Landing on the end stays in the last loop: with 3 loops of 2 seconds, 6 gives loop 2 at 2,
  // while 4 gives loop 2 at 0.
  if (!endless && active >= d * static_cast<float>(n)) {
    reachesEnd = true;
    loopIndex = n - 1;
    local = d;
  } else {
    // Capped as a double before the cast, so a huge quotient cannot overflow the int.
    const double idx = std::floor(static_cast<double>(active) / d);
    loopIndex = static_cast<int>(std::min(idx, static_cast<double>(n - 1)));
    local = std::clamp(active - static_cast<float>(loopIndex) * d, 0.0f, d);
  }

  // A finished tween has completedLoops equal to n, so seeking to the end again is not a move
  // back. Going from 3 completed loops into loop 1 reopens the tween with 1 completed.
  if ((reachesEnd ? n : loopIndex) < completedLoops) {  // moved back (a sequence going back)
    completedLoops = loopIndex;
    complete = false;
  }
  if (complete) return;

  // Finish the loops passed on the way, each with its step callback.
  const int crossings = loopIndex - completedLoops;
  if (crossings > MAX_LOOPS_PER_SEEK) completedLoops = loopIndex - MAX_LOOPS_PER_SEEK;
  while (completedLoops < loopIndex) {
    // Each loop played here is written at its full length, so its end state is in place before the
    // step callback and the next beginLoop.
    apply(d, completedLoops);
    if (killed) return;
    ++completedLoops;
    fire(onStepComplete);
    if (killed) return;
    beginLoop(completedLoops);
    if (killed) return;
  }

  apply(local, loopIndex);
  if (killed) return;
  fire(onUpdate);
  if (killed) return;
  if (reachesEnd) {
    // Set before the callbacks, so that they see a finished tween and a restart from onComplete is
    // not undone afterwards.
    completedLoops = n;
    complete = true;
    fire(onStepComplete);
    if (killed) return;
    fire(onComplete);
  }
}

void TweenCore::rewind(bool applyStart) {
  position = 0.0f;
  completedLoops = 0;
  complete = false;
  // begun stays set, so seek will not repeat startup and onStart; a tween that never began has no
  // start values to write.
  if (begun && applyStart) apply(0.0f, 0);
}

void TweenCore::kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst && !complete && loops >= 0) {
    seek(totalDuration());
    // A callback during the seek may already have killed the tween; returning here keeps onKill
    // from firing twice.
    if (killed) return;
  }
  killed = true;
  fire(onKill);
}

}  // namespace platform
