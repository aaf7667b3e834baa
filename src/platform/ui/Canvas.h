#pragma once
// A screen canvas: the root of a UI tree drawn over the cameras. Its rectangle is the screen in
// canvas units, scaled from the reference resolution with a width/height match (0 = match width,
// 1 = match height, blended logarithmically). World units under it are screen pixels.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class RectTransform;

class Canvas : public Component {
  MARIONETTE_COMPONENT(Canvas, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  int sortingOrder = 0;  // higher draws later (on top); ties go by creation order
  vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreenSize = true;  // false: one canvas unit per pixel

  // Units → pixels of the last layout.
  float scaleFactor() const { return scaleFactor_; }
  static float scaleFor(vec2 screen, vec2 reference, float match);
  // Places the canvas over a screen of `screen` pixels. Nested canvases leave their placement
  // to their parent.
  void fitToScreen(glm::ivec2 screen);
  bool isRootCanvas() const;
  RectTransform& rectTransform() const;
  // The nearest canvas at or above an object, or nullptr.
  static Canvas* nearest(const SceneObject& object);

 protected:
  void awake() override;

 private:
  float scaleFactor_ = 1.0f;
};

}  // namespace platform
