/*
 * Exercises wearable and decorative props on a bare engine: camera blur, a popping pimple,
 * drifting trails, a veil that drives camera framing and a swinging hoop, plus the torus mesh
 * builder. Most tests build a small scene, step it at a fixed rate and compare the result with
 * values worked out from the configured ranges. Components are added to active objects here, so
 * some effects are expected before the first step.
 */
#include <gtest/gtest.h>

#include "camera/CameraMultiTarget.h"
#include "components/props/Props.h"
#include "input/TouchPlane.h"
#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;

class PropsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.logger().setKeepHistory(true); }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest step count, so a quotient that lands just below 15 for 0.3
    // s still gives 15 steps.
    for (int i = 0; i < static_cast<int>(s / FRAME + 0.5f); ++i) engine.step(FRAME);
  }
  Camera* mainCamera() {
    SceneObject* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    return o->addComponent<Camera>();
  }
  Engine engine{EngineConfig{.consoleLog = false}};
  TweenManager tweens{engine};
};

TEST_F(PropsTest, BlurGlassesAddAClampedBlurToTheCameraWhileWorn) {
  Camera* camera = mainCamera();
  SceneObject* glasses = engine.createObject("Glasses");
  auto* blur = glasses->addComponent<BlurGlasses>();
  auto* effect = camera->sceneObject().getComponent<CameraBlurEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->blurAmount, 1.0f);
  // The ratio is clamped to 0..1 and scaled by 0.7: 2 counts as 1 and gives 0.7, -1 counts as 0,
  // and 0.5 gives 0.35. Until a ratio is set, the effect holds 1.
  const struct { float ratio, amount; } cases[] = {{2.0f, 0.7f}, {-1.0f, 0.0f}, {0.5f, 0.35f}};
  for (const auto& c : cases) {
    blur->setBlurRatio(c.ratio);
    EXPECT_FLOAT_EQ(effect->blurAmount, c.amount) << c.ratio;
  }
  blur->setEnabled(false);
  engine.step(FRAME);
  EXPECT_EQ(camera->sceneObject().getComponent<CameraBlurEffect>(), nullptr);
  EXPECT_FALSE(engine.logger().contains(BlurGlasses::NO_CAMERA_ERROR));
  blur->setBlurRatio(1.0f);  // nothing to blur: no effect, no fault
}

TEST_F(PropsTest, BlurGlassesFindTheCameraALevelCarriesBelowItsRoot) {
  // The camera has no tag and sits two levels below the root, so it must be found by searching
  // down the hierarchy.
  SceneObject* level = engine.createObject("Level");
  SceneObject* rig = engine.createObject("Camera Rig", level);
  auto* camera = engine.createObject("Camera", rig)->addComponent<Camera>();
  engine.createObject("Glasses", level)->addComponent<BlurGlasses>();
  EXPECT_NE(camera->sceneObject().getComponent<CameraBlurEffect>(), nullptr);
  EXPECT_FALSE(engine.logger().contains(BlurGlasses::NO_CAMERA_ERROR));
  // Leaving takes the camera and the glasses in one teardown: the effect must not outlive it.
  engine.destroy(level);
  engine.step(FRAME);
  engine.step(FRAME);
  EXPECT_TRUE(engine.rootObjects().empty());
}

TEST_F(PropsTest, BlurGlassesWithoutACameraSaySo) {
  engine.createObject("Glasses")->addComponent<BlurGlasses>();
  // No step comes first: the error must already be logged when addComponent returns.
  EXPECT_TRUE(engine.logger().contains(BlurGlasses::NO_CAMERA_ERROR));
}

