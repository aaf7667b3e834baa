// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "components/physics/PhysicsComponents.h"
#include "components/physics/PhysicsTriggers.h"
#include "platform/core/TypeRegistry.h"

namespace game_components_physics {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::TriggerEventOnCollision>();
  types.registerComponent<game::TriggerEventOnRaycastCollisionBetweenTwoPoints>();
  types.registerComponent<game::EnableByCollisionTrigger>();
  types.registerComponent<game::EnableCollider>();
  types.registerComponent<game::KeepComponentEnabledWhenColliding>();
  types.registerComponent<game::SetColliderEnabled>();
  types.registerComponent<game::SetKinematic>();
  types.registerComponent<game::AddRigidBody>();
  types.registerComponent<game::RemoveRigidBody>();
  types.registerComponent<game::ApplyForce>();
  types.registerComponent<game::MaintainConstantRigibodyVelocity>();
  types.registerComponent<game::SyncRigidbodyPositions>();
  types.registerComponent<game::AttachHingeJointWhenClose>();
  types.registerComponent<game::DrawLineRendererBetween>();
  types.registerComponent<game::ApplyForceToRigidBodyInTheWay>();
}

}  // namespace game_components_physics
