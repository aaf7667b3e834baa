/*
 * Places the active direct children that have a RectTransform in a row. arrange first adds up
 * their widths to find where the row starts, then walks them again and converts each position into
 * an anchored one, so children may keep different anchors and pivots.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

MARIONETTE_REGISTER_COMPONENT(HorizontalLayoutGroup)
MARIONETTE_REGISTER_COMPONENT(RectMask)

void HorizontalLayoutGroup::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("spacing", spacing);
  v("padding", padding);
  v("childAlignment", childAlignment);
}

void HorizontalLayoutGroup::arrange() {
  RectTransform* self = sceneObject().getComponent<RectTransform>();
  if (!self) return;
  UiRect area = self->rect();
  std::vector<RectTransform*> children;
  for (size_t i = 0; i < sceneObject().childCount(); ++i) {
    SceneObject* c = sceneObject().child(i);
    if (!c->activeSelf()) continue;
    if (auto* r = c->getComponent<RectTransform>()) children.push_back(r);
  }
  if (children.empty()) return;
  // Gaps lie only between children: three of width 50 with spacing 10 make 170. The empty case has
  // to return earlier, because size() - 1 would wrap around.
  float total = spacing * float(children.size() - 1);
  for (RectTransform* r : children) total += r->rectIn(area).width;
  // The alignment counts row by row from the top left: 5 gives column 2, row 1, so right-aligned
  // and vertically centred.
  const int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
  const float innerLeft = area.x + padding.x, innerRight = area.x + area.width - padding.y;
  const float innerTop = area.y + area.height - padding.z, innerBottom = area.y + padding.w;
  float x = innerLeft;
  if (column == 1) x = (innerLeft + innerRight - total) * 0.5f;
  if (column == 2) x = innerRight - total;
  for (RectTransform* r : children) {
    UiRect cr = r->rectIn(area);
    float y = innerTop - cr.height;
    if (row == 1) y = (innerTop + innerBottom - cr.height) * 0.5f;
    if (row == 2) y = innerBottom;
    // Where the child's pivot must sit, in the group's space, turned into an anchored position.
    vec2 pivotPoint(x + cr.width * r->pivot().x, y + cr.height * r->pivot().y);
    // Must match RectTransform::anchorReference, which turns the anchored position back into a
    // local one.
    vec2 anchorRef =
        area.min() + area.size() * glm::mix(r->anchorMin(), r->anchorMax(), r->pivot());
    vec2 anchored = pivotPoint - anchorRef;
    if (r->anchoredPosition() != anchored) r->setAnchoredPosition(anchored);
    x += cr.width + spacing;
  }
}

}  // namespace platform
