/*
 * Keeps the list of top-level tweens and, for each update type, seeks the matching ones forward by
 * the scaled or unscaled step. Callbacks may create, kill or take over tweens during that pass, so
 * updating_ marks it: new tweens wait in pending_, and finished ones stay listed until the
 * outermost pass ends and compact tidies up. Kills run under the same mark. The registered flag
 * records that a tween is listed, which reactivate checks.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/core/Logger.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TimelineCore.h"

namespace platform {
namespace {

// Runs a zero-length step as a callback tween.
class CallbackCore final : public TweenCore {
 public:
  // With no length, seek takes its zero-length branch: the first advance at or past the delay
  // completes the tween and so runs the callback.
  float loopDuration() const override { return 0.0f; }

 protected:
  void startup() override {}
  void apply(float, int) override {}
};

}  // namespace

TweenManager::TweenManager(Logger* logger) : logger_(logger) {}

// The destructor calls back into the engine, so the engine must outlive the manager.
TweenManager::TweenManager(Engine& engine) : logger_(&engine.logger()), engine_(&engine) {
  engine.addSystem(this);
  engine.setService<TweenManager>(this);
}

TweenManager::~TweenManager() {
  if (engine_) {
    engine_->removeSystem(this);
    // Cleared only while it is still this manager, so a later replacement stays in place.
    if (engine_->service<TweenManager>() == this) engine_->setService<TweenManager>(nullptr);
  }
  // Handles may outlive the manager: cut them loose so they never call back into it.
  for (auto& list : {&active_, &pending_}) {
    for (auto& t : *list) t->manager = nullptr;
  }
}

Tween TweenManager::adopt(std::shared_ptr<TweenCore> core) {
  core->manager = this;
  core->registered = true;
  if (updating_ > 0) {
    pending_.push_back(core);
  } else {
    active_.push_back(core);
  }
  return Tween(std::move(core));
}

Timeline TweenManager::sequence() {
  auto core = std::make_shared<TimelineCore>();
  adopt(core);
  return Timeline(std::move(core));
}

Tween TweenManager::delayedCall(float delay, std::function<void()> callback) {
  auto core = std::make_shared<CallbackCore>();
  // Setting onComplete on the returned handle replaces this callback, and a kill without
  // completing means it does not run.
  core->onComplete = std::move(callback);
  Tween t = adopt(core);
  t.setDelay(delay);
  return t;
}

void TweenManager::reactivate(const std::shared_ptr<TweenCore>& core) {
  // A tween listed twice would advance twice per frame; a child is advanced by its sequence.
  if (core->registered || core->parent) return;
  core->manager = this;
  core->registered = true;
  (updating_ > 0 ? pending_ : active_).push_back(core);
}

void TweenManager::update(UpdateType type, float dt, float unscaledDt) {
  ++updating_;
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore& t = *active_[i];
    // Tested before the update type, so that any phase can flag the tween for removal.
    if (t.parent) {  // taken over by a sequence
      dirty_ = true;
      continue;
    }
    if (t.updateType != type) continue;
    if (!t.isActive()) {
      dirty_ = true;
      continue;
    }
    if (!t.playing) continue;
    // Checked before seek, so no accessor or callback runs for a destroyed target; onKill does not
    // fire either.
    if (t.targetGone()) {
      t.killSilently();
      dirty_ = true;
      continue;
    }
    t.seek(t.position + (t.unscaled ? unscaledDt : dt));
    if (!t.isActive()) dirty_ = true;
  }
  --updating_;
  // An update or kill called from a callback leaves compacting to the outer pass, whose loop over
  // active_ would break if entries were erased under it.
  if (updating_ == 0) compact();
}

void TweenManager::compact() {
  if (dirty_) {
    std::erase_if(active_, [](const std::shared_ptr<TweenCore>& t) {
      const bool gone = !t->isActive() || t->parent != nullptr;
      // Cleared so that restart can list the tween again through reactivate.
      if (gone) t->registered = false;
      return gone;
    });
    dirty_ = false;
  }
  if (!pending_.empty()) {
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
}

// Matches top-level tweens only and returns how many matched, including one that an earlier
// victim's callback kills first.
template <class Pred>
int TweenManager::killWhere(Pred pred, bool complete) {
  // Collect first: kill callbacks may create or kill tweens.
  std::vector<std::shared_ptr<TweenCore>> victims;
  for (auto* list : {&active_, &pending_}) {
    for (auto& t : *list) {
      if (t->isActive() && !t->parent && pred(*t)) victims.push_back(t);
    }
  }
  // Makes tweens created by kill callbacks wait in pending_ and keeps nested calls from
  // compacting.
  ++updating_;
  for (auto& t : victims) t->kill(complete);
  --updating_;
  dirty_ = true;
  if (updating_ == 0) compact();
  return static_cast<int>(victims.size());
}

int TweenManager::killAll(bool complete) {
  return killWhere([](const TweenCore&) { return true; }, complete);
}

namespace {

// The match goes one way: a scene object finds tweens on its components, but a component does not
// find tweens on its scene object. A null key matches nothing, even though untargeted tweens also
// hold null.
bool targets(const TweenCore& t, const Object* key) {
  if (key == nullptr) return false;
  auto matches = [&](const Object* k) {
    if (k == nullptr) return false;
    if (k == key) return true;
    // A tween on a component counts as a tween on its scene object.
    if (auto* c = dynamic_cast<const Component*>(k); c && !c->isDestroyed()) {
      return static_cast<const Object*>(&c->sceneObject()) == key;
    }
    return false;
  };
  if (matches(t.targetKey)) return true;
  if (auto* tl = dynamic_cast<const TimelineCore*>(&t)) {
    if (tl->involves(key)) return true;
  }
  return false;
}

}  // namespace

int TweenManager::kill(const Object* target, bool complete) {
  if (target == nullptr) return 0;
  return killWhere([&](const TweenCore& t) { return targets(t, target); }, complete);
}

int TweenManager::killById(std::string_view id, bool complete) {
  return killWhere([&](const TweenCore& t) { return t.id == id; }, complete);
}

bool TweenManager::isTweening(const Object* target) const {
  for (auto* list : {&active_, &pending_}) {
    for (auto& t : *list) {
      // Paused tweens do not count here, though activeCount includes them; one waiting in its
      // delay does count.
      if (t->isActive() && !t->parent && t->playing && targets(*t, target)) return true;
    }
  }
  return false;
}

size_t TweenManager::activeCount() const {
  size_t n = 0;
  for (auto* list : {&active_, &pending_}) {
    for (auto& t : *list) {
      // Finished tweens can linger until compact runs, so the flags are tested instead of adding
      // up the list sizes.
      if (t->isActive() && !t->parent) ++n;
    }
  }
  return n;
}

void TweenManager::invoke(const std::function<void()>& callback) {
  if (logger_) {
    guarded(*logger_, callback);
  } else {
    try {
      callback();
    } catch (...) {
    }
  }
}

void TweenManager::reportFailure(const std::string& message) {
  if (logger_) logger_->exception(message);
}

void TweenManager::reportWarning(const std::string& message) {
  if (logger_) logger_->warning(message);
}

}  // namespace platform
