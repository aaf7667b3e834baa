/*
 * Holds the children and callbacks of a sequence, sorted by start time, and plays them by moving a
 * cursor. Building calls place items and keep duration_ and lastStart_ current, and they are
 * refused once the sequence has begun. During play, apply() turns loop time into an eased timeline
 * position and playTo() seeks the children from the old cursor to it. beginLoop() and rewind()
 * prepare the children for another pass.
 */
#include "platform/tween/TimelineCore.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenManager.h"

namespace platform {

TimelineCore::TimelineCore() { ease = Ease::Linear; }

bool TimelineCore::canTake(const std::shared_ptr<TweenCore>& child) const {
  if (!child || child->killed || child->parent || begun) return false;
  // Walks up through the enclosing sequences, since taking itself or an ancestor would form a
  // cycle.
  for (const TweenCore* p = this; p; p = p->parent) {
    if (p == child.get()) return false;
  }
  return true;
}

void TimelineCore::adopt(const std::shared_ptr<TweenCore>& child) {
  // A tween that was created (and so started) elsewhere is taken over: it leaves the manager's
  // own list and goes back to its start to play on this timeline.
  child->parent = this;
  child->playing = true;
  // An endless child has no finite length to add to duration_. Callers therefore run adopt()
  // before they read totalDuration().
  if (child->loops < 0) {
    if (manager) manager->reportWarning("An endless tween inside a sequence plays one loop");
    child->loops = 1;
  }
  if (child->begun || child->position > 0.0f) child->rewind(true);
  if (child->manager == nullptr) child->manager = manager;
}

void TimelineCore::place(Item item) {
  // upper_bound puts a new item after those with the same start, so ties play in the order they
  // were added.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.start,
                             [](float t, const Item& i) { return t < i.start; });
  items_.insert(it, std::move(item));
}

bool TimelineCore::insert(float time, const std::shared_ptr<TweenCore>& child) {
  if (!canTake(child)) return false;
  if (!std::isfinite(time) || time < 0.0f) time = 0.0f;
  adopt(child);
  place({time, child, {}});
  lastStart_ = time;
  // A child may end inside the existing length: with duration_ 4, one of length 1 at time 2
  // changes nothing, while one of length 3 extends it to 5.
  duration_ = std::max(duration_, time + child->totalDuration());
  return true;
}

bool TimelineCore::append(const std::shared_ptr<TweenCore>& child) {
  return insert(duration_, child);
}

bool TimelineCore::join(const std::shared_ptr<TweenCore>& child) {
  return insert(lastStart_, child);
}

bool TimelineCore::prepend(const std::shared_ptr<TweenCore>& child) {
  if (!canTake(child)) return false;
  adopt(child);
  const float shift = child->totalDuration();
  // With items at 0 and 2, a child of length 1.5 moves them to 1.5 and 3.5 and takes 0 itself.
  // Resetting lastStart_ makes a following join() line up with the new child.
  for (auto& i : items_) i.start += shift;
  items_.insert(items_.begin(), Item{0.0f, child, {}});
  duration_ += shift;
  lastStart_ = 0.0f;
  return true;
}

bool TimelineCore::insertCallback(float time, std::function<void()> callback) {
  if (begun || !callback) return false;
  if (!std::isfinite(time) || time < 0.0f) time = 0.0f;
  place({time, nullptr, std::move(callback)});
  // lastStart_ is left alone, so join() still refers to the last tween and not to this callback.
  duration_ = std::max(duration_, time);
  return true;
}

bool TimelineCore::appendInterval(float seconds) {
  if (begun || !std::isfinite(seconds) || seconds < 0.0f) return false;
  // No item is stored; the gap exists because the next append() starts at the longer duration_.
  duration_ += seconds;
  return true;
}

bool TimelineCore::prependInterval(float seconds) {
  if (begun || !std::isfinite(seconds) || seconds < 0.0f) return false;
  for (auto& i : items_) i.start += seconds;
  duration_ += seconds;
  lastStart_ += seconds;
  return true;
}

