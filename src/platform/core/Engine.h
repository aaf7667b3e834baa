#pragma once
// The engine: scene objects, the frame loop, timed sequences, services.
//
// One step() is one frame:
//   1 clock  2 input (systems' onInput)  3 due start()  4 physics steps while the scaled
//   accumulator allows: fixedUpdate, onFixedStep, onSimulate, sequences waiting for a physics step
//   5 update()  6 sequences waiting a frame or seconds  7 onTweens  8 onAnimate  9 onSolveIK
//   10 lateUpdate(), onLateTweens  11 deferred destruction  12 onRender
//   13 sequences waiting for the end of frame, then onEndOfFrame
// Within a phase components run in creation order.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {

struct EngineConfig {
  uint32_t seed = 1;
  // Fixed frame time for headless runs, tests and replays; 0 means measure real time.
  float fixedFrameTime = 1.0f / 60.0f;
  bool consoleLog = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine whose frame or load is running on this thread (the last one created otherwise).
  static Engine* current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Logger& logger() { return logger_; }

  // ---- objects ----
  SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
  // A detached object outside every scene (template prototypes): never active in hierarchy.
  std::unique_ptr<SceneObject> createDetached(const std::string& name);
  // Moves a detached tree into the active scene's roots (or under parent) and activates it:
  // scene loaders build a whole tree first so references resolve before any creation step runs.
  SceneObject* adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
  // Takes an object out of its parent or scene; the caller owns the detached tree.
  std::unique_ptr<SceneObject> detachTree(SceneObject& object);
  // Deep clone of any object; references inside it are remapped to the clone, others shared.
  // The clone is named "<name>(Clone)" and placed under parent (scene root when null) with the
  // template's local placement. Creation and enable steps run inside the call.
  SceneObject* instantiate(const SceneObject& tmpl, SceneObject* parent = nullptr,
                           bool worldPositionStays = false);
  SceneObject* instantiate(const SceneObject& tmpl, vec3 position, quat rotation,
                           SceneObject* parent = nullptr);
  template <class T>
  T* instantiate(const T& tmplComponent, SceneObject* parent = nullptr) {
    SceneObject* o = instantiate(tmplComponent.sceneObject(), parent);
    return o ? o->template getComponent<T>() : nullptr;
  }
  // Deferred to the end of the frame's update phases; the object stays findable until then.
  void destroy(Object* object);
  void destroy(Object* object, float delaySeconds);
  void destroyImmediately(Object* object);
  // Keeps a root object alive across scene loads (it leaves the active scene's roots).
  void dontDestroyOnLoad(SceneObject* object);

  // ---- scenes ----
  Scene& activeScene() { return *activeScene_; }
  std::vector<SceneObject*> rootObjects() const { return activeScene_->rootObjects(); }
  Scene& persistentScene() { return *persistentScene_; }
  using SceneLoader = std::function<bool(Engine&, const std::string& name)>;
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Replaces the active scene synchronously: destroys its roots and builds the new one.
  bool loadScene(const std::string& name);
  // Creates an empty active scene (used by loaders and tests).
  Scene& resetActiveScene(const std::string& name);

  // ---- layers ----
  int layerFromName(const std::string& name) const;  // -1 if unknown
  std::string layerName(int layer) const;
  void setLayerName(int layer, const std::string& name);
  // Mask of the named layers.
  uint32_t layerMask(const std::vector<std::string>& names) const;

  // ---- frame ----
  void step();
  void step(float unscaledDelta);
  void addSystem(EngineSystem* system);
  void removeSystem(EngineSystem* system);
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Where the current frame is; systems and tests use it.
  enum class Phase {
    Idle,
    Input,
    Start,
    Physics,
    Update,
    Sequences,
    Tweens,
    Animate,
    IK,
    Late,
    Destroy,
    Render,
    EndOfFrame
  };
  Phase phase() const { return phase_; }

  // ---- services ----
  template <class T>
  void setService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runs `fn` when the engine is destroyed, after its objects are freed: for pointers to them kept
  // outside the engine. One action per key; a later call with the same key replaces it.
  void atTeardown(const void* key, std::function<void()> fn);

  // ---- sequences (used by Component and the awaiters) ----
  SequenceHandle startSequence(Component& owner, Sequence sequence);
  void enqueueWait(const std::shared_ptr<SequenceState>& state);
  size_t pendingSequenceCount() const;

  // ---- internal lifecycle plumbing (SceneObject / Component) ----
  void componentAttached(Component& c);
  void componentEnabledChanged(Component& c);
  void objectActivityChanged(SceneObject& o);

 private:
  friend class SceneObject;
  struct Delayed {
    Ref<Object> target;
    double at;
  };
  void runStarts();
  enum class UpdateKind { Update, Fixed, Late };
  void runUpdates(UpdateKind which);
  void resumeFrameWaiters();
  void resumeList(std::vector<std::shared_ptr<SequenceState>>& list);
  void resume(const std::shared_ptr<SequenceState>& state);
  void goLive(Component& c);
  void goDead(Component& c);
  void mergeLive();
  void processDestroys();
  void destroyNow(Object* object);
  void destroyObjectTree(SceneObject& o);
  void destroyComponentNow(Component& c);
  void stopSequences(Component& c);
  std::unique_ptr<SceneObject> detach(SceneObject& o);
  void insertChild(SceneObject& o, std::unique_ptr<SceneObject> owned, SceneObject* parent);
  std::unique_ptr<SceneObject> cloneTree(
      const SceneObject& src, RemapTable& table,
      std::vector<std::pair<const Component*, Component*>>& pairs);

  EngineConfig config_;
  Time time_;
  Random random_;
  Logger logger_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  SceneLoader sceneLoader_;
  std::array<std::string, 32> layerNames_;
  std::vector<EngineSystem*> systems_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<std::pair<const void*, std::function<void()>>> teardown_;
  Phase phase_ = Phase::Idle;
  bool quitRequested_ = false;
  double fixedAccumulator_ = 0.0;
  // Where step() without a delta measured the previous frame; each engine has its own clock.
  std::chrono::steady_clock::time_point lastStepClock_ = std::chrono::steady_clock::now();
  // The first frame has no previous one to measure from.
  static constexpr float FIRST_FRAME_DELTA = 1.0f / 60.0f;
  // Physics steps per frame at most; beyond it the frame's remaining time is dropped.
  static constexpr int MAX_FIXED_STEPS_PER_FRAME = 20;
  // Rounding slack so an accumulator a hair short of a step still takes it.
  static constexpr double FIXED_STEP_SLACK = 1e-6;

  std::vector<Component*> live_;          // started, enabled and active, sorted by id
  std::vector<Component*> liveIncoming_;  // started this frame, merged at a safe point
  size_t liveHoles_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Object*> destroyQueue_;
  std::vector<Delayed> delayedDestroys_;

  std::vector<std::shared_ptr<SequenceState>> frameWaiters_;
  std::vector<std::shared_ptr<SequenceState>> endOfFrameWaiters_;
  std::vector<std::shared_ptr<SequenceState>> physicsWaiters_;
};

}  // namespace platform
