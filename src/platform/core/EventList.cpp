/*
 * Loads, runs, saves and clones the configured targets of event lists. Loading binds each target
 * to an object that can perform its operation; invoking looks the operation up again by type name
 * and converts the argument to the kind it takes. The built-in names setActive, destroy and
 * setEnabled are handled by hand in both steps, so a new one must be added to both. Standard
 * exceptions during an invocation are logged here, which lets the list go on to its next target.
 */
#include "platform/core/EventList.h"

#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

// Chosen when a list without an argument expands its empty pack in invoke().
OpArg toOpArg() { return {}; }
OpArg toOpArg(bool v) { return v; }
OpArg toOpArg(int v) { return v; }
OpArg toOpArg(float v) { return v; }
OpArg toOpArg(vec3 v) { return v; }

// Falls back to stderr when there is no current engine, so the failure still leaves a trace.
void logListenerFailure(const char* what) {
  if (Engine* e = Engine::current()) {
    e->logger().exception(what);
  } else {
    std::fprintf(stderr, "[Exception] %s\n", what);
  }
}

namespace {

// Scene objects are not components, so their few bindable operations live here.
bool invokeOnSceneObject(SceneObject& o, const std::string& op, const OpArg& arg) {
  // An unknown name returns false rather than throwing, because the caller words the error with
  // the object's name.
  if (op == "setActive") {
    o.setActive(std::get<bool>(coerceArg(arg, ArgKind::Bool)));
    return true;
  }
  if (op == "destroy") {
    o.engine().destroy(&o);
    return true;
  }
  return false;
}

// What a file's event target binds to: the object itself for its own operations, else the first
// of its components that has the operation; a target that has none of it fails when the file
// loads rather than on every press.
Object& boundTarget(Object& o, const std::string& op) {
  // setEnabled counts as present on any component, registered or not, to match the fallback in
  // invokeEventTarget.
  auto has = [&](const Component& c) {
    return op == "setEnabled" || TypeRegistry::global().findOperation(c.typeName(), op);
  };
  if (auto* so = dynamic_cast<SceneObject*>(&o)) {
    if (op == "setActive" || op == "destroy") return o;
    // Component order decides: if two components have the operation, the first one is bound. With
    // setEnabled that is simply the object's first component.
    for (const auto& c : so->components()) {
      if (has(*c)) return *c;
    }
    throw std::invalid_argument("object \"" + so->name() +
                                "\" and its components have no operation \"" + op + "\"");
  }
  // A component named directly must have the operation itself; its siblings are not searched.
  if (auto* c = dynamic_cast<Component*>(&o); c && !has(*c)) {
    throw std::invalid_argument(std::string(c->typeName()) + " has no operation \"" + op + "\"");
  }
  return o;
}

}  // namespace

void invokeEventTarget(const EventTarget& t, const OpArg& listArg) {
  Object* obj = t.target.get();
  if (!obj) return;  // a destroyed or unset target does nothing
  // A static argument wins over the list's: a list invoked with 0.5 passes 2 to a target
  // configured with 2.
  const OpArg& arg = t.hasArgument ? t.argument : listArg;
  try {
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
      if (!invokeOnSceneObject(*so, t.operation, arg)) {
        throw std::invalid_argument("object \"" + so->name() + "\" has no operation \"" +
                                    t.operation + "\"");
      }
      return;
    }
    auto* c = dynamic_cast<Component*>(obj);
    if (!c) return;
    // The registry is asked first, so a type that registers its own setEnabled gets that one
    // instead of the built-in.
    const OperationInfo* op = TypeRegistry::global().findOperation(c->typeName(), t.operation);
    if (!op) {
      if (t.operation == "setEnabled") {
        c->setEnabled(std::get<bool>(coerceArg(arg, ArgKind::Bool)));
        return;
      }
      throw std::invalid_argument(std::string(c->typeName()) + " has no operation \"" +
                                  t.operation + "\"");
    }
    op->call(*c, coerceArg(arg, op->kind));
  } catch (const std::exception& e) {
    logListenerFailure(e.what());
  }
}

