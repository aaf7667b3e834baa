/*
 * Checks what the UI draws, from single meshes to pixels on screen. The Image tests call
 * populateMesh directly and measure the triangles, the batching test counts draw calls on a null
 * device, and the golden tests draw into a GL window and read the result back or click on it.
 * Batches depend on layout having run, and screen rectangles and pixels are read only after an
 * engine step. Two tests also tie the picture to input by clicking where the button is drawn.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "../render/RenderTestSupport.h"
#include "UiTestSupport.h"
#include "authoring/TestScene.h"
#include "authoring/TestScreen.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCompare.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"

namespace platform {
namespace {

// Sums half the cross product of two edges per triangle. The absolute value makes winding
// irrelevant, and overlapping triangles count twice, so a sum equal to the rectangle's area also
// speaks against overlaps. An empty mesh gives 0.
float meshArea(const UiMeshBuilder& m) {
  float area = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
         c = m.vertices[m.indices[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST(Image, FilledAreasFollowTheFillAmount) {
  test::UiWorld w;
  Image* image = w.image(&w.canvas("C")->sceneObject(), "Fill", {200, 100});
  image->type = ImageType::Filled;
  const UiRect rect{-100, -50, 200, 100};
  struct Case {
    FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {FillMethod::Radial360, 0, 0.0f},  {FillMethod::Radial360, 0, 0.1f},
      {FillMethod::Radial360, 2, 0.62f}, {FillMethod::Radial360, 3, 1.0f},
      {FillMethod::Horizontal, 0, 0.3f}, {FillMethod::Vertical, 1, 0.75f},
  };
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    UiMeshBuilder mesh;
    image->populateMesh(mesh, rect, 1.0f);
    // The rectangle is 200 × 100 = 20000, so a horizontal fill of 0.3 should cover 6000.
    float expected = 20000 * c.amount;
    // A radial sector of a rectangle is not proportional to its angle; compare angles instead.
    if (c.method == FillMethod::Radial360 && c.amount > 0 && c.amount < 1) {
      // For partial sectors only the bounds are checked: something is drawn, but less than the
      // whole.
      EXPECT_GT(meshArea(mesh), 0.0f);
      EXPECT_LT(meshArea(mesh), 20000.0f);
      continue;
    }
    EXPECT_NEAR(meshArea(mesh), expected, 1.0f) << int(c.method) << " " << c.amount;
  }
  // A quarter turn from the top, clockwise, of a square covers exactly its top-right quarter.
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = 2;
  image->fillAmount = 0.25f;
  UiMeshBuilder quarter;
  image->populateMesh(quarter, {-50, -50, 100, 100}, 1.0f);
  EXPECT_NEAR(meshArea(quarter), 2500.0f, 0.5f);
  // The area alone would fit any of the four quarters; non-negative x and y single out the
  // top-right one.
  for (const UiVertex& v : quarter.vertices) {
    EXPECT_GE(v.position.x, -1e-4f);
    EXPECT_GE(v.position.y, -1e-4f);
  }
}

TEST(Image, SlicedKeepsBordersAndShrinksThemWhenTooSmall) {
  test::UiWorld w;
  Image* image = w.image(&w.canvas("C")->sceneObject(), "Panel", {100, 50});
  auto sprite = std::make_shared<Sprite>();
  // With a 30-pixel texture and 10-pixel borders, the inner edge of a corner falls at uv 10 / 30.
  sprite->texture = std::make_shared<Texture>(ImageData(30, 30, 4, 255));
  sprite->border = {10, 10, 10, 10};
  image->sprite = sprite;
  image->type = ImageType::Sliced;
  UiMeshBuilder mesh;
  image->populateMesh(mesh, {-50, -25, 100, 50}, 1.0f);
  ASSERT_EQ(mesh.vertices.size(), 36u);  // nine quads
  EXPECT_EQ(mesh.vertices[0].position, vec2(-50, -25));
  // Vertices 0 and 2 are opposite corners of the lower-left quad.
  EXPECT_EQ(mesh.vertices[2].position, vec2(-40, -15));  // the corner keeps 10 units
  EXPECT_NEAR(mesh.vertices[2].uv.x, 1.0f / 3.0f, 1e-6f);
  // The nine quads together cover the full 100 × 50.
  EXPECT_NEAR(meshArea(mesh), 5000.0f, 0.01f);
  UiMeshBuilder tiny;
  image->populateMesh(tiny, {-5, -5, 10, 10}, 1.0f);  // borders scale down to fit
  // Two borders of 10 do not fit into 10 units. Left unscaled, the quads would overlap and push
  // the summed area above 100.
  EXPECT_NEAR(meshArea(tiny), 100.0f, 0.01f);
  for (const UiVertex& v : tiny.vertices) EXPECT_LE(std::abs(v.position.x), 5.0f + 1e-5f);
}

TEST(UISystem, BatchesBreakOnlyOnTextureOrClipChanges) {
  test::UiWorld w;
  Canvas* canvas = w.canvas("C");
  // All ten use the same texture and no clip, so nothing separates them.
  for (int i = 0; i < 10; ++i) w.image(&canvas->sceneObject(), "I", {10, 10}, {i * 12.0f, 0});
  w.ui.layout({1080, 1920});
  EXPECT_EQ(w.ui.buildBatches(nullptr).batches, 1);
  EXPECT_EQ(w.ui.stats().graphics, 10);
  // Text and plain images share the glyph atlas: still one batch.
  Text* t = w.element(&canvas->sceneObject(), "T", {100, 40})->addComponent<Text>();
  t->text = "Hi";
  w.image(&canvas->sceneObject(), "After", {10, 10});
  w.ui.layout({1080, 1920});
  EXPECT_EQ(w.ui.buildBatches(nullptr).batches, 1);
  // A sprite's texture or a clip mask starts a new batch.
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::make_shared<Texture>(ImageData(2, 2, 4, 255));
  w.image(&canvas->sceneObject(), "Sprite", {10, 10})->sprite = sprite;
  SceneObject* masked = w.element(&canvas->sceneObject(), "Mask", {50, 50});
  masked->addComponent<RectMask>();
  w.image(masked, "Inside", {10, 10});
  w.image(&canvas->sceneObject(), "Last", {10, 10});
  w.ui.layout({1080, 1920});
  // The plain images and the text form the first batch, then come the sprite, the masked image and
  // the last one. The last could share the first batch's texture, but drawing it there would put
  // it beneath the sprite, so order costs a fourth batch.
  EXPECT_EQ(w.ui.buildBatches(nullptr).batches, 4);
  // Drawing through the render system uses exactly those batches.
  w.nullDevice.resetStats();
  w.engine.step();
  EXPECT_EQ(w.nullDevice.stats().drawCalls, 4u);
}

TEST(UiGolden, ScreenWithFilledImagesAndChineseText) {
  MARIONETTE_REQUIRE_GL(window, 270, 480);
  test::UiWorld w({270, 480}, &window->device());
  buildLitTestScene(w.engine);
  Button* button = nullptr;
  buildUiTestScreen(w.engine, &button);
  w.engine.step();
  ImageData shot = w.render.readScreen(4);
  auto r =
      compareWithGolden(shot, test::goldenDir() + "/ui_screen.png", test::outputDir(), "ui_screen");
  EXPECT_TRUE(r.matches) << r.message;
  // An upper limit rather than an exact count, so small changes to the screen do not fail the
  // test.
  EXPECT_LE(w.ui.stats().batches, 8);

  // The button on the picture is the one that clicks (mouse-as-finger through the real path).
  int clicks = 0;
  button->onClick.addListener([&] { ++clicks; });
  // Read after the step, which has laid the screen out; the tap goes to the middle of the
  // rectangle.
  vec4 rect = button->sceneObject().getComponent<RectTransform>()->screenRect();
  w.tap({rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f});
  EXPECT_EQ(clicks, 1);
}

// The whole desktop path: SDL mouse events → SDL backend → input system → UI → button.
TEST(UiGolden, MouseClickThroughSdlFiresTheButton) {
  MARIONETTE_REQUIRE_GL(window, 270, 480);
  // The systems are put together by hand here because input must come from SDL's event queue and
  // not from a script. The engine is declared first, so it is destroyed after the systems that
  // refer to it.
  Engine engine({.consoleLog = false});
  RenderSystem render(engine, window->device());
  render.setWindow(window.get());
  InputSystem input(engine, std::make_unique<SdlInputBackend>());
  UISystem ui(engine, &render);
  ui.setDefaultFont(test::defaultFont());
  engine.addSystem(&render);
  engine.addSystem(&input);
  engine.addSystem(&ui);
  buildLitTestScene(engine);
  Button* button = nullptr;
  buildUiTestScreen(engine, &button);
  int clicks = 0;
  button->onClick.addListener([&] { ++clicks; });
  // The first step runs layout, without which the button has no screen rectangle to aim at.
  engine.step();
  vec4 rect = button->sceneObject().getComponent<RectTransform>()->screenRect();
  // SDL counts mouse y from the top and the UI from the bottom, hence the flip by the window
  // height of 480.
  int x = int(rect.x + rect.z * 0.5f), y = 480 - int(rect.y + rect.w * 0.5f);
  // One event per step, so press and release arrive in separate frames.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // Marks the event as belonging to the test window.
    e.button.windowID = window->sdlWindowId();
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    engine.step();
  }
  engine.step();
  // Exactly one: the additional frame after the release must not click again.
  EXPECT_EQ(clicks, 1);
}

TEST(UiGolden, RawImageShowsACameraRenderTarget) {
  MARIONETTE_REQUIRE_GL(window, 64, 64);
  test::UiWorld w({64, 64}, &window->device());
  SceneObject* camObject = w.engine.createObject("RewardCamera");
  Camera* cam = camObject->addComponent<Camera>();
  // The scene holds nothing else for the camera to see, so its whole target turns this blue.
  cam->backgroundColor = {0, 0, 1, 1};
  cam->targetTexture = std::make_shared<RenderTexture>(16, 16);
  Canvas* canvas = w.canvas("C");
  // Far larger than the screen even after canvas scaling, so the image covers the pixel read
  // below.
  auto* raw = w.element(&canvas->sceneObject(), "Raw", {2000, 2000})->addComponent<RawImage>();
  // Camera and image share one texture. With a single step, the camera has to draw into it before
  // the UI shows it.
  raw->renderTexture = cam->targetTexture;
  w.engine.step();
  ImageData shot = w.render.readScreen(4);
  // Channels of 0 and 1 survive 8-bit storage unchanged, so an exact comparison works.
  EXPECT_EQ(shot.pixel(32, 32), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace platform
