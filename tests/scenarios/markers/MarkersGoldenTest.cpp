// Markers over guide points, drawn for real: a level with two position guide points (small
// spheres as their control points) and the gameplay HUD's marker rings cloned onto a screen
// canvas, rendered offscreen. The rings must sit centred on the spheres, in the image and in
// numbers, also after one guide point was dragged with scripted touches.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "game/Level.h"
#include "guides/GuidePointSprite.h"
#include "guides/PositionGuidePoint.h"
#include "input/InputManager.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCompare.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace markers {
namespace {

using namespace platform;
using namespace game;

constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;
// The ring's radius as a fraction of the marker's half size.
constexpr float RING_INNER = 0.74f;
constexpr float RING_OUTER = 0.96f;

std::string goldenPath() {
  return std::string(MARIONETTE_SOURCE_DIR) + "/tests/fixtures/guides/markers.png";
}

// A white ring with soft edges, like the marker art of the HUD.
std::shared_ptr<Sprite> ringSprite() {
  constexpr int SIZE = 64;
  ImageData image(SIZE, SIZE, 4);
  for (int y = 0; y < SIZE; ++y) {
    for (int x = 0; x < SIZE; ++x) {
      const float r = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(SIZE / 2.0f)) / (SIZE / 2.0f);
      const float edge = 1.5f / (SIZE / 2.0f);
      const float a =
          glm::clamp(std::min(r - RING_INNER, RING_OUTER - r) / edge + 0.5f, 0.0f, 1.0f);
      image.setPixel(x, y, {1.0f, 1.0f, 1.0f, a});
    }
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "ring";
  sprite->texture = std::make_shared<Texture>(std::move(image));
  return sprite;
}

std::shared_ptr<Material> unlit(Color c) {
  auto m = std::make_shared<Material>("Unlit/Color");
  m->setColor(c);
  return m;
}

struct MarkerScene {
  explicit MarkerScene(RenderDevice& device)
      : render(engine, device), input(engine, makeScript()), ui(engine, &render) {
    engine.logger().setKeepHistory(true);
    engine.addSystem(&render);
    engine.addSystem(&input);
    engine.addSystem(&ui);

    SceneObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0.0f, 0.0f, -10.0f});
    camera = cam->addComponent<Camera>();
    camera->backgroundColor = {0.16f, 0.2f, 0.3f, 1.0f};

    SceneObject* levelObject = engine.createObject("Level");
    levelObject->setActive(false);
    levelObject->addComponent<Level>();
    engine.createObject("Input", levelObject)->addComponent<InputManager>();
    SceneObject* planeObject = engine.createObject("Touch Plane", levelObject);
    planeObject->addComponent<TouchPlane>();
    const vec3 places[] = {{-1.6f, 1.4f, 0.0f}, {1.3f, -1.8f, 1.5f}};
    const Color colours[] = {{0.95f, 0.45f, 0.2f, 1.0f}, {0.3f, 0.85f, 0.45f, 1.0f}};
    for (int i = 0; i < 2; ++i) {
      SceneObject* g = engine.createObject("Guide " + std::to_string(i), planeObject);
      SceneObject* control = engine.createObject("Control", g);
      control->transform().setPosition(places[i]);
      control->addComponent<MeshFilter>()->sharedMesh = Mesh::sphere(0.3f);
      control->addComponent<MeshRenderer>()->setSharedMaterial(unlit(colours[i]));
      auto* point = g->addComponent<PositionGuidePoint>();
      point->controlPoint.reset(&control->transform());
      point->goalPosition = places[i] + vec3(0.0f, 1.0f, 0.0f);
      guides.push_back(point);
    }
    levelObject->setActive(true);

