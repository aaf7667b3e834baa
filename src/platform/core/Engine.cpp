/*
 * Drives the world of objects frame by frame: step() moves the clock and then calls systems,
 * component hooks and waiting sequences in a fixed order. goLive() queues a component for its
 * start or, once started, puts it in liveIncoming_, from where mergeLive() sorts it into live_
 * before each pass of update hooks; goDead() takes it out. destroy() only marks and queues, and
 * processDestroys() frees the queue twice per frame. Hooks may enable or destroy components while
 * a list is being worked through, which shapes most loops here.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Guard.h"

namespace platform {

namespace {
thread_local Engine* currentEngine = nullptr;

// Makes `engine` current for the duration of a frame or a load, and restores the previous one.
struct CurrentScope {
  Engine* previous;
  explicit CurrentScope(Engine* e) : previous(currentEngine) { currentEngine = e; }
  ~CurrentScope() { currentEngine = previous ? previous : currentEngine; }
};
}  // namespace

Engine* Engine::current() { return currentEngine; }

Engine::Engine(EngineConfig config)
    : config_(config),
      random_(config.seed),
      activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  logger_.setConsoleOutput(config.consoleLog);
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
  currentEngine = this;
}

Engine::~Engine() {
  CurrentScope scope(this);
  // Tear down without running game hooks: the game is gone, only memory is released.
  for (auto* list : {&frameWaiters_, &endOfFrameWaiters_, &physicsWaiters_}) {
    for (auto& s : *list) {
      // Once this is set, resume() ignores the sequence. The walk over the owners below may reach
      // the same state again, so destroyFrame() has to accept a second call.
      s->finished = true;
      s->destroyFrame();
    }
    list->clear();
  }
  auto stopAll = [](auto& self, SceneObject& o) -> void {
    for (auto& c : o.components_) {
      for (auto& s : c->sequences_) {
        s->finished = true;
        s->destroyFrame();
      }
    }
    for (auto& ch : o.children_) self(self, *ch);
  };
  for (auto& r : activeScene_->roots_) stopAll(stopAll, *r);
  for (auto& r : persistentScene_->roots_) stopAll(stopAll, *r);
  activeScene_.reset();
  persistentScene_.reset();
  for (auto& [key, fn] : teardown_) fn();
  if (currentEngine == this) currentEngine = nullptr;
}

// Keeps one function per key: a second call with the same key replaces the function but leaves its
// place in the running order.
void Engine::atTeardown(const void* key, std::function<void()> fn) {
  for (auto& entry : teardown_) {
    if (entry.first == key) {
      entry.second = std::move(fn);
      return;
    }
  }
  teardown_.emplace_back(key, std::move(fn));
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::createObject(const std::string& name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, name);
  SceneObject* o = owned.get();
  insertChild(*o, std::move(owned), parent);
  o->refreshActive(parent ? parent->activeInHierarchy() : true);
  return o;
}

std::unique_ptr<SceneObject> Engine::createDetached(const std::string& name) {
  return std::make_unique<SceneObject>(*this, name);
}

SceneObject* Engine::adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
  CurrentScope scope(this);
  SceneObject* o = tree.get();
  if (!o) return nullptr;
  // Placed before it is activated, so that hooks run by the activation find parent and scene
  // already set.
  insertChild(*o, std::move(tree), parent);
  o->refreshActive(parent ? parent->activeInHierarchy() : true);
  return o;
}

std::unique_ptr<SceneObject> Engine::detachTree(SceneObject& object) {
  auto owned = detach(object);
  if (owned) owned->refreshActive(false);
  return owned;
}

// Builds structure only. Field values wait for instantiate(), which goes through pairs when the
// whole tree exists, so a reference to an object cloned late can still be found in the table.
std::unique_ptr<SceneObject> Engine::cloneTree(
    const SceneObject& src, RemapTable& table,
    std::vector<std::pair<const Component*, Component*>>& pairs) {
  auto dst = std::make_unique<SceneObject>(*this, src.name_);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  dst->sourceTemplate_ = src.sourceTemplate_;
  table[&src] = dst.get();
  for (size_t i = 0; i < src.components_.size(); ++i) {
    const Component* sc = src.components_[i].get();
    if (sc->isDestroying()) continue;
    Component* dc = nullptr;
    // Slot 0 holds the transform, which the new object already has once constructed, so it is
    // paired and not created again.
    if (i == 0) {
      dc = dst->transform_;
    } else {
      auto made = sc->createSameType();
      if (!made) {
        logger_.error(std::string("Cannot clone a component of type ") + sc->typeName() + " on \"" +
                      src.name_ + "\"");
        continue;
      }
      made->object_ = dst.get();
      dc = made.get();
      dst->components_.push_back(std::move(made));
    }
    table[sc] = dc;
    pairs.emplace_back(sc, dc);
  }
  for (const auto& ch : src.children_) {
    if (ch->isDestroying()) continue;
    auto c = cloneTree(*ch, table, pairs);
    c->parent_ = dst.get();
    dst->children_.push_back(std::move(c));
  }
  return dst;
}

SceneObject* Engine::instantiate(const SceneObject& tmpl, SceneObject* parent,
                                 bool worldPositionStays) {
  CurrentScope scope(this);
  RemapTable table;
  std::vector<std::pair<const Component*, Component*>> pairs;
  auto owned = cloneTree(tmpl, table, pairs);
  for (auto& [src, dst] : pairs) {
    FieldCollector s, d;
    const_cast<Component*>(src)->visitFields(s);
    dst->visitFields(d);
    // Fields pair up by position, so visitFields() must visit them in the same order on both
    // sides. With counts of 3 and 5, only the first 3 are copied.
    for (size_t i = 0; i < d.fields.size() && i < s.fields.size(); ++i) {
      d.fields[i].ops->copy(d.fields[i].value, s.fields[i].value);
      // Must follow the copy, which brings in the source's value; the table leads from template
      // objects and components to their clones.
      d.fields[i].ops->remap(d.fields[i].value, table);
    }
  }
  SceneObject* o = owned.get();
  o->name_ += "(Clone)";
  const vec3 worldPos = tmpl.transform().position();
  const quat worldRot = tmpl.transform().rotation();
  insertChild(*o, std::move(owned), parent);
  if (worldPositionStays) o->transform_->setPositionAndRotation(worldPos, worldRot);
  o->transform_->markDirty();
  o->refreshActive(parent ? parent->activeInHierarchy() : true);
  return o;
}

SceneObject* Engine::instantiate(const SceneObject& tmpl, vec3 position, quat rotation,
                                 SceneObject* parent) {
  // Placement first, then activation, so creation steps already see the final position.
  const bool wasActive = tmpl.activeSelf();
  // cloneTree() copies activeSelf_, so the clone comes out inactive and the inner call does not
  // activate it. The field is written directly, which leaves the template's own components
  // undisturbed.
  const_cast<SceneObject&>(tmpl).activeSelf_ = false;
  SceneObject* o = instantiate(tmpl, parent);
  // Restored before setActive(), so a hook that clones the same template again reads the right
  // flag.
  const_cast<SceneObject&>(tmpl).activeSelf_ = wasActive;
  o->transform_->setPositionAndRotation(position, rotation);
  o->setActive(wasActive);
  return o;
}

void Engine::destroy(Object* object) {
  if (!object || object->isDestroyed() || object->isDestroying()) return;
  if (auto* c = dynamic_cast<Component*>(object); c && c == c->object_->transform_) {
    logger_.error("A transform cannot be removed from its object; destroy the object instead");
    return;
  }
  object->markDestroying();
  if (auto* o = dynamic_cast<SceneObject*>(object)) {
    // Destroyed objects stop taking part at once in searches by component, but stay findable.
    (void)o;
  }
  destroyQueue_.push_back(object);
}

void Engine::destroy(Object* object, float delaySeconds) {
  if (delaySeconds <= 0.0f) {
    destroy(object);
    return;
  }
  // The deadline is in scaled game time: asked at 10 with a delay of 2, it falls at 12, and it
  // comes no nearer while timeScale is 0.
  delayedDestroys_.push_back({Ref<Object>(object), time_.time + delaySeconds});
}

void Engine::destroyImmediately(Object* object) {
  if (!object || object->isDestroyed()) return;
  CurrentScope scope(this);
  destroyNow(object);
}

void Engine::dontDestroyOnLoad(SceneObject* object) {
  if (!object || object->parent_) return;
  auto& roots = activeScene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == object; });
  // An object already persistent, or detached, is not among the active roots and is left as it is.
  if (it == roots.end()) return;
  auto owned = std::move(*it);
  roots.erase(it);
  object->scene_ = persistentScene_.get();
  persistentScene_->roots_.push_back(std::move(owned));
}

std::unique_ptr<SceneObject> Engine::detach(SceneObject& o) {
  std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
  if (o.parent_) {
    list = &o.parent_->children_;
  } else if (o.scene_) {
    list = &o.scene_->roots_;
  }
  std::unique_ptr<SceneObject> owned;
  if (list) {
    auto it = std::find_if(list->begin(), list->end(), [&](auto& c) { return c.get() == &o; });
    if (it != list->end()) {
      owned = std::move(*it);
      list->erase(it);
    }
  }
  o.parent_ = nullptr;
  o.scene_ = nullptr;
  return owned;
}

// Appends the object to its new owner's list. Exactly one of parent_ and scene_ is then set, and
// detach() uses this to pick the list to search.
void Engine::insertChild(SceneObject& o, std::unique_ptr<SceneObject> owned, SceneObject* parent) {
  if (!owned) return;  // a detached prototype cannot be moved into a scene by reparenting
  if (parent) {
    o.parent_ = parent;
    o.scene_ = nullptr;
    parent->children_.push_back(std::move(owned));
  } else {
    o.parent_ = nullptr;
    o.scene_ = activeScene_.get();
    activeScene_->roots_.push_back(std::move(owned));
  }
  o.transform_->markDirty();
}

void Engine::processDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (!delayedDestroys_[i].target) {
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else if (time_.time + 1e-9 >= delayedDestroys_[i].at) {
      destroy(delayedDestroys_[i].target.get());
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Destroy hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Entries may fall together: with a parent and its child both queued, freeing the parent frees
    // the child, whose Ref then reads as null and is passed over.
    std::vector<Ref<Object>> refs(queue.begin(), queue.end());
    for (auto& r : refs) {
      if (Object* o = r.get()) destroyNow(o);
    }
  }
}

void Engine::destroyNow(Object* object) {
  if (auto* o = dynamic_cast<SceneObject*>(object)) {
    o->markDestroying();
    // Disable steps first (the whole subtree goes inactive), then destroy steps.
    o->activeSelf_ = false;
    o->refreshActive(false);
    Ref<SceneObject> alive(o);
    destroyObjectTree(*o);
    if (!alive) return;
    auto owned = detach(*o);
    owned.reset();
    return;
  }
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->object_ && c == c->object_->transform_) return;
    destroyComponentNow(*c);
    return;
  }
}

// Runs the destroy steps, parent before children, and frees nothing itself; destroyNow() frees the
// tree when all hooks have run.
void Engine::destroyObjectTree(SceneObject& o) {
  // What is freed here must leave the destroy queue, which holds plain pointers: a destroy asked
  // for earlier in the frame may name an object that this teardown frees first.
  if (!destroyQueue_.empty()) std::erase(destroyQueue_, static_cast<Object*>(&o));
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!destroyQueue_.empty()) std::erase(destroyQueue_, static_cast<Object*>(&c));
    stopSequences(c);
    if (c.awoken_) {
      // Cleared before the call, so a nested teardown does not call onDestroy() again; a component
      // that never awoke does not get the hook.
      c.awoken_ = false;
      guarded(logger_, [&] { c.onDestroy(); });
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    o.children_[i]->markDestroying();
    destroyObjectTree(*o.children_[i]);
  }
}

void Engine::destroyComponentNow(Component& c) {
  if (!destroyQueue_.empty()) std::erase(destroyQueue_, static_cast<Object*>(&c));
  c.markDestroying();
  // The order is onDisable(), end of sequences, onDestroy(), and only then removal, which frees
  // the component; c must not be used after the erase.
  if (c.live_) goDead(c);
  stopSequences(c);
  if (c.awoken_) {
    c.awoken_ = false;
    guarded(logger_, [&] { c.onDestroy(); });
  }
  SceneObject* o = c.object_;
  auto& list = o->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

// ---------------------------------------------------------------- lifecycle

void Engine::componentAttached(Component& c) {
  CurrentScope scope(this);
  // On an inactive object nothing happens yet; objectActivityChanged() wakes the component when
  // the object becomes active.
  if (!c.object_->activeInHierarchy()) return;
  if (!c.awoken_) {
    // Set before the hook so that awake() is not entered twice. If awake() switches the component
    // off and on, componentEnabledChanged() goes live directly, and the live_ test below prevents
    // a second goLive().
    c.awoken_ = true;
    guarded(logger_, [&] { c.awake(); });
  }
  if (c.enabled_ && !c.live_ && !c.isDestroying() && c.object_->activeInHierarchy()) goLive(c);
}

void Engine::componentEnabledChanged(Component& c) {
  if (!c.object_->activeInHierarchy()) return;
  CurrentScope scope(this);
  if (c.enabled_ && !c.live_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      guarded(logger_, [&] { c.awake(); });
    }
    if (c.enabled_ && !c.live_) goLive(c);
  } else if (!c.enabled_ && c.live_) {
    goDead(c);
  }
}

void Engine::objectActivityChanged(SceneObject& o) {
  CurrentScope scope(this);
  if (o.activeInHierarchy_) {
    // Stops as soon as a hook deactivates the object, as the nested call has then already disabled
    // the components. Each component awakes and goes live before the next one awakes.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
      Component& c = *o.components_[i];
      if (c.isDestroying()) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        guarded(logger_, [&] { c.awake(); });
      }
      if (c.enabled_ && !c.live_ && o.activeInHierarchy_) goLive(c);
    }
  } else {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.live_) goDead(c);
      // Applies to disabled components too: switching a component off leaves its sequences
      // running, deactivating its object ends them.
      stopSequences(c);
    }
  }
}

void Engine::goLive(Component& c) {
  c.live_ = true;
  if (!c.started_) {
    // runStarts() compares this with the current frame, so start() comes in a later frame than the
    // enabling.
    c.enabledFrame_ = time_.frameCount;
    if (!c.pendingStart_) {
      c.pendingStart_ = true;
      startQueue_.push_back(&c);
    }
  } else {
    liveIncoming_.push_back(&c);
  }
  guarded(logger_, [&] { c.onEnable(); });
}

void Engine::goDead(Component& c) {
  c.live_ = false;
  auto in = std::find(liveIncoming_.begin(), liveIncoming_.end(), &c);
  if (in != liveIncoming_.end()) {
    liveIncoming_.erase(in);
  } else if (c.liveSlot_ < live_.size() && live_[c.liveSlot_] == &c) {
    // Leaves a hole instead of erasing, because runUpdates() may be walking live_ right now;
    // mergeLive() closes it. The pointer is checked first since liveSlot_ means nothing for a
    // component outside live_.
    live_[c.liveSlot_] = nullptr;
    ++liveHoles_;
  }
  if (c.pendingStart_) {
    auto s = std::find(startQueue_.begin(), startQueue_.end(), &c);
    if (s != startQueue_.end()) startQueue_.erase(s);
    // While runStarts() works on its batch the component is not in startQueue_, and this flag
    // alone tells that loop to skip it.
    c.pendingStart_ = false;
  }
  guarded(logger_, [&] { c.onDisable(); });
}

void Engine::mergeLive() {
  if (liveHoles_ == 0 && liveIncoming_.empty()) return;
  if (liveHoles_ > 0) {
    std::erase(live_, nullptr);
    liveHoles_ = 0;
  }
  if (!liveIncoming_.empty()) {
    auto byId = [](Component* a, Component* b) { return a->instanceId() < b->instanceId(); };
    std::sort(liveIncoming_.begin(), liveIncoming_.end(), byId);
    const size_t mid = live_.size();
    live_.insert(live_.end(), liveIncoming_.begin(), liveIncoming_.end());
    liveIncoming_.clear();
    // Both halves are sorted by id, so a merge is enough: 2, 5, 9 with incoming 7, 3 gives 2, 3,
    // 5, 7, 9. Update hooks thus run in id order.
    std::inplace_merge(live_.begin(), live_.begin() + static_cast<long>(mid), live_.end(), byId);
  }
  // A merge or an erase shifts positions, and goDead() finds its entry through liveSlot_.
  for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = i;
}

void Engine::runStarts() {
  if (startQueue_.empty()) return;
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  std::sort(queue.begin(), queue.end(),
            [](Component* a, Component* b) { return a->instanceId() < b->instanceId(); });
  // Held by reference: a start may destroy a component that waits for a later frame.
  std::vector<Ref<Component>> notDue;
  std::vector<Ref<Component>> refs(queue.begin(), queue.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || !c->pendingStart_) continue;
    // Enabled in frame 7, after the clock step, a component has enabledFrame_ 7 and waits; in
    // frame 8 the test 7 >= 8 fails and it starts.
    if (c->enabledFrame_ >= time_.frameCount) {
      notDue.push_back(r);
      continue;
    }
    c->pendingStart_ = false;
    c->started_ = true;
    // Listed before start() runs, so goDead() finds it there if start() disables the component.
    liveIncoming_.push_back(c);
    guarded(logger_, [&] { c->start(); });
  }
  std::vector<Component*> waiting;
  for (auto& r : notDue) {
    if (Component* c = r.get(); c && c->pendingStart_) waiting.push_back(c);
  }
  startQueue_.insert(startQueue_.begin(), waiting.begin(), waiting.end());
}

void Engine::runUpdates(UpdateKind which) {
  mergeLive();
  // live_ grows only in mergeLive(), so components enabled during this pass join at the next one.
  const size_t n = live_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (!c) continue;
    try {
      switch (which) {
        case UpdateKind::Update:
          c->update();
          break;
        case UpdateKind::Fixed:
          c->fixedUpdate();
          break;
        case UpdateKind::Late:
          c->lateUpdate();
          break;
      }
    } catch (const std::exception& e) {
      logger_.exception(e.what());
    } catch (...) {
      logger_.exception("unknown failure");
    }
  }
}

// ---------------------------------------------------------------- sequences

SequenceHandle Engine::startSequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return {};
  if (!owner.object_ || !owner.object_->activeInHierarchy() || owner.isDestroying()) {
    logger_.error("Sequence could not be started because the object \"" +
                  (owner.object_ ? owner.object_->name() : std::string("?")) + "\" is inactive");
    return {};
  }
  auto state = std::make_shared<SequenceState>();
  state->handle = sequence.release();
  state->handle.promise().state = state;
  state->owner = &owner;
  state->engine = this;
  std::erase_if(owner.sequences_, [](auto& s) { return s->finished; });
  owner.sequences_.push_back(state);
  resume(state);
  return SequenceHandle(state);
}

void Engine::enqueueWait(const std::shared_ptr<SequenceState>& state) {
  switch (state->wait) {
    case WaitKind::EndOfFrame:
      endOfFrameWaiters_.push_back(state);
      break;
    case WaitKind::NextPhysicsStep:
      physicsWaiters_.push_back(state);
      break;
    default:
      frameWaiters_.push_back(state);
      break;
  }
}

size_t Engine::pendingSequenceCount() const {
  size_t n = 0;
  for (auto* list : {&frameWaiters_, &endOfFrameWaiters_, &physicsWaiters_}) {
    for (auto& s : *list) n += s->finished ? 0 : 1;
  }
  return n;
}

void Engine::resume(const std::shared_ptr<SequenceState>& state) {
  if (state->finished || !state->handle) return;
  state->running = true;
  state->wait = WaitKind::None;
  state->handle.resume();
  state->running = false;
  // A coroutine frame must not be destroyed while it runs, so a stop asked for during resume() is
  // carried out here.
  if (state->stopRequested) {
    state->destroyFrame();
    return;
  }
  if (state->handle.done()) {
    // A failure stored by the promise is thrown again only to read its message; the sequence then
    // ends normally and its parent goes on.
    if (auto ex = state->handle.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& e) {
        logger_.exception(e.what());
      } catch (...) {
        logger_.exception("unknown failure");
      }
    }
    state->finished = true;
    state->destroyFrame();
    // The link is cleared before the parent runs on, which happens in the same frame. If the
    // parent finishes too, its own parent follows by recursion.
    if (auto parent = state->waitingParent) {
      state->waitingParent.reset();
      if (parent->wait == WaitKind::Sequence) resume(parent);
    }
  }
}

void Engine::stopSequences(Component& c) {
  if (c.sequences_.empty()) return;
  auto list = std::move(c.sequences_);
  c.sequences_.clear();
  for (auto& s : list) SequenceHandle(s).stop();
}

void Engine::resumeList(std::vector<std::shared_ptr<SequenceState>>& list) {
  // A sequence that waits for the same event again enters the emptied list and resumes at the next
  // event, not in this loop.
  auto batch = std::move(list);
  list.clear();
  for (auto& s : batch) {
    if (!s->finished) resume(s);
  }
}

void Engine::resumeFrameWaiters() {
  auto batch = std::move(frameWaiters_);
  frameWaiters_.clear();
  std::vector<std::shared_ptr<SequenceState>> keep;
  for (auto& s : batch) {
    if (s->finished) continue;
    // A wait issued in this frame is never due in it: even 0 seconds asked in frame 8 ends in
    // frame 9 at the earliest.
    bool due = s->issuedFrame < time_.frameCount;
    // Seconds follow the scaled clock and stand still at timeScale 0; the small slack keeps
    // rounding from costing an extra frame.
    if (due && s->wait == WaitKind::Seconds) due = time_.time + 1e-7 >= s->resumeAt;
    if (due && s->wait == WaitKind::UnscaledSeconds) due = time_.unscaledTime + 1e-7 >= s->resumeAt;
    if (due) {
      resume(s);
    } else {
      keep.push_back(s);
    }
  }
  keep.insert(keep.end(), frameWaiters_.begin(), frameWaiters_.end());
  frameWaiters_ = std::move(keep);
}

// ---------------------------------------------------------------- frame

void Engine::addSystem(EngineSystem* system) {
  // Systems are called in the order of adding. Only the pointer is kept, so a system must be
  // removed before it is freed.
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) {
    systems_.push_back(system);
  }
}

void Engine::removeSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::step() {
  if (config_.fixedFrameTime > 0.0f) {
    step(config_.fixedFrameTime);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  const float dt = std::chrono::duration<float>(now - lastStepClock_).count();
  lastStepClock_ = now;
  step(time_.frameCount == 0 ? FIRST_FRAME_DELTA : dt);
}

void Engine::step(float unscaledDelta) {
  CurrentScope scope(this);
  auto forSystems = [&](auto&& fn) {
    for (size_t i = 0; i < systems_.size(); ++i) {
      EngineSystem* s = systems_[i];
      guarded(logger_, [&] { fn(*s); });
    }
  };

  // 1. clock
  const float ud = std::clamp(unscaledDelta, 0.0f, time_.maximumDeltaTime);
  time_.frameCount++;
  time_.unscaledDeltaTime = ud;
  time_.unscaledTime += ud;
  time_.deltaTime = ud * time_.timeScale;
  time_.time += time_.deltaTime;
  const float frameDelta = time_.deltaTime;

  // 2. input
  phase_ = Phase::Input;
  forSystems([](EngineSystem& s) { s.onInput(); });

  // 3. first-frame steps
  phase_ = Phase::Start;
  runStarts();

  // 4. physics steps
  phase_ = Phase::Physics;
  // Unused time carries over: with a step of 0.02, a frame of 0.05 makes two steps and leaves 0.01
  // for the next.
  fixedAccumulator_ += frameDelta;
  int steps = 0;
  // The slack admits a step that rounding left slightly short, after which the accumulator may be
  // a little below zero. At timeScale 0 no step runs.
  while (time_.timeScale > 0.0f && fixedAccumulator_ + FIXED_STEP_SLACK >= time_.fixedDeltaTime &&
         steps < MAX_FIXED_STEPS_PER_FRAME) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.inFixedStep = true;
    // fixedUpdate() and the sequences resumed here read the step length as deltaTime; the frame
    // value returns after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    runUpdates(UpdateKind::Fixed);
    const float stepLen = time_.fixedDeltaTime;
    forSystems([stepLen](EngineSystem& s) { s.onFixedStep(stepLen); });
    forSystems([stepLen](EngineSystem& s) { s.onSimulate(stepLen); });
    resumeList(physicsWaiters_);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
  // A frame too long to catch up with drops the rest instead of stepping ever more per frame.
  if (steps == MAX_FIXED_STEPS_PER_FRAME) fixedAccumulator_ = 0.0;

  // 5. update
  phase_ = Phase::Update;
  runUpdates(UpdateKind::Update);

  // 6. sequences waiting a frame or seconds
  phase_ = Phase::Sequences;
  resumeFrameWaiters();

  // 7-9. tweens, animation, IK
  phase_ = Phase::Tweens;
  forSystems([&](EngineSystem& s) { s.onTweens(frameDelta, ud); });
  phase_ = Phase::Animate;
  forSystems([&](EngineSystem& s) { s.onAnimate(frameDelta); });
  phase_ = Phase::IK;
  forSystems([](EngineSystem& s) { s.onSolveIK(); });

  // 10. late phase
  phase_ = Phase::Late;
  runUpdates(UpdateKind::Late);
  forSystems([&](EngineSystem& s) { s.onLateTweens(frameDelta, ud); });

  // 11. deferred destruction
  phase_ = Phase::Destroy;
  processDestroys();

  // 12. render
  phase_ = Phase::Render;
  forSystems([](EngineSystem& s) { s.onRender(); });

  // 13. end of frame
  phase_ = Phase::EndOfFrame;
  resumeList(endOfFrameWaiters_);
  forSystems([](EngineSystem& s) { s.onEndOfFrame(); });
  // Picks up what rendering and the end of frame asked to destroy, so it does not wait a whole
  // frame.
  processDestroys();
  phase_ = Phase::Idle;
}

// ---------------------------------------------------------------- scenes and layers

Scene& Engine::resetActiveScene(const std::string& name) {
  CurrentScope scope(this);
  auto roots = activeScene_->rootObjects();
  for (SceneObject* r : roots) destroyNow(r);
  activeScene_ = std::make_unique<Scene>(name);
  return *activeScene_;
}

bool Engine::loadScene(const std::string& name) {
  CurrentScope scope(this);
  if (!sceneLoader_) {
    logger_.error("Cannot load scene \"" + name + "\": no scene loader is set");
    return false;
  }
  // The old scene is gone before the loader runs, so a failing load leaves an emptied or partly
  // filled scene under the new name and returns false.
  resetActiveScene(name);
  bool ok = false;
  guarded(logger_, [&] { ok = sceneLoader_(*this, name); });
  return ok;
}

int Engine::layerFromName(const std::string& name) const {
  for (int i = 0; i < 32; ++i) {
    // The lowest index wins if two layers share a name. An empty name is refused, so it cannot
    // match an unnamed layer.
    if (!name.empty() && layerNames_[i] == name) return i;
  }
  return -1;
}

std::string Engine::layerName(int layer) const {
  return layer >= 0 && layer < 32 ? layerNames_[layer] : std::string();
}

void Engine::setLayerName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) layerNames_[layer] = name;
}

uint32_t Engine::layerMask(const std::vector<std::string>& names) const {
  uint32_t mask = 0;
  for (const auto& n : names) {
    const int l = layerFromName(n);
    // Unknown names add nothing. "Default" and "UI" at 0 and 5 give 1 + 32 = 33; the unsigned 1u
    // keeps a shift by 31 defined.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace platform
