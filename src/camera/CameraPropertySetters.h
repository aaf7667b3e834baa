/*
 * Declares small components that share one shape: public fields hold the settings, visitFields()
 * exposes them by name, and the protected lifecycle methods apply them. The original and previous
 * fields are working storage, filled on enable and read on disable, and not settings to fill in.
 * Restoring is a choice for each component, with different defaults. The limb collector follows
 * the same shape but derives from Generator, so it can be run through generate() as well as by
 * being enabled.
 */
#pragma once
// Components that change one property of the framing camera (or the main camera) while they are
// enabled, remembering what they replaced, and the generator that frames every character's
// hands and feet.

#include <limits>
#include <string>

#include "camera/CameraMultiTarget.h"
#include "game/Generator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/tween/Ease.h"

namespace game {

// Remembers nothing and has no onDisable(), so the paddings stay as set after it is disabled.
class SetCameraPadding : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraPadding, platform::Component)
 public:
  // All off by default: a fresh component changes no padding until a side is switched on.
  bool setLeft = false, setRight = false, setUp = false, setDown = false;
  float paddingLeft = 0.0f, paddingRight = 0.0f, paddingUp = 0.0f, paddingDown = 0.0f;
  // At 0 or below the paddings are written at once and ease has no effect.
  float duration = 0.0f;
  platform::Ease ease = platform::Ease::Linear;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
};

class SetCameraSmoothTime : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraSmoothTime, platform::Component)
 public:
  float smoothTime = 0.075f;
  bool unassignOnDisable = false;
  // Overwritten on each enable that finds a framing camera, so a value entered by hand does not
  // last.
  float originalSmoothTime = 0.0f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetCameraDampingSpeed : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraDampingSpeed, platform::Component)
 public:
  // Infinity as a maximum means no cap, so a component left at its defaults lifts both limits
  // while enabled.
  float maxPositionDampSpeed = std::numeric_limits<float>::infinity();
  float maxRotationDampSpeed = std::numeric_limits<float>::infinity();
  float previousMaxPositionDampSpeed = 0.0f, previousMaxRotationDampSpeed = 0.0f;
  bool unassignOnDisable = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetCameraFieldOfView : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraFieldOfView, platform::Component)
 public:
  // Filled from the camera on enable; targetFieldOfView is the value to choose.
  float originalFieldOfView = 0.0f;
  float duration = 0.0f;
  float targetFieldOfView = 0.0f;
  platform::Ease ease = platform::Ease::OutQuad;
  bool unassignOnDisable = false;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetCameraTargetUpdateType : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraTargetUpdateType, platform::Component)
 public:
  CameraMultiTarget::UpdateType updateType = CameraMultiTarget::UpdateType::EveryFrame;
  CameraMultiTarget::UpdateType originalUpdateType = CameraMultiTarget::UpdateType::EveryFrame;
  // On by default, unlike unassignOnDisable in the smoothing, damping and field of view setters.
  bool restoreOnDisable = true;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetCameraCullingMask : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraCullingMask, platform::Component)
 public:
  // Left empty, it is filled with the main camera on enable and then stays set.
  platform::Ref<platform::Camera> optionalCamera;
  // As an int, -1 has every bit set, so the default mask excludes nothing.
  int cullingMask = -1;
  int originalCullingMask = -1;
  bool restoreOnDisable = true;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void onEnable() override;
  void onDisable() override;
};

class SetCameraColor : public platform::Component {
  MARIONETTE_COMPONENT(SetCameraColor, platform::Component)
 public:
  // Opaque black, reached over half a second unless changed.
  platform::Color color{0.0f, 0.0f, 0.0f, 1.0f};
  float duration = 0.5f;
  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
};

// Frames the hands and feet (and the head, if asked) of every character under the level.
class AssignAllActiveAnimatorLimbsToCameraMultiTarget : public Generator {
  MARIONETTE_COMPONENT(AssignAllActiveAnimatorLimbsToCameraMultiTarget, Generator)
 public:
  // Names are compared whole, prefix included, so a skeleton with other bone names needs all of
  // these set to match.
  std::string leftFootLimbName = "mixamorig:LeftFoot";
  std::string rightFootLimbName = "mixamorig:RightFoot";
  std::string leftHandLimbName = "mixamorig:LeftHand";
  std::string rightHandLimbName = "mixamorig:RightHand";
  std::string headName = "mixamorig:Head";
  bool keepExistingTargets = false;
  bool includeHead = false;

  // Limits, in levels of the hierarchy, for finding characters below the root and then limbs below
  // a character. A limb deeper than LIMB_DEPTH levels is not framed.
  static constexpr int CHARACTER_DEPTH = 5;
  static constexpr int LIMB_DEPTH = 10;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(
      platform::OperationBuilder<AssignAllActiveAnimatorLimbsToCameraMultiTarget>& b);
  void findAndAssignLimbs();
  // Running this again does not pile up entries: the list is either rebuilt from nothing or
  // checked for duplicates against the kept targets.
  void generate() override { findAndAssignLimbs(); }

 protected:
  void onEnable() override { findAndAssignLimbs(); }
};

}  // namespace game
