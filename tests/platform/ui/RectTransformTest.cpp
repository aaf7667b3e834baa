/*
 * Checks the UI's rectangle arithmetic: elements against their parent, canvas scaling, row layout
 * and the mapping of a world point onto a canvas. Coordinates have y pointing up, and an element's
 * own rectangle is measured from its pivot. The RectTransform tests read results right after the
 * setters, while the canvas, layout group and camera tests step the engine before they read
 * anything.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
namespace {

// A failure is reported at these lines, so the loops that call this add a SCOPED_TRACE naming the
// case.
void expectNear(vec2 a, vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

struct LayoutCase {
  const char* name;
  vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  // Position of the lower-left corner relative to the pivot, then width and height.
  UiRect expectedRect;  // in the element's own space
  vec2 expectedLocal;   // pivot in the parent's space (parent 400 × 200, pivot at its centre)
};

TEST(RectTransform, AnchorsPivotsAndSizesAgainstTheParent) {
  // The size delta is added to the span between the anchors. Stretched: 400 - 20 = 380 by 200 - 10
  // = 190, with a centred pivot at (-190, -95) from the corner. Bottom stretch: the anchors span
  // the full width and no height, which gives 400 by 0 + 40, and the pivot sits 5 in from the
  // parent's lower-right corner at (200, -100).
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {-50, -25, 100, 50},
       {0, 0}},
      {"top-left corner",
       {0, 1},
       {0, 1},
       {0, 1},
       {10, -20},
       {100, 50},
       {0, -50, 100, 50},
       {-200 + 10, 100 - 20}},
      {"stretched",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -10},
       {-190, -95, 380, 190},
       {0, 0}},
      {"left fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, -100, 400, 200}, {-200, 0}},
      {"bottom stretch, pivot right",
       {0, 0},
       {1, 0},
       {1, 0},
       {-5, 5},
       {0, 40},
       {-400, 0, 400, 40},
       {200 - 5, -100 + 5}},
  };
  test::UiWorld w({400, 200});
  SceneObject* parent = w.element(nullptr, "Parent", {400, 200});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = w.element(parent, c.name, c.sizeDelta);
    RectTransform& r = *o->getComponent<RectTransform>();
    // Changing the anchors must leave the size delta given at creation alone; the expected sizes
    // depend on it.
    r.setAnchors(c.anchorMin, c.anchorMax);
    r.setPivot(c.pivot);
    r.setAnchoredPosition(c.anchored);
    EXPECT_EQ(r.rect(), c.expectedRect);
    expectNear(vec2(o->transform().localPosition()), c.expectedLocal);
    // Holds for every pivot and anchor choice: the offsets differ by exactly the size delta.
    expectNear(r.offsetMax() - r.offsetMin(), r.sizeDelta());
  }
}

TEST(RectTransform, OffsetsSizesAndMovesThroughTheTransform) {
  test::UiWorld w({400, 200});
  SceneObject* parent = w.element(nullptr, "Parent", {400, 200});
  SceneObject* fill = w.element(parent, "Fill", {0, 0});
  RectTransform& r = *fill->getComponent<RectTransform>();
  r.setAnchors({0, 0}, {1, 1});
  // A progress fill: the right edge pulled in by 30 %, the vertical offsets untouched.
  r.setOffsetMin({0, 4});
  r.setOffsetMax({-0.3f * 400, -4});
  // 400 - 0.3 * 400 = 280 wide, and 200 - 4 - 4 = 192 high.
  EXPECT_NEAR(r.rect().width, 280, 1e-3f);
  EXPECT_NEAR(r.rect().height, 192, 1e-3f);
  // Reading y back changes the right edge alone, so the height below must stay at 192.
  r.setOffsetMax({-0.5f * 400, r.offsetMax().y});
  EXPECT_NEAR(r.rect().width, 200, 1e-3f);
  EXPECT_NEAR(r.rect().height, 192, 1e-3f);

  SceneObject* label = w.element(parent, "Label", {100, 30});
  RectTransform& lr = *label->getComponent<RectTransform>();
  // Axis 0 is the width; the height of 30 is kept.
  lr.setSizeWithCurrentAnchors(0, 175);
  EXPECT_EQ(lr.rect().size(), vec2(175, 30));
  // Moving the object through its Transform shows up as the anchored position.
  label->transform().setLocalPosition({12, 34, 0});
  expectNear(lr.anchoredPosition(), {12, 34});
  lr.setAnchoredPosition({1, 2});
  // The link works in both directions: the anchored position also moves the Transform.
  expectNear(vec2(label->transform().localPosition()), {1, 2});
}

struct ScalingCase {
  glm::ivec2 screen;
  float scale;
};

// The scale is the geometric mean of the width and height ratios to 1080 × 1920. For 1080 × 2400
// that is sqrt(1 * 1.25), about 1.118.
TEST(Canvas, ScalesFromTheReferenceWithHalfMatchAtThreeScreenSizes) {
  const ScalingCase cases[] = {
      {{1080, 1920}, 1.0f},
      {{540, 960}, 0.5f},
      {{1440, 2560}, 4.0f / 3.0f},
      {{1080, 2400}, std::sqrt(1.25f)},  // taller phone: halfway (in log) between 1 and 1.25
      {{750, 1334}, std::sqrt(750.0f / 1080 * 1334.0f / 1920)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    test::UiWorld w(c.screen);
    Canvas* canvas = w.canvas("Canvas");
    // A 200 × 100 button anchored to the top-right corner, 50 units in from both edges.
    SceneObject* button = w.element(&canvas->sceneObject(), "Button", {200, 100});
    RectTransform& r = *button->getComponent<RectTransform>();
    r.setAnchors({1, 1}, {1, 1});
    r.setPivot({1, 1});
    r.setAnchoredPosition({-50, -50});
    w.engine.step();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    vec2 canvasSize = canvas->rectTransform().rect().size();
    // The canvas measures itself in reference units: a 540 × 960 screen at scale 0.5 is still 1080
    // × 1920.
    expectNear(canvasSize, vec2(c.screen) / c.scale, 0.01f);
    // x and y are the lower-left corner and z and w the size, so x + z is the right edge and y + w
    // the top one.
    vec4 screenRect = r.screenRect();
    // The 50-unit margin scales too: at 540 pixels wide the right edge lands on 540 - 25 = 515.
    EXPECT_NEAR(screenRect.x + screenRect.z, c.screen.x - 50 * c.scale, 0.01f);
    EXPECT_NEAR(screenRect.y + screenRect.w, c.screen.y - 50 * c.scale, 0.01f);
    EXPECT_NEAR(screenRect.z, 200 * c.scale, 0.01f);
    // World position is in screen pixels, so setting it places the element on screen.
    button->transform().setPosition({100, 100, 0});
    w.engine.step();
    vec4 moved = r.screenRect();
    EXPECT_NEAR(moved.x + moved.z, 100, 0.01f);  // the pivot (top-right) is at (100, 100)
    EXPECT_NEAR(moved.y + moved.w, 100, 0.01f);
  }
}

TEST(HorizontalLayoutGroup, LinesUpActiveChildrenWithSpacing) {
  test::UiWorld w;
  Canvas* canvas = w.canvas("Canvas");
  SceneObject* row = w.element(&canvas->sceneObject(), "Row", {500, 100});
  auto* group = row->addComponent<HorizontalLayoutGroup>();
  group->spacing = 10;
  group->childAlignment = TextAnchor::MiddleCenter;
  SceneObject* a = w.element(row, "A", {100, 40});
  SceneObject* hidden = w.element(row, "Hidden", {100, 40});
  SceneObject* b = w.element(row, "B", {60, 80});
  // An inactive child must take neither width nor spacing, or the row would come out 110 wider.
  hidden->setActive(false);
  w.engine.step();
  // 100 + 10 + 60 = 170 wide, centred in 500: starts at -85 in the row's space.
  expectNear(a->getComponent<RectTransform>()->anchoredPosition(), {-85 + 50, 0});
  // Positions are those of the centres: B starts 110 after A (width 100 plus spacing 10) and its
  // centre is 30 further, at 55.
  expectNear(b->getComponent<RectTransform>()->anchoredPosition(), {-85 + 110 + 30, 0});
}

TEST(Ui, WorldToCanvasPositionUsesViewportTimesCanvasSize) {
  test::UiWorld w({1080, 1920});
  Canvas* canvas = w.canvas("Canvas");
  SceneObject* camObject = w.engine.createObject("Camera");
  Camera* cam = camObject->addComponent<Camera>();
  w.engine.step();
  // Viewport (0.75, 0.25) is a quarter right of and a quarter below the middle, which on this
  // canvas is (270, -480) from its centre.
  vec3 ahead = cam->viewportToWorldPoint({0.75f, 0.25f, 10});
  expectNear(worldToCanvasPosition(*cam, canvas->rectTransform(), ahead),
             vec2(0.25f * 1080, -0.25f * 1920), 0.05f);
}

}  // namespace
}  // namespace platform
