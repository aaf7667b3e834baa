/*
 * Stores component types by name and answers lookups that climb from a type to its bases. Bases
 * are linked by name, so each step up is another map lookup, and the climb ends at an unregistered
 * name. The free functions below convert event arguments to the kind that an operation's callable
 * reads from the variant.
 */
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

namespace platform {

TypeRegistry& TypeRegistry::global() {
  // Built on first call, so registrations that run during static initialisation in other source
  // files find it ready.
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::add(TypeInfo info) {
  auto name = info.name;
  // Adding a name again replaces the earlier entry.
  types_[name] = std::move(info);
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

const OperationInfo* TypeRegistry::findOperation(const std::string& typeName,
                                                 const std::string& op) const {
  // A type that names itself as its base is the root; without that test the loop would never end
  // there. Derived types are searched first, so their operation hides a base's of the same name.
  for (const TypeInfo* t = find(typeName); t;
       t = t->baseName == t->name ? nullptr : find(t->baseName)) {
    for (const auto& o : t->operations) {
      if (o.name == op) return &o;
    }
  }
  return nullptr;
}

bool TypeRegistry::isSubtype(const std::string& typeName, const std::string& baseName) const {
  for (const TypeInfo* t = find(typeName); t;
       t = t->baseName == t->name ? nullptr : find(t->baseName)) {
    if (t->name == baseName) return true;
  }
  return false;
}

std::vector<std::string> TypeRegistry::typeNames() const {
  std::vector<std::string> names;
  for (const auto& [n, t] : types_) names.push_back(n);
  return names;
}

ArgKind argKindOf(const OpArg& arg) {
  // The indices follow the order of alternatives in OpArg; reordering that variant means changing
  // these cases too.
  switch (arg.index()) {
    case 1:
      return ArgKind::Bool;
    case 2:
      return ArgKind::Int;
    case 3:
      return ArgKind::Float;
    case 4:
      return ArgKind::String;
    case 5:
      return ArgKind::Vector3;
    case 6:
      return ArgKind::Object;
    default:
      return ArgKind::None;
  }
}

OpArg coerceArg(const OpArg& arg, ArgKind kind) {
  const ArgKind have = argKindOf(arg);
  // An operation without a parameter discards whatever argument was bound.
  if (have == kind || kind == ArgKind::None) return kind == ArgKind::None ? OpArg{} : arg;
  if (kind == ArgKind::Float && have == ArgKind::Int) return static_cast<float>(std::get<int>(arg));
  // Truncates toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (kind == ArgKind::Int && have == ArgKind::Float) return static_cast<int>(std::get<float>(arg));
  if (kind == ArgKind::Int && have == ArgKind::Bool) return std::get<bool>(arg) ? 1 : 0;
  if (kind == ArgKind::Bool && have == ArgKind::Int) return std::get<int>(arg) != 0;
  if (have == ArgKind::None) {
    // An operation that takes an argument bound without one gets the kind's default.
    switch (kind) {
      case ArgKind::Bool:
        return false;
      case ArgKind::Int:
        return 0;
      case ArgKind::Float:
        return 0.0f;
      case ArgKind::String:
        return std::string();
      case ArgKind::Vector3:
        return vec3(0.0f);
      case ArgKind::Object:
        return Ref<Object>();
      default:
        break;
    }
  }
  throw std::invalid_argument("argument of the wrong kind");
}

}  // namespace platform
