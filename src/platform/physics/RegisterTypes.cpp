// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace platform_physics {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<platform::BoxCollider>();
  types.registerComponent<platform::SphereCollider>();
  types.registerComponent<platform::CapsuleCollider>();
  types.registerComponent<platform::MeshCollider>();
  types.registerComponent<platform::ConfigurableJoint>();
  types.registerComponent<platform::HingeJoint>();
  types.registerComponent<platform::RigidBody>();
}

}  // namespace platform_physics
