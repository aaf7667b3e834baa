#pragma once
// Reaching components of modules built on top of this one (the HUD, the IK guide points) by their
// registered type name and calling their registered operations, so lower modules need not link
// against higher ones.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace game {

class TypeNameSearch {
 public:
  // The component is of the named type or a type derived from it.
  static bool isA(const platform::Component& c, const std::string& typeName);
  // First component of the type on the object or up to `depth` levels below (active ones only).
  static platform::Component* find(const platform::Transform* t, const std::string& typeName,
                                   int depth);
  // Scene search from the roots; depth 1 looks at the roots only.
  static platform::Component* findInScene(platform::Engine& engine, const std::string& typeName,
                                          int depth);
  // Calls a registered operation; false when the type has none of that name.
  static bool call(platform::Component& c, const std::string& operation,
                   const platform::OpArg& argument = {});
};

}  // namespace game
