/*
 * Checks camera conversions between world, viewport and screen, the rays cast through pixels, and
 * the choice of aspect and main camera. The fixture pairs a null render device of 200 by 100
 * pixels with a 90 degree camera, so expected values follow from simple ratios.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// The tolerance applies to each component, not to the distance.
void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct CameraFixture : ::testing::Test {
  Engine engine{{.consoleLog = false}};
  NullRenderDevice device{{200, 100}};
  RenderSystem render{engine, device};
  Camera* camera = nullptr;
  void SetUp() override {
    SceneObject* o = engine.createObject("Camera");
    camera = o->addComponent<Camera>();
    camera->fieldOfView = 90.0f;  // half-height 1 at distance 1; the 2:1 screen gives half-width 2
    camera->nearClipPlane = 0.5f;
  }
};

// Viewport x and y run from 0 to 1 starting at the bottom left; z is the distance along the view
// direction in world units.
struct ConversionCase {
  vec3 cameraEuler;
  vec3 world;
  vec3 viewport;
};

TEST_F(CameraFixture, WorldViewportScreenConversionsRoundTrip) {
  // At depth 10 the view reaches 20 to each side and 10 up or down. For (-10, -5, 10) that gives
  // 0.5 - 10/40 = 0.25 and 0.5 - 5/20 = 0.25.
  const ConversionCase cases[] = {
      {{0, 0, 0}, {0, 0, 10}, {0.5f, 0.5f, 10}},
      {{0, 0, 0}, {20, 0, 10}, {1.0f, 0.5f, 10}},  // right edge
      {{0, 0, 0}, {0, 10, 10}, {0.5f, 1.0f, 10}},  // top edge: y up
      {{0, 0, 0}, {-10, -5, 10}, {0.25f, 0.25f, 10}},
      {{0, 90, 0}, {10, 0, 0}, {0.5f, 0.5f, 10}},     // yaw 90: looks along +x
      {{0, 90, 0}, {10, 0, -10}, {0.75f, 0.5f, 10}},  // ... and its right is -z
      {{-90, 0, 0}, {0, 4, 0}, {0.5f, 0.5f, 4}},      // pitch -90 looks up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(vectorText(c.cameraEuler) + " " + vectorText(c.world));
    camera->transform().setEulerAngles(c.cameraEuler);
    expectNear(camera->worldToViewportPoint(c.world), c.viewport);
    vec3 screen = camera->worldToScreenPoint(c.world);
    // Screen points are viewport points scaled by the 200 by 100 pixels, with the depth unchanged.
    expectNear(screen, {c.viewport.x * 200, c.viewport.y * 100, c.viewport.z});
    expectNear(camera->screenToWorldPoint(screen), c.world);
    expectNear(camera->viewportToWorldPoint(c.viewport), c.world);
  }
}

TEST_F(CameraFixture, RaysStartOnTheNearPlaneThroughScreenPixels) {
  camera->transform().setPosition({1, 2, 3});
  Ray centre = camera->screenPointToRay({100, 50});
  // The near plane is 0.5 ahead of the camera, so z goes from 3 to 3.5.
  expectNear(centre.origin, {1, 2, 3.5f});
  expectNear(centre.direction, {0, 0, 1});
  Ray corner = camera->screenPointToRay({200, 100});  // top-right pixel corner
  // At distance 1 the corner is 2 to the right and 1 up. The camera's position does not enter into
  // the direction.
  expectNear(corner.direction, glm::normalize(vec3(2, 1, 1)));
  Ray bottomLeft = camera->screenPointToRay({0, 0});
  expectNear(bottomLeft.direction, glm::normalize(vec3(-2, -1, 1)));
}

TEST_F(CameraFixture, AspectFollowsTargetTextureAndMainCameraNeedsTheTag) {
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  camera->targetTexture = std::make_shared<RenderTexture>(90, 160);
  EXPECT_FLOAT_EQ(camera->aspect(), 90.0f / 160.0f);
  EXPECT_EQ(camera->pixelWidth(), 90);
  // An aspect set by hand wins even while the target texture is still attached.
  camera->setAspect(1.5f);
  EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);

  // The fixture's camera carries no tag, so it does not count as main.
  EXPECT_EQ(Camera::main(engine), nullptr);
  SceneObject* other = engine.createObject("Main");
  other->setTag("MainCamera");
  Camera* main = other->addComponent<Camera>();
  EXPECT_EQ(Camera::main(engine), main);
  // A tagged camera on an inactive object is passed over.
  other->setActive(false);
  EXPECT_EQ(Camera::main(engine), nullptr);
}

}  // namespace
}  // namespace platform
