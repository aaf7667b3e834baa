/*
 * Sizes and places a root canvas so that its units map to screen pixels, and passes the resulting
 * scale down to nested canvases. The work happens in fitToScreen, which takes the scale from
 * scaleFor and then writes the rectangle before the transform.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(Canvas)

void Canvas::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("sortingOrder", sortingOrder);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("scaleWithScreenSize", scaleWithScreenSize);
}

void Canvas::awake() { ensureRectTransform(sceneObject()); }

float Canvas::scaleFor(vec2 screen, vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  float m = clamp01(match);
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  // Blending the logarithms makes doubling and halving cancel out. A 2160x1920 screen against
  // 1080x1920 gives logW = 1 and logH = 0, so a match of 0.5 yields 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

bool Canvas::isRootCanvas() const {
  SceneObject* p = sceneObject().parent();
  return !p || !nearest(*p);
}

RectTransform& Canvas::rectTransform() const { return ensureRectTransform(sceneObject()); }

Canvas* Canvas::nearest(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::fitToScreen(glm::ivec2 screen) {
  if (!isRootCanvas()) {
    // The parent object exists here, or isRootCanvas would have been true. The factor is copied as
    // it stands, so fit the parent canvas first or this one keeps the old scale.
    if (Canvas* parent = nearest(*sceneObject().parent())) scaleFactor_ = parent->scaleFactor();
    return;
  }
  vec2 s(std::max(screen.x, 1), std::max(screen.y, 1));
  scaleFactor_ = scaleWithScreenSize ? scaleFor(s, referenceResolution, matchWidthOrHeight) : 1.0f;
  RectTransform& r = rectTransform();
  Transform& t = transform();
  // A root canvas covers the screen: its pivot at the centre, one canvas unit = scaleFactor pixels.
  if (r.anchorMin() != vec2(0.0f) || r.anchorMax() != vec2(0.0f))
    r.setAnchors(vec2(0.0f), vec2(0.0f));
  if (r.pivot() != vec2(0.5f)) r.setPivot(vec2(0.5f));
  vec2 size = s / scaleFactor_;
  if (r.sizeDelta() != size) r.setSizeDelta(size);
  // Screen canvases ignore whatever non-UI object they hang under.
  vec3 pos(s * 0.5f, 0.0f);
  if (t.position() != pos) t.setPosition(pos);
  if (t.rotation() != IDENTITY_ROTATION) t.setRotation(IDENTITY_ROTATION);
  vec3 parentScale = t.parent() ? t.parent()->lossyScale() : vec3(1.0f);
  // Divides out the parent's scale so the canvas ends up at scaleFactor_ in world space; the floor
  // avoids dividing by zero under a parent scaled to nothing.
  vec3 scale = vec3(scaleFactor_) / glm::max(parentScale, vec3(1e-6f));
  if (t.localScale() != scale) t.setLocalScale(scale);
}

}  // namespace platform
