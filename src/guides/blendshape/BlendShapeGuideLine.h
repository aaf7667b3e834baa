#pragma once
// A short straight segment (the object's local x from -0.5 to +0.5) that turns where its guide
// point's control point projects onto it into blend-shape weights: one shape for each half, or a
// single shape for both halves when centered. The weights the mesh has when the level starts are
// the goal: the line reads them as its target and clears them.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class SkinnedMeshRenderer;
class Transform;
}  // namespace platform

namespace game {

class BlendShapeGuidePoint;
class BlendShapeMap;

class BlendShapeGuideLine : public platform::Component {
  MARIONETTE_COMPONENT(BlendShapeGuideLine, platform::Component)
 public:
  platform::Ref<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  std::string blendShapeName;
  std::string positionBlendShapeName;
  std::string negativeBlendShapeName;
  bool centered = false;
  bool reversed = false;
  int positiveBlendShapeIndex = -1;
  int negativeBlendShapeIndex = -1;
  platform::vec3 lastControlPointPosition{0.0f};
  platform::Ref<BlendShapeGuidePoint> point;
  platform::Bounds bounds;
  float originalPositiveBlendShapeValue = 0.0f;
  float originalNegativeBlendShapeValue = 0.0f;
  float lenienceRatio = 0.1f;
  float targetX = 0.0f;
  float progress = 1.0f;
  float ratio = 0.0f;
  platform::Ref<BlendShapeMap> map;
  bool trimPos = false;
  bool trimNeg = false;
  float blendShapeScale = 1.0f;
  bool ignoreProgress = false;
  bool forceIncludeInAutocomplete = false;
  bool avoidUpdatingBlendShapeIfControlPointUnchanged = true;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<BlendShapeGuideLine>& b);

  float getProgress() const { return progress; }
  float getRatio() const { return ratio; }
  platform::vec3 getTargetLocalPosition() const { return {targetX, 0.0f, 0.0f}; }
  platform::vec3 getCurrentLocalPosition() const;
  void setTargetX(float x) { targetX = x; }
  float getBlendShapeScale() const { return blendShapeScale; }
  // Re-applies the weights at once when the line already knows its mesh.
  void setBlendShapeScale(float s);
  void recalculateBounds();
  // Moves the control point to where the mesh's current weights put it on this line.
  void syncControlPointWithBlendShapeValue();
  void updateBlendShapes();
  float transformRatioToBlendShapeWeight(float r) const { return r * 100.0f * blendShapeScale; }
  // Through the template's scale, since the live one may be faded to 0; 0 when that is 0.
  float transformBlendShapeWeightToRatio(float weight) const;
  // A line that cannot measure (a zero scale or length) counts as solved and writes nothing.
  bool isDegenerate() const { return degenerate_; }

  // The control point this line reads: its guide point's.
  platform::Transform* controlPoint() const;
  // A line position (local x) as a world point.
  platform::vec3 worldPointAt(float localX) const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  // The every-frame step; transform lines extend it.
  virtual void updateLine();
  // Writes one side's weight for a line ratio r in 0..1.
  virtual void setBlendShapeValue(int index, float r);

 private:
  void findPoint();
  bool checkMeasurable();

  // The scale at the first frame; the guide point may fade the live one to 0 and back.
  float configuredScale_ = 1.0f;
  bool degenerate_ = false;
  bool degenerateLogged_ = false;
};

}  // namespace game