void readEventTargets(std::vector<EventTarget>& out, const JsonIn& j, ReadContext& ctx) {
  out.clear();
  if (!j.is_array()) ctx.fail("expected a list of event targets, found " + jsonKindName(j));
  // Sized once, before the loop: the callbacks below keep pointers to elements, so the vector must
  // not grow or shrink while one may still run.
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.pushPath("[" + std::to_string(i) + "]");
    const JsonIn& e = j[i];
    if (!e.is_object()) ctx.fail("expected an event target object, found " + jsonKindName(e));
    for (auto it = e.begin(); it != e.end(); ++it) {
      if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
        ctx.fail("unknown field \"" + it.key() + "\"");
      }
    }
    if (!e.contains("operation") || !e["operation"].is_string()) {
      ctx.fail("an event target needs an \"operation\" name");
    }
    EventTarget& t = out[i];
    // Must be set before the target is resolved, since the callback passes the name to
    // boundTarget.
    t.operation = e["operation"].get<std::string>();
    if (e.contains("target") && !e["target"].is_null()) {
      ctx.pushPath("target");
      EventTarget* tp = &t;
      ctx.resolveReference(e["target"], typeid(Object), [tp](Object* o) {
        // Stores what boundTarget picked, so a file that names a scene object may end up holding
        // one of its components, and writing saves that component.
        tp->target.reset(&boundTarget(*o, tp->operation));
        return true;
      });
      ctx.popPath();
    }
    if (e.contains("argument")) {
      ctx.pushPath("argument");
      const JsonIn& a = e["argument"];
      t.hasArgument = true;
      if (a.is_boolean()) {
        t.argument = a.get<bool>();
      } else if (a.is_number_integer() || a.is_number_unsigned()) {
        int v = 0;
        fieldOps<int>().read(&v, a, ctx);
        t.argument = v;
      } else if (a.is_number_float()) {
        t.argument = readFloat(a, ctx);
      } else if (a.is_string()) {
        t.argument = a.get<std::string>();
      } else if (a.is_array()) {
        vec3 v;
        readFloats(a, glm::value_ptr(v), 3, ctx);
        t.argument = v;
      } else if (a.is_object()) {
        EventTarget* tp = &t;
        // Makes the argument an object reference at once, so its kind is right even before the
        // callback fills it.
        tp->argument = Ref<Object>();
        ctx.resolveReference(a, typeid(Object), [tp](Object* o) {
          tp->argument = Ref<Object>(o);
          return true;
        });
      } else {
        // What remains here is null, which counts as no argument: the target then receives the
        // list's own.
        t.hasArgument = false;
      }
      ctx.popPath();
    }
    ctx.popPath();
  }
}

Json writeEventTargets(const std::vector<EventTarget>& targets, WriteContext& ctx) {
  Json a = Json::array();
  for (const auto& t : targets) {
    Json e = Json::object();
    // An unset or destroyed target is written as null, which reading accepts as unset.
    e["target"] = t.target ? ctx.reference(t.target.get()) : Json();
    e["operation"] = t.operation;
    if (t.hasArgument) {
      switch (argKindOf(t.argument)) {
        case ArgKind::Bool:
          e["argument"] = std::get<bool>(t.argument);
          break;
        case ArgKind::Int:
          e["argument"] = std::get<int>(t.argument);
          break;
        case ArgKind::Float:
          e["argument"] = std::get<float>(t.argument);
          break;
        case ArgKind::String:
          e["argument"] = std::get<std::string>(t.argument);
          break;
        case ArgKind::Vector3: {
          const vec3 v = std::get<vec3>(t.argument);
          e["argument"] = Json::array({v.x, v.y, v.z});
          break;
        }
        case ArgKind::Object: {
          const Object* o = std::get<Ref<Object>>(t.argument).get();
          e["argument"] = o ? ctx.reference(o) : Json();
          break;
        }
        default:
          break;
      }
    }
    a.push_back(std::move(e));
  }
  return a;
}

// Only pointers found in the table change. A target inside the cloned tree moves to its copy,
// while one outside stays shared with the source.
void remapEventTargets(std::vector<EventTarget>& targets, const RemapTable& table) {
  for (auto& t : targets) {
    if (Object* o = t.target.get()) {
      auto it = table.find(o);
      if (it != table.end()) t.target.reset(it->second);
    }
    if (auto* r = std::get_if<Ref<Object>>(&t.argument)) {
      if (Object* o = r->get()) {
        auto it = table.find(o);
        if (it != table.end()) r->reset(it->second);
      }
    }
  }
}

}  // namespace platform
