/*
 * Resolves components and operations by registered name. The scene search hands each root to a
 * recursive depth-first search that accepts subtypes, and the component found can then be passed
 * to call.
 */
#include "guides/TypeNameSearch.h"

#include "platform/core/Engine.h"

using namespace platform;

namespace game {

bool TypeNameSearch::isA(const Component& c, const std::string& typeName) {
  return TypeRegistry::global().isSubtype(c.typeName(), typeName);
}

Component* TypeNameSearch::find(const Transform* t, const std::string& typeName, int depth) {
  if (!t || t->sceneObject().isDestroying()) return nullptr;
  const SceneObject& o = t->sceneObject();
  for (const auto& c : o.components()) {
    if (!c->isDestroying() && isA(*c, typeName)) {
      if (c->isActive()) return c.get();
      break;  // only the first component of the type counts on each object
    }
  }
  if (depth <= 0) return nullptr;
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (Component* c = find(&o.child(i)->transform(), typeName, depth - 1)) return c;
  }
  return nullptr;
}

Component* TypeNameSearch::findInScene(Engine& engine, const std::string& typeName, int depth) {
  for (SceneObject* root : engine.rootObjects()) {
    // The roots use up one level, so depth 3 reaches two levels of children below them.
    if (Component* c = find(&root->transform(), typeName, depth - 1)) return c;
  }
  return nullptr;
}

bool TypeNameSearch::call(Component& c, const std::string& operation, const OpArg& argument) {
  const OperationInfo* op = TypeRegistry::global().findOperation(c.typeName(), operation);
  if (!op) return false;
  // An operation that takes no argument gets an empty one; otherwise the argument is coerced to
  // the registered kind.
  op->call(c, op->kind == ArgKind::None ? OpArg{} : coerceArg(argument, op->kind));
  return true;
}

}  // namespace game
