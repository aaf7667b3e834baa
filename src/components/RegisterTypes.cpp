// The types this library adds to the registries, in one list. A new component of this library:
// add its line here; its .cpp keeps its MARIONETTE_REGISTER_COMPONENT line, which checks the type
// and lets a test find a line missing here. Every program calls registerTypes() of each library
// it links, dependencies first (see docs/ARCHITECTURE.md).

#include "components/AnimationControl.h"
#include "components/EventTriggers.h"
#include "components/FlagTriggers.h"
#include "components/IKLevelComponents.h"
#include "components/MotionComponents.h"
#include "components/PoseLevelGenerator.h"
#include "components/PropertySetters.h"
#include "components/ScreenshotRecorder.h"
#include "components/SwitchComponents.h"
#include "components/TweenComponents.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace game_components {

// Puts the component types listed below into the registry that the whole process shares, and
// returns nothing. Each call names its type as a template argument, so the class must be declared
// by one of the headers included above. A misspelt name stops the build, whereas a forgotten line
// still compiles.
void registerTypes() {
  // Bound by reference, so the calls below add to the shared registry itself and not to a local
  // copy.
  auto& types = platform::TypeRegistry::global();
  // No object is passed or created in this function: the type between the angle brackets is all
  // that tells one call from the next.
  types.registerComponent<game::TriggerAnimation>();
  types.registerComponent<game::SetAnimationBool>();
  types.registerComponent<game::SetAnimationFloatParameter>();
  types.registerComponent<game::SetAnimatorSpeed>();
  types.registerComponent<game::SetAnimatorTime>();
  types.registerComponent<game::SetRootMovement>();
  types.registerComponent<game::AnimationSpeedController>();
  types.registerComponent<game::PlayAnimationFromRandomTime>();
  types.registerComponent<game::PlayLegacyAnimation>();
  types.registerComponent<game::ManualRootMovement>();
  types.registerComponent<game::ManualAnimationUpdater>();
  types.registerComponent<game::NormalizedManualAnimationUpdater>();
  types.registerComponent<game::ManuallyAdvanceAnimation>();
  types.registerComponent<game::CrossFadeAnimation>();
  types.registerComponent<game::TriggerEvent>();
  types.registerComponent<game::TriggerEventIfGameJustStarted>();
  types.registerComponent<game::TriggerEventOnDisable>();
  types.registerComponent<game::TriggerEventOnDestroy>();
  types.registerComponent<game::TriggerEventOnCount>();
  types.registerComponent<game::TriggerEventOnLevelFailCount>();
  types.registerComponent<game::TriggerEventOnDistanceExceeded>();
  types.registerComponent<game::TriggerEventOnTouch>();
  types.registerComponent<game::TriggerEventOnTouchHorizontalAxisMoved>();
  types.registerComponent<game::TriggerEventVector3>();
  types.registerComponent<game::TriggerEventWithEaseValue>();
  types.registerComponent<game::TriggerEventWhenAll>();
  types.registerComponent<game::TriggerEventWhenAllComponentsDisabled>();
  types.registerComponent<game::TriggerEventWhenComponentsEnabled>();
  types.registerComponent<game::TriggerEventWhenAllObjectsInactive>();
  types.registerComponent<game::TriggerEventWhenObjectsActive>();
  types.registerComponent<game::ToggleBooleanAtRate>();
  types.registerComponent<game::ToggleComponentAtRandomRate>();
  types.registerComponent<game::SequenceToggle>();
  types.registerComponent<game::TransientFlagTrigger>();
  types.registerComponent<game::PersistedFlagTrigger>();
  types.registerComponent<game::TransientFlagStore>();
  types.registerComponent<game::SetIKArmReach>();
  types.registerComponent<game::SetIKBoneRotationWeight>();
  types.registerComponent<game::SetIKBoneWeight>();
  types.registerComponent<game::SetIKEffectorReach>();
  types.registerComponent<game::SetIKEffectorTarget>();
  types.registerComponent<game::SetIKHeadPositionWeight>();
  types.registerComponent<game::SetIKMaintainHeadRotation>();
  types.registerComponent<game::SetIKPull>();
  types.registerComponent<game::MoveEffectorTo>();
  types.registerComponent<game::DisableAllChildrenIK>();
  types.registerComponent<game::TransitionFromAnimationToIK>();
  types.registerComponent<game::TransitionFromIKToAnimation>();
  types.registerComponent<game::MoveConstantly>();
  types.registerComponent<game::RotateConstantly>();
  types.registerComponent<game::RotateYawConstantly>();
  types.registerComponent<game::PerpetuallyMovingObjects>();
  types.registerComponent<game::OrientAndAnimateAccordingToMovement>();
  types.registerComponent<game::SyncTransforms>();
  types.registerComponent<game::MaintainRotation>();
  types.registerComponent<game::KeepTransformBetweenTwoTransforms>();
  types.registerComponent<game::LimitDistanceBetweenObjects>();
  types.registerComponent<game::ResetChildPositionAndMoveParent>();
  // The twenty lines from here to SetBlendShapeValue match the twenty component classes of
  // PropertySetters.h, one for one. A class added to that header needs its own line here as well.
  types.registerComponent<game::SetTimeScale>();
  types.registerComponent<game::SetButtonInteractable>();
  types.registerComponent<game::SetRendererMaterial>();
  types.registerComponent<game::SetRendererMaterialColor>();
  types.registerComponent<game::SetRendererMaterialSprite>();
  types.registerComponent<game::SetLineRendererColor>();
  types.registerComponent<game::SetLightIntensity>();
  // This setter overrides awake() and not onEnable(), unlike its neighbours above. Switching the
  // component off and on again therefore does not apply a queue value changed in the meantime.
  types.registerComponent<game::SetMaskRenderQueue>();
  // SetBendOffset, SetTransformScale, SetParent and SetLevelParent override no lifecycle method.
  // Enabling one of them changes nothing by itself; the work happens when its method is called,
  // directly or as an operation declared in registerOperations().
  types.registerComponent<game::SetBendOffset>();
  types.registerComponent<game::SetTransformScale>();
  types.registerComponent<game::SetPosition>();
  // Works from start() rather than onEnable(), as SetTitle does, so enabling the component a
  // second time does not place the target again.
  types.registerComponent<game::SetTransformation>();
  types.registerComponent<game::SetParent>();
  types.registerComponent<game::SetGrandparentAsParent>();
  types.registerComponent<game::SetLevelParent>();
  // Declares no fields and no visitFields() of its own, so there is nothing to configure: it acts
  // on the object it sits on, each time it is enabled.
  types.registerComponent<game::SetSceneParent>();
  types.registerComponent<game::AssignLayer>();
  types.registerComponent<game::SetTitle>();
  // Besides its own check in update(), it has a public pickUp() and declares operations, so a
  // pick-up can also be started from outside without waiting for the hand to come close.
  types.registerComponent<game::PickUpObjectWhenClose>();
  // Enabling passes the configured ratio to setBlendShapeValue(), while an outside caller can pass
  // another one. With a ratio of 0.25 and a blendShapeScale of 2 the weight is 0.25 × 100 × 2 =
  // 50. The check made in awake() has to come before the first enabling, because it decides
  // whether the component can act.
  types.registerComponent<game::SetBlendShapeValue>();
  types.registerComponent<game::EnableComponent>();
  types.registerComponent<game::DisableComponent>();
  types.registerComponent<game::SceneObjectSwitch>();
  types.registerComponent<game::EnableSceneObject>();
  types.registerComponent<game::DisableSceneObject>();
  types.registerComponent<game::DisableObject>();
  types.registerComponent<game::DelayedSwitch>();
  types.registerComponent<game::DelayedEnable>();
  types.registerComponent<game::DelayedDisable>();
  types.registerComponent<game::DelayedSceneObjectSwitch>();
  types.registerComponent<game::DelayedEnableSceneObject>();
  types.registerComponent<game::DelayedDisableSceneObject>();
  types.registerComponent<game::EnableOnFrameUpdate>();
  types.registerComponent<game::EnableIfAnotherEnabled>();
  types.registerComponent<game::EnableIfAnotherDisabled>();
  types.registerComponent<game::ProximitySwitch>();
  types.registerComponent<game::EnableComponentWhenClose>();
  types.registerComponent<game::DisableComponentWhenClose>();
  types.registerComponent<game::DestroySceneObject>();
  types.registerComponent<game::TweenBehavior>();
  types.registerComponent<game::TransformTweenBehavior>();
  types.registerComponent<game::TweenMoveTo>();
  types.registerComponent<game::TweenRotateTo>();
  types.registerComponent<game::TweenRotateBy>();
  types.registerComponent<game::TweenScaleTo>();
  types.registerComponent<game::TweenLightColorTo>();
  types.registerComponent<game::TweenRectTransformMove>();
  types.registerComponent<game::TweenUIFadeIn>();
  types.registerComponent<game::TweenUiMove>();
  types.registerComponent<game::TweenUiRotate>();
  types.registerComponent<game::TweenSequence>();
  types.registerComponent<game::TweenDelay>();
  // MoveTo and the TweenMoveTo registered above are separate names, as are the other similar pairs
  // in this list. One line does not stand in for the other, so keep both when sorting or trimming.
  types.registerComponent<game::MoveTo>();
  types.registerComponent<game::MoveBy>();
  types.registerComponent<game::RotateTo>();
  types.registerComponent<game::RotateBy>();
  types.registerComponent<game::RotateToFaceTarget>();
  types.registerComponent<game::ScaleTo>();
  types.registerComponent<game::FadeUI>();
  types.registerComponent<game::CameraAngleTween>();
  types.registerComponent<game::MovePitchTo>();
  types.registerComponent<game::MoveYawTo>();
  types.registerComponent<game::MoveYawBy>();
  types.registerComponent<game::PoseLevelGenerator>();
  // Its base class Generator comes from another header and is not registered in this list. The
  // recorder's format field also relies on the enum names declared at the end of its own header,
  // whose order has to match the enum's values.
  types.registerComponent<game::ScreenshotRecorder>();
}

}  // namespace game_components
