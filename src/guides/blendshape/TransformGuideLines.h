#pragma once
// Guide lines that move another object instead of a mesh's shapes: one turns it between two
// authored rotations, the other slides it along the line. Both stand for a line with shapes on
// both sides (indices 1 and 2) and update every frame.

#include "guides/blendshape/BlendShapeGuideLine.h"

namespace game {

class TransformGuideLine : public BlendShapeGuideLine {
  MARIONETTE_COMPONENT(TransformGuideLine, BlendShapeGuideLine)
 public:
  platform::Ref<platform::Transform> movedObject;
  platform::Ref<platform::Transform> positiveLocalTransform;
  platform::Ref<platform::Transform> negativeLocalTransform;
  platform::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::quat positiveRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::quat negativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float updatedRatio = 0.0f;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void lateUpdate() override;
  void setBlendShapeValue(int index, float r) override;
};

class TransformPositionGuideLine : public BlendShapeGuideLine {
  MARIONETTE_COMPONENT(TransformPositionGuideLine, BlendShapeGuideLine)
 public:
  platform::Ref<platform::Transform> movedObject;
  float updatedRatio = 0.0f;
  bool ignoreAxisX = false;
  bool ignoreAxisY = false;
  bool ignoreAxisZ = false;
  float smoothLerp = 0.0f;
  platform::Ref<platform::Transform> targetTransform;

  void visitFields(platform::FieldVisitor& v) override;

 protected:
  void start() override;
  void updateLine() override;
  void setBlendShapeValue(int index, float r) override;
};

}  // namespace game