    // The gameplay HUD: a stretched canvas, a stretched "Hints" holder and an inactive marker
    // template anchored at the centre, cloned once per guide point.
    SceneObject* hud = engine.createObject("UIGameplay");
    stretch(ensureRectTransform(*hud));
    hud->addComponent<Canvas>()->sortingOrder = 5;
    SceneObject* hints = engine.createObject("Hints", hud);
    stretch(ensureRectTransform(*hints));
    SceneObject* tmpl = engine.createObject("Hint", hints);
    tmpl->setActive(false);
    ensureRectTransform(*tmpl).setSizeDelta({150.0f, 150.0f});
    Image* ring = tmpl->addComponent<Image>();
    ring->sprite = ringSprite();
    ring->color = {1.0f, 1.0f, 1.0f, 0.85f};
    ring->raycastTarget = false;
    tmpl->addComponent<GuidePointSprite>();
    for (PositionGuidePoint* g : guides) {
      SceneObject* clone = engine.instantiate(*tmpl, hints);
      auto* marker = clone->getComponent<GuidePointSprite>();
      marker->guidePoint.reset(g);
      marker->followedTransform = g->controlPoint;
      clone->setActive(true);
      markerSprites.push_back(marker);
    }
  }
  ~MarkerScene() {
    engine.removeSystem(&ui);
    engine.removeSystem(&input);
    engine.removeSystem(&render);
  }
  static void stretch(RectTransform& r) {
    r.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    r.setSizeDelta({0.0f, 0.0f});
  }
  std::unique_ptr<ScriptedInputBackend> makeScript() {
    auto s = std::make_unique<ScriptedInputBackend>(glm::ivec2(WIDTH, HEIGHT));
    script = s.get();
    return s;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(1.0f / 60.0f);
  }
  vec2 pixel(vec3 world) const { return vec2(camera->worldToScreenPoint(world)); }

  Engine engine{EngineConfig{.consoleLog = false}};
  RenderSystem render;
  ScriptedInputBackend* script = nullptr;
  InputSystem input;
  UISystem ui;
  TweenManager tweens{engine};
  Camera* camera = nullptr;
  std::vector<PositionGuidePoint*> guides;
  std::vector<GuidePointSprite*> markerSprites;
};

// Each marker's screen rectangle is centred on its guide point's projected pixel.
void expectMarkersOverGuidePoints(MarkerScene& s) {
  for (size_t i = 0; i < s.guides.size(); ++i) {
    SCOPED_TRACE(i);
    const vec2 p = s.pixel(s.guides[i]->controlPoint->position());
    const vec4 rect = s.markerSprites[i]->rectTransform->screenRect();
    EXPECT_GE(p.x, rect.x);
    EXPECT_LE(p.x, rect.x + rect.z);
    EXPECT_GE(p.y, rect.y);
    EXPECT_LE(p.y, rect.y + rect.w);
    EXPECT_NEAR(glm::distance(vec2(rect.x + rect.z / 2.0f, rect.y + rect.w / 2.0f), p), 0.0f, 0.5f);
    EXPECT_NEAR(rect.z, 150.0f * WIDTH / 1080.0f, 0.5f);  // the HUD's size on this screen
  }
}

float brightness(const ImageData& image, vec2 p) {
  const vec4 c = image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  return (c.x + c.y + c.z) / 3.0f;
}

TEST(MarkersGolden, RingsSitOverTheirGuidePoints) {
  MARIONETTE_REQUIRE_GL(window, WIDTH, HEIGHT);
  MarkerScene s(window->device());
  s.step(8);  // guide points settle (two frames and an end of frame); markers show and place
  for (GuidePointSprite* m : s.markerSprites) ASSERT_TRUE(m->image->enabled());
  expectMarkersOverGuidePoints(s);

  const ImageData shot = s.render.readScreen(4);
  // In the picture: the sphere's colour in the ring's hole, the white ring around it.
  const float ringRadius = 0.5f * (RING_INNER + RING_OUTER) * 0.5f * 150.0f * WIDTH / 1080.0f;
  for (size_t i = 0; i < s.guides.size(); ++i) {
    SCOPED_TRACE(i);
    const vec2 p = s.pixel(s.guides[i]->controlPoint->position());
    const vec4 centre = shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(glm::distance(vec3(centre), vec3(s.camera->backgroundColor)), 0.3f);
    for (vec2 offset : {vec2(ringRadius, 0.0f), vec2(-ringRadius, 0.0f), vec2(0.0f, ringRadius),
                        vec2(0.0f, -ringRadius)}) {
      EXPECT_GT(brightness(shot, p + offset), 0.75f) << offset.x << "," << offset.y;
    }
  }
  const auto golden = compareWithGolden(shot, goldenPath(), platform::test::outputDir(), "markers");
  EXPECT_TRUE(golden.matches) << golden.message;

  // Drag the first guide point through the real input path; its ring follows it.
  const vec3 from = s.guides[0]->controlPoint->position();
  s.script->press(s.pixel(from));
  s.step();
  for (int i = 1; i <= 10; ++i) {
    s.script->move(
        s.pixel(from + vec3(0.08f * static_cast<float>(i), -0.05f * static_cast<float>(i), 0.0f)));
    s.step();
  }
  s.script->release(s.pixel(s.guides[0]->controlPoint->position()));
  s.step(2);
  EXPECT_GT(glm::distance(s.guides[0]->controlPoint->position(), from), 0.5f);
  expectMarkersOverGuidePoints(s);
  EXPECT_FALSE(s.engine.logger().contains("rror"));
}

}  // namespace
}  // namespace markers
