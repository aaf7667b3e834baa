#pragma once
// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of its own rectangle), anchored position (pivot relative to the anchor point)
// and size delta (size beyond the anchors' span). It sits beside the object's Transform and keeps
// the Transform's local position in step, so world positions stay consistent with canvas scaling
// (on a screen canvas, world units are screen pixels).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// x, y of the bottom-left corner and the size, in the element's own space (origin at its pivot).
struct UiRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  vec2 min() const { return {x, y}; }
  vec2 max() const { return {x + width, y + height}; }
  vec2 size() const { return {width, height}; }
  vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
  MARIONETTE_COMPONENT(RectTransform, Component)
 public:
  bool isScriptComponent() const override { return false; }
  void visitFields(FieldVisitor& v) override;

  vec2 anchorMin() const { return anchorMin_; }
  vec2 anchorMax() const { return anchorMax_; }
  vec2 pivot() const { return pivot_; }
  vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(vec2 a);
  void setAnchorMax(vec2 a);
  void setAnchors(vec2 min, vec2 max);
  // Changing the pivot keeps the anchored position (the rectangle moves around the pivot).
  void setPivot(vec2 p);
  void setSizeDelta(vec2 s);
  // Where the pivot sits relative to the anchor reference point. Moving the object through its
  // Transform (world or local position) is picked up here too.
  vec2 anchoredPosition() const;
  void setAnchoredPosition(vec2 p);
  vec3 anchoredPosition3D() const;
  // Lower-left and upper-right corners relative to the anchors.
  vec2 offsetMin() const;
  vec2 offsetMax() const;
  void setOffsetMin(vec2 o);
  void setOffsetMax(vec2 o);
  // Sets the size along an axis (0 = x, 1 = y) in units, keeping the other axis.
  void setSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in this element's space, from the parent's current rectangle.
  UiRect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Rectangle of the parent element (empty when the parent is not a UI element).
  UiRect parentRect() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void worldCorners(vec3 out[4]) const;
  // The bounding rectangle in screen pixels (x, y, width, height) on a screen canvas.
  vec4 screenRect() const;

  // Writes the local position from the anchored position against `parent` (the layout pass
  // hands the parent's rectangle down so nothing is recomputed).
  void applyLayout(const UiRect& parent);
  UiRect rectIn(const UiRect& parent) const;

 private:
  vec2 anchorReference(const UiRect& parent) const;
  void syncFromTransform() const;
  void write();

  vec2 anchorMin_{0.5f};
  vec2 anchorMax_{0.5f};
  vec2 pivot_{0.5f};
  mutable vec2 anchored_{0.0f};
  vec2 sizeDelta_{100.0f};
  mutable bool written_ = false;
  mutable vec3 lastWritten_{0.0f};
};

// The object's RectTransform, added when missing.
RectTransform& ensureRectTransform(SceneObject& object);

}  // namespace platform