void TimelineCore::apply(float local, int loopIndex) {
  const bool backward = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
  // Odd yoyo loops mirror the time before easing: with duration_ 4, local 1 becomes 3. Easing
  // works on the fraction and is scaled back to seconds, and a zero length skips the division.
  const float t = backward ? duration_ - local : local;
  const float eased =
      duration_ > 0.0f ? evaluate(ease, t / duration_, curve.get()) * duration_ : 0.0f;
  playTo(eased);
}

void TimelineCore::playTo(float time) {
  const float from = cursor_;
  cursor_ = time;
  if (time >= from) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& item = items_[i];
      if (item.callback) {
        // The range excludes the old cursor and includes the new one, so successive forward steps
        // do not fire a callback twice.
        if (from < item.start && item.start <= time) fire(item.callback);
      } else {
        TweenCore& c = *item.tween;
        if (c.killed) continue;
        if (c.targetGone()) {
          c.killSilently();
          continue;
        }
        const float childTime = time - item.start;
        if (childTime < 0.0f) continue;
        // A finished child is not sought again while the time stays at or past its end.
        if (c.complete && childTime >= c.totalDuration()) continue;
        c.seek(childTime);
      }
      // Playing an item can kill this sequence, so the flag is checked after each one and the rest
      // are left alone.
      if (killed) return;
    }
  } else {
    // Going back (yoyo): undo children from the latest to the earliest; callbacks stay quiet.
    for (size_t i = items_.size(); i-- > 0;) {
      Item& item = items_[i];
      if (!item.tween) continue;
      TweenCore& c = *item.tween;
      if (c.killed || !c.begun) continue;
      if (c.targetGone()) {
        c.killSilently();
        continue;
      }
      // Clamping to 0 returns a child to its start when the cursor has moved back past its
      // beginning.
      const float childTime = std::max(time - item.start, 0.0f);
      if (c.position <= childTime) continue;
      c.seek(childTime);
      if (killed) return;
    }
  }
}

void TimelineCore::beginLoop(int loopIndex) {
  switch (loopType) {
    case LoopType::Restart:
      rewindChildren(true);
      break;
    case LoopType::Yoyo:
      break;  // the next loop plays the timeline the other way
    case LoopType::Incremental:
      rewindChildren(false);
      for (auto& item : items_) {
        // Adds the count from an enclosing sequence to this one's own: loopIndex 2 with
        // outerIncrement_ 3 passes 5 to each child.
        if (item.tween) item.tween->setOuterIncrement(loopIndex + outerIncrement_);
      }
      break;
  }
}

// begun is not reset here, so a rewound sequence still refuses additions.
void TimelineCore::rewind(bool applyStart) {
  completedLoops = 0;
  complete = false;
  position = 0.0f;
  rewindChildren(applyStart);
}

void TimelineCore::rewindChildren(bool applyStart) {
  // Latest first, so that where two children drive one value the earliest start value wins.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].tween && !items_[i].tween->killed) items_[i].tween->rewind(applyStart);
  }
  // Starts are never negative, so a cursor of -1 lies before all items and lets a callback at time
  // 0 fire on the next forward step.
  cursor_ = -1.0f;
}

void TimelineCore::setOuterIncrement(int loopsDone) {
  TweenCore::setOuterIncrement(loopsDone);
  for (auto& item : items_) {
    if (item.tween) item.tween->setOuterIncrement(loopsDone);
  }
}

bool TimelineCore::involves(const Object* key) const {
  // Without this check, a null key would match tweens whose targetKey is null.
  if (key == nullptr) return false;
  if (targetKey == key) return true;
  for (const auto& item : items_) {
    if (!item.tween) continue;
    if (item.tween->targetKey == key) return true;
    // Nested sequences are searched to any depth, because their own targetKey says nothing about
    // their children.
    if (auto* t = dynamic_cast<const TimelineCore*>(item.tween.get()); t && t->involves(key)) {
      return true;
    }
  }
  return false;
}

}  // namespace platform