TEST_F(PropsTest, APimplePopsOnceForATouchBesideItAcrossTheFace) {
  SceneObject* planeObject = engine.createObject("Touch Plane");
  auto* plane = planeObject->addComponent<TouchPlane>();
  SceneObject* pimpleObject = engine.createObject("Pimple", planeObject);
  pimpleObject->transform().setPosition(vec3(0.2f, 1.5f, 0.0f));
  pimpleObject->transform().setLocalScale(vec3(0.1f));
  auto* renderer = pimpleObject->addComponent<MeshRenderer>();
  renderer->setSharedMaterials({std::make_shared<Material>()});
  auto* pimple = pimpleObject->addComponent<Pimple>();
  pimple->color = Color(1.0f, 0.2f, 0.2f, 1.0f);
  SceneObject* burst = engine.createObject("Burst", pimpleObject);
  // Kept off so that its active state at the end can only come from the pop.
  burst->setActive(false);
  pimple->explosionEffect.reset(burst);
  engine.step(FRAME);

  // The pimple is at (0.2, 1.5) across the face. This press is 0.22 above it and misses; the next
  // event is only 0.05 away but carries false, so it does not count as a press.
  plane->toggleListeners().announce(vec3(0.2f, 1.72f, 0.0f), true);   // too far up
  plane->toggleListeners().announce(vec3(0.25f, 1.5f, 0.0f), false);  // a finger lifting
  engine.step(FRAME);
  EXPECT_FALSE(pimple->activated);
  // 0.05 to the side, and far off in depth: depth does not count.
  plane->toggleListeners().announce(vec3(0.25f, 1.5f, -3.0f), true);
  EXPECT_TRUE(pimple->activated);
  // Moved out to the pimple's parent, because a child of the pimple would vanish with it when the
  // pimple is switched off.
  EXPECT_EQ(burst->parent(), planeObject);
  plane->toggleListeners().announce(vec3(0.2f, 1.5f, 0.0f), true);  // popping already
  // The swelling is still running at 0.4 s, stretched along z to more than 1.5 times its x scale.
  // By 0.6 s it is over: the pimple is off and the burst is on.
  seconds(0.4f);
  EXPECT_TRUE(pimpleObject->activeSelf());
  const vec3 swelling = pimpleObject->transform().localScale();
  EXPECT_GT(swelling.z / swelling.x, 1.5f);
  seconds(0.2f);
  EXPECT_FALSE(pimpleObject->activeSelf());
  EXPECT_TRUE(burst->activeSelf());
}

TEST_F(PropsTest, TrailPointsDriftAndExpire) {
  SceneObject* o = engine.createObject("Veil");
  o->addComponent<LineRenderer>();
  auto* trail = o->addComponent<TrailRendererWithVelocity>();
  trail->lifetime = 1.0f;
  trail->velocity = vec3(0.0f, 0.0f, -1.0f);
  engine.step(FRAME);
  // Standing still: one laid point that drifts back by the velocity, so new points follow.
  ASSERT_GE(trail->points.size(), 2u);
  seconds(0.5f);
  EXPECT_GT(trail->points.size(), 2u);
  // The newest point comes first and sits at the object; the oldest is last.
  EXPECT_EQ(trail->points[0], vec3(0.0f));
  // Points drift against the velocity, so -1 along z carries the oldest to about +0.5 in half a
  // second.
  EXPECT_NEAR(trail->points.back().z, 0.5f, 0.05f);
  EXPECT_EQ(o->getComponent<LineRenderer>()->positions, trail->points);
  trail->velocity = vec3(0.0f);
  // Longer than the lifetime of 1 s, so points laid before the velocity was cleared are gone by
  // the end.
  seconds(1.2f);
  // Every drifting point has died; the ones laid while still stay near the object.
  for (const vec3& p : trail->points) EXPECT_LT(p.z, 0.3f);
  EXPECT_LE(trail->points.size(), 2u);
}

