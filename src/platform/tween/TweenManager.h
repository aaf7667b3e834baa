#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace platform {

class Engine;
class Logger;
class Object;

template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

// Owns every running tween and sequence and advances them in the frame phases of their update
// type. Tweens start at once (they play from the next advance of their phase, normally the same
// frame), belong to no component, and run to the end unless killed, whatever happens to the
// component that made them. A tween whose target is destroyed dies silently. Every callback,
// getter and setter runs guarded: a failure is logged and the rest goes on.
class TweenManager final : public EngineSystem {
 public:
  // Failures are logged to `logger` (none: swallowed).
  explicit TweenManager(Logger* logger = nullptr);
  // Joins the engine's frame (as a system) and its services, and logs to its logger.
  explicit TweenManager(Engine& engine);
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A tween of any value through a getter and a setter: float, int (each value written is a
  // whole number), vec2, vec3, vec4 (colours) and quat (the short way). The value kind comes
  // from `end`.
  template <TweenValue T>
  Tween to(std::function<T()> getter, std::function<void(const T&)> setter,
           std::type_identity_t<T> end, float duration) {
    auto core = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
    return adopt(core);
  }
  Timeline sequence();
  // Calls `callback` after `delay` seconds.
  Tween delayedCall(float delay, std::function<void()> callback);

  // Kills (or completes, then kills) matching tweens; each returns how many. Kill by target
  // matches the target itself and, for a scene object, tweens targeting its components; a
  // sequence matches when it or a tween inside it targets the object.
  int killAll(bool complete = false);
  int kill(const Object* target, bool complete = false);
  int killById(std::string_view id, bool complete = false);
  bool isTweening(const Object* target) const;
  // Running top-level tweens and sequences (not the tweens inside sequences).
  size_t activeCount() const;

  // Advances the tweens of one update type; Manual tweens advance only this way.
  void update(UpdateType type, float dt, float unscaledDt);

  // EngineSystem
  void onFixedStep(float step) override { update(UpdateType::Fixed, step, step); }
  void onTweens(float dt, float unscaledDt) override { update(UpdateType::Normal, dt, unscaledDt); }
  void onLateTweens(float dt, float unscaledDt) override {
    update(UpdateType::Late, dt, unscaledDt);
  }

  // ---- used by tweens and handles ----
  void invoke(const std::function<void()>& callback);
  void reportFailure(const std::string& message);
  void reportWarning(const std::string& message);
  void reactivate(const std::shared_ptr<TweenCore>& core);
  Logger* logger() const { return logger_; }

 private:
  Tween adopt(std::shared_ptr<TweenCore> core);
  void compact();
  template <class Pred>
  int killWhere(Pred pred, bool complete);

  Logger* logger_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<std::shared_ptr<TweenCore>> active_;
  std::vector<std::shared_ptr<TweenCore>> pending_;  // made while advancing; join afterwards
  int updating_ = 0;
  bool dirty_ = false;
};

}  // namespace platform
