#pragma once
// Event lists: persistent targets configured in files (an object or component, an operation
// name from the type registry and an optional static argument), then listeners added in code.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

struct EventTarget {
  Ref<Object> target;
  std::string operation;
  bool hasArgument = false;
  OpArg argument;
};

// Calls one persistent target with the list's own argument (or the target's static one).
// Failures are logged and do not stop the other targets.
void invokeEventTarget(const EventTarget& target, const OpArg& listArgument);
OpArg toOpArg();
OpArg toOpArg(bool v);
OpArg toOpArg(int v);
OpArg toOpArg(float v);
OpArg toOpArg(vec3 v);
void logListenerFailure(const char* what);

template <class... Args>
class EventList {
  static_assert(sizeof...(Args) <= 1, "event lists take no argument or one");

 public:
  using Listener = std::function<void(Args...)>;

  std::vector<EventTarget> targets;

  int addListener(Listener l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  int targetCount() const { return static_cast<int>(targets.size()); }
  bool hasTargets() const { return !targets.empty(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) const {
    const OpArg listArg = toOpArg(args...);
    // Over a snapshot: a listener may add or remove listeners while the list runs.
    const auto persistent = targets;
    for (const auto& t : persistent) invokeEventTarget(t, listArg);
    const auto snapshot = listeners_;
    for (const auto& [id, l] : snapshot) {
      try {
        l(args...);
      } catch (const std::exception& e) {
        logListenerFailure(e.what());
      } catch (...) {
        logListenerFailure("unknown failure");
      }
    }
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

void readEventTargets(std::vector<EventTarget>& out, const JsonIn& j, ReadContext& ctx);
Json writeEventTargets(const std::vector<EventTarget>& targets, WriteContext& ctx);
void remapEventTargets(std::vector<EventTarget>& targets, const RemapTable& table);

// Files hold a list of {"target": ref, "operation": "name", "argument": value?}. Clones copy the
// persistent targets only: listeners added in code belong to the instance that added them.
template <class... Args>
struct FieldTraits<EventList<Args...>> {
  using L = EventList<Args...>;
  static void copy(void* d, const void* s) {
    static_cast<L*>(d)->targets = static_cast<const L*>(s)->targets;
  }
  static void remap(void* v, const RemapTable& t) {
    remapEventTargets(static_cast<L*>(v)->targets, t);
  }
  static void read(void* v, const JsonIn& j, ReadContext& ctx) {
    readEventTargets(static_cast<L*>(v)->targets, j, ctx);
  }
  static Json write(const void* v, WriteContext& ctx) {
    return writeEventTargets(static_cast<const L*>(v)->targets, ctx);
  }
};

}  // namespace platform
