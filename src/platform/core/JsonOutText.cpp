/*
 * Copies a JsonOut tree recursively into an nlohmann::json value, converting each child before
 * attaching it, so the call depth follows the tree's nesting.
 */
#include "platform/core/JsonOutText.h"

namespace platform {

nlohmann::json toJsonText(const JsonOut& value) {
  switch (value.type()) {
    case JsonOut::Type::Null:
      return nullptr;
    case JsonOut::Type::Bool:
      return value.boolValue();
    case JsonOut::Type::Integer:
      return value.intValue();
    case JsonOut::Type::Float:
      return value.floatValue();
    case JsonOut::Type::String:
      return value.stringValue();
    case JsonOut::Type::Array: {
      // Starting from array() keeps an empty list as [], where a default-constructed value would
      // print null.
      nlohmann::json a = nlohmann::json::array();
      for (const JsonOut& e : value.elements()) a.push_back(toJsonText(e));
      return a;
    }
    case JsonOut::Type::Object: {
      nlohmann::json o = nlohmann::json::object();
      for (const auto& [name, member] : value.members()) o[name] = toJsonText(member);
      return o;
    }
  }
  return nullptr;
}

}  // namespace platform