TEST_F(PropsTest, TheVeilGrowsTheFramingAndWavesEveryTwoSeconds) {
  Camera* camera = mainCamera();
  auto* framing = camera->sceneObject().addComponent<CameraMultiTarget>();
  SceneObject* o = engine.createObject("Veil");
  o->addComponent<LineRenderer>();
  auto* trail = o->addComponent<TrailRendererWithVelocity>();
  auto* veil = o->addComponent<WeddingVeil>();
  // One increment out of two puts progress at one half, which the expected values below start
  // from.
  veil->maxCount = 2;
  veil->paddingStart = 0.0f;
  veil->paddingEnd = 1.0f;
  veil->pitchStart = 0.0f;
  veil->pitchEnd = 20.0f;
  // With no vertical speed at either end, the wave alone sets the trail's vertical velocity.
  veil->trailSpeedStartY = 0.0f;
  veil->trailSpeedEndY = 0.0f;
  veil->oscilationStart = 0.0f;
  veil->oscilationEnd = 2.0f;
  engine.step(FRAME);
  veil->increment();
  // Checked part way: the padding has left 0 but has not passed its goal of about 0.29. A further
  // 0.3 s lets it settle.
  seconds(0.3f);
  EXPECT_GT(framing->PaddingDown, 0.0f);
  EXPECT_LT(framing->PaddingDown, 0.5f);
  seconds(0.3f);
  EXPECT_EQ(veil->count, 1);
  // Half way on the out-sine curve gives 20 * sin(45°), about 14.14, while the in-sine padding
  // gives 1 - cos(45°), about 0.293.
  EXPECT_NEAR(framing->Pitch, 20.0f * std::sin(0.5f * PI * 0.5f), 1e-3f);  // out-sine at half way
  EXPECT_NEAR(framing->PaddingDown, 1.0f - std::cos(0.5f * PI * 0.5f), 1e-3f);  // in-sine
  // The wave: lowest after one second of each two.
  float lowest = 0.0f, atTwo = 0.0f;
  // A hundred steps of 0.02 s cover one full two-second period, so the lowest point falls inside
  // the loop whatever the phase at its start.
  for (int i = 0; i < 100; ++i) {
    engine.step(FRAME);
    lowest = std::min(lowest, trail->velocity.y);
    if (i == 99) atTwo = trail->velocity.y;
  }
  EXPECT_NEAR(lowest, -1.0f, 0.05f);  // oscilation 1 at step 1 of 2
  EXPECT_GT(atTwo, lowest + 0.5f);
}

TEST_F(PropsTest, TheHoopSwingsOnlyAsTheHipsMoveAndSitsAgainstThem) {
  SceneObject* pivot = engine.createObject("Pivot");
  SceneObject* hips = engine.createObject("Hips");
  hips->transform().setPosition(vec3(0.0f, 1.0f, 0.0f));
  SceneObject* hoop = engine.createObject("Hoop");
  hoop->transform().setLocalPosition(vec3(0.0f, 1.0f, 0.0f));
  auto* h = hoop->addComponent<HoolaHoop>();
  h->pivot.reset(&pivot->transform());
  h->movedObject.reset(&hips->transform());
  engine.step(FRAME);
  const quat still = hoop->transform().localRotation();
  // For unit quaternions a dot product of 1 means the same rotation, here none at all. Below,
  // abs() is needed since q and -q turn alike, and 0.99999 corresponds to a turn of roughly half a
  // degree.
  EXPECT_NEAR(glm::dot(still, quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
  // The hoop shifts by a tenth of the hips' offset from the pivot, the opposite way: 1 - 0.1 * 1 =
  // 0.9 here, and -0.1 * 0.3 = -0.03 along x after the hips move.
  EXPECT_NEAR(hoop->transform().localPosition().y, 0.9f, 1e-5f);
  hips->transform().setPosition(vec3(0.3f, 1.0f, 0.0f));
  engine.step(FRAME);
  EXPECT_LT(std::abs(glm::dot(hoop->transform().localRotation(), still)), 0.99999f);
  EXPECT_NEAR(hoop->transform().localPosition().x, -0.03f, 1e-5f);
}

TEST(TorusMesh, IsAClosedRingOfTheAskedSize) {
  auto mesh = makeTorusMesh(0.5f, 0.05f, 16, 8);
  // The seam vertices are doubled in both directions, giving 17 * 9 = 153 positions. The 16 * 8
  // quads take two triangles, or six indices, each.
  EXPECT_EQ(mesh->positions.size(), 17u * 9u);
  EXPECT_EQ(mesh->indices.size(), 16u * 8u * 6u);
  // The ring lies flat in the xz plane: its outer radius is 0.5 + 0.05, and its half height is the
  // tube radius alone.
  EXPECT_NEAR(mesh->boundsMax().x, 0.55f, 1e-4f);
  EXPECT_NEAR(mesh->boundsMax().y, 0.05f, 1e-4f);
  EXPECT_NEAR(mesh->boundsMin().z, -0.55f, 1e-3f);
}

}  // namespace
