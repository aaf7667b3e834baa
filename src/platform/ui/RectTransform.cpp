/*
 * Computes UI rectangles from anchors and keeps them in step with the Transform in both
 * directions. applyLayout writes the local position and remembers it in lastWritten_; when
 * syncFromTransform later finds another value there, it takes it as an outside move and adopts it
 * into anchored_. Setters therefore sync first, change their field and then write. Rectangles are
 * not stored but computed on request by walking up the parents.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(RectTransform)

RectTransform& ensureRectTransform(SceneObject& object) {
  if (auto* r = object.getComponent<RectTransform>()) return *r;
  return *object.addComponent<RectTransform>();
}

void RectTransform::visitFields(FieldVisitor& v) {
  // Picks up a move made through the Transform before anchored_ is visited, so the visitor sees
  // the current position.
  syncFromTransform();
  Component::visitFields(v);
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", anchored_);
  v("sizeDelta", sizeDelta_);
  // Whatever was just read or copied in is the truth; the Transform follows on the next layout.
  written_ = false;
}

UiRect RectTransform::parentRect() const {
  SceneObject* parent = sceneObject().parent();
  // Without a UI parent the rectangle is empty, so the element's size is just its sizeDelta.
  if (!parent) return {};
  auto* r = parent->getComponent<RectTransform>();
  return r ? r->rect() : UiRect{};
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
  // With a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20, the width is 180; a pivot of
  // 0.5 then puts x at -90.
  vec2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiRect RectTransform::rect() const { return rectIn(parentRect()); }

vec2 RectTransform::anchorReference(const UiRect& parent) const {
  return parent.min() + parent.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

void RectTransform::syncFromTransform() const {
  // Until the first write the stored fields decide, and the Transform's position must not replace
  // them.
  if (!written_) return;
  vec3 local = transform().localPosition();
  if (local == lastWritten_) return;
  // Someone moved the object through its Transform: adopt that position.
  anchored_ = vec2(local) - anchorReference(parentRect());
  lastWritten_ = local;
}

void RectTransform::write() {
  syncFromTransform();
  applyLayout(parentRect());
}

void RectTransform::applyLayout(const UiRect& parent) {
  syncFromTransform();
  vec3 local = transform().localPosition();
  vec2 target = anchorReference(parent) + anchored_;
  if (!written_ || vec2(local) != target) {
    // Only x and y belong to the layout; z stays as the Transform has it.
    local = vec3(target, local.z);
    transform().setLocalPosition(local);
  }
  lastWritten_ = local;
  written_ = true;
}

vec2 RectTransform::anchoredPosition() const {
  syncFromTransform();
  return anchored_;
}

vec3 RectTransform::anchoredPosition3D() const {
  return vec3(anchoredPosition(), transform().localPosition().z);
}

void RectTransform::setAnchoredPosition(vec2 p) {
  syncFromTransform();
  anchored_ = p;
  write();
}

void RectTransform::setAnchorMin(vec2 a) {
  // Has to come before the change: an outside move must be converted with the old anchors. The
  // sync inside write() then finds nothing left to adopt.
  syncFromTransform();
  anchorMin_ = a;
  write();
}

void RectTransform::setAnchorMax(vec2 a) {
  syncFromTransform();
  anchorMax_ = a;
  write();
}

void RectTransform::setAnchors(vec2 min, vec2 max) {
  syncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  write();
}

void RectTransform::setPivot(vec2 p) {
  syncFromTransform();
  pivot_ = p;
  write();
}

void RectTransform::setSizeDelta(vec2 s) {
  syncFromTransform();
  sizeDelta_ = s;
  write();
}

vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + sizeDelta_ * (vec2(1.0f) - pivot_);
}

// Keeps the upper-right corner in place. With size 100, pivot 0.5 and position 0, the offsets are
// -50 and 50; setting -30 gives size 80 and position 10, so the upper offset is still 50.
void RectTransform::setOffsetMin(vec2 o) {
  vec2 max = offsetMax();
  sizeDelta_ = max - o;
  anchored_ = o + sizeDelta_ * pivot_;
  write();
}

void RectTransform::setOffsetMax(vec2 o) {
  vec2 min = offsetMin();
  sizeDelta_ = o - min;
  anchored_ = min + sizeDelta_ * pivot_;
  write();
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
  if (axis < 0 || axis > 1) return;
  UiRect parent = parentRect();
  // The part of the size that comes from the anchors. With a parent 200 wide and anchors 0 to 1,
  // asking for 150 stores a sizeDelta of -50.
  float span = (axis == 0 ? parent.width : parent.height) * (anchorMax_[axis] - anchorMin_[axis]);
  vec2 s = sizeDelta_;
  s[axis] = size - span;
  setSizeDelta(s);
}

void RectTransform::worldCorners(vec3 out[4]) const {
  UiRect r = rect();
  const mat4& m = transform().localToWorldMatrix();
  const vec2 c[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = vec3(m * vec4(c[i], 0.0f, 1.0f));
}

vec4 RectTransform::screenRect() const {
  vec3 c[4];
  worldCorners(c);
  vec2 lo(c[0]), hi(c[0]);
  // All four corners count, because a rotated or mirrored element can have any of them outermost.
  for (const vec3& p : c) {
    lo = glm::min(lo, vec2(p));
    hi = glm::max(hi, vec2(p));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace platform
