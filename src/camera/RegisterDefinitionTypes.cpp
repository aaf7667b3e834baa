// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "camera/CameraComponents.h"
#include "camera/CameraMultiTargetDefinition.h"
#include "camera/CameraPropertySetters.h"
#include "platform/core/TypeRegistry.h"

namespace game_camera_definitions {

void registerTypes() {
  auto& types = platform::TypeRegistry::global();
  types.registerComponent<game::FadeCameraMultiTarget>();
  types.registerComponent<game::RemoveSceneObjectFromCameraDefinition>();
  types.registerComponent<game::AssignAllActiveAnimatorsToCameraMultiTarget>();
  types.registerComponent<game::SmoothFollowTransform>();
  types.registerComponent<game::MoveCameraTo>();
  types.registerComponent<game::SyncTransformWithCamera>();
  types.registerComponent<game::CameraMultiTargetDefinition>();
  types.registerComponent<game::CameraObject>();
  types.registerComponent<game::SetCameraPadding>();
  types.registerComponent<game::SetCameraSmoothTime>();
  types.registerComponent<game::SetCameraDampingSpeed>();
  types.registerComponent<game::SetCameraFieldOfView>();
  types.registerComponent<game::SetCameraTargetUpdateType>();
  types.registerComponent<game::SetCameraCullingMask>();
  types.registerComponent<game::SetCameraColor>();
  types.registerComponent<game::AssignAllActiveAnimatorLimbsToCameraMultiTarget>();
}

}  // namespace game_camera_definitions
