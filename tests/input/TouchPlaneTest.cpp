/*
 * Checks how a touch plane turns pointer input into world positions and movement deltas. Most
 * tests name a world point, which the fixture converts to a pixel and hands to the scripted
 * device; the next engine step carries it through the input manager to the plane, and the recorder
 * keeps what the plane announces. A gesture therefore needs a step after it before anything can be
 * checked. Projection, forced moves and normals are tested by calling the plane directly.
 */
#include <cmath>

#include "TouchSceneFixture.h"
#include "camera/CameraMultiTarget.h"

namespace touchtest {
namespace {

// The recorder is attached before the first frame, so it misses nothing the plane announces.
class TouchPlaneTest : public TouchSceneFixture {
 protected:
  PlaneRecorder rec;
  void SetUp() override {
    rec.attach(*plane);
    step();  // the plane's first frame registers it with the level's input manager
  }
};

TEST_F(TouchPlaneTest, FindsItsLevelAndInputManagerOnItsFirstFrame) {
  EXPECT_TRUE(plane->started);
  EXPECT_EQ(plane->level.get(), level);
  EXPECT_EQ(plane->inputManager.get(), inputManager);
}

TEST_F(TouchPlaneTest, ProjectsScreenPointsOntoThePlane) {
  // A round trip: the world point is turned into its pixel and projected back. The tolerance
  // covers the rounding of both conversions.
  const vec3 p = plane->getTouchPositionOnPlane(pixel({1.5f, -2.0f, 0.0f}));
  EXPECT_NEAR(glm::distance(p, vec3(1.5f, -2.0f, 0.0f)), 0.0f, 1e-3f);
  EXPECT_EQ(plane->lastRawTouchPosition, p);

  // A plane behind the camera is missed: the origin, and the raw position stays.
  planeObject->transform().setPosition({0.0f, 0.0f, -20.0f});
  // The camera stands at z = -10 and looks along +z, so a plane at z = -20 lies behind it. Callers
  // get the origin on a miss, which cannot be told from a real hit there by the return value
  // alone.
  EXPECT_EQ(plane->getTouchPositionOnPlane({540, 960}), vec3(0.0f));
  EXPECT_EQ(plane->lastRawTouchPosition, p);
  // So is a plane parallel to the ray.
  planeObject->transform().setPosition(vec3(0.0f));
  planeObject->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
  // The middle pixel's ray runs along y = 0. Lowering the turned plane by one unit keeps the ray
  // parallel to it without lying in it.
  planeObject->transform().setPosition({0.0f, -1.0f, 0.0f});
  EXPECT_EQ(plane->getTouchPositionOnPlane({540, 960}), vec3(0.0f));
}

// One row of settings, one finger movement along x, and the announcements it must cause.
struct MovementCase {
  const char* name;
  float movementScale;
  // Zero turns the limit off and the whole step is announced at once; a negative value lets the
  // follower make no progress.
  float maxPerSecond;
  float step;         // world units moved by the finger in one event
  int announcements;  // expected movement announcements
  float deltaLength;  // of each announcement
};

// Movement scale, the clamp of one unit and the speed limit, through the real input path.
TEST_F(TouchPlaneTest, MovementScaleClampAndSpeedLimit) {
  // Scaling comes before the clamp: 0.8 * 2 = 1.6 is cut to 1, while 1.5 * 0.5 = 0.75 passes
  // although the raw step exceeds 1. With a limit of 2 per second and frames of 0.02 s the
  // follower advances 0.04 a frame, so one unit takes 25 announcements. Scale 3 makes each delta
  // 0.12 but keeps the count at 25, because the limit acts on the unscaled distance.
  const std::vector<MovementCase> cases{
      {"immediate, scale 2, 0.3 step", 2.0f, 0.0f, 0.3f, 1, 0.6f},
      {"immediate, scale 2, 0.8 step clamps to 1", 2.0f, 0.0f, 0.8f, 1, 1.0f},
      {"immediate, scale 1, 1.5 step clamps to 1", 1.0f, 0.0f, 1.5f, 1, 1.0f},
      {"immediate, scale 0.5, 1.5 step", 0.5f, 0.0f, 1.5f, 1, 0.75f},
      {"speed limit 2/s at 50 fps, 1 unit jump", 1.0f, 2.0f, 1.0f, 25, 0.04f},
      {"speed limit applies before the scale", 3.0f, 2.0f, 1.0f, 25, 0.12f},
      {"negative speed announces nothing", 1.0f, -1.0f, 1.0f, 0, 0.0f},
  };
  for (const MovementCase& c : cases) {
    SCOPED_TRACE(c.name);
    plane->movementScale = c.movementScale;
    plane->maxMovementDistancePerSecond = c.maxPerSecond;
    rec.toggles.clear();
    rec.moves.clear();
    press({0.0f, 0.0f, 0.0f});
    // The press needs its own frame, so that the origin is the point from which the following move
    // is measured.
    step(1, 0.02f);
    moveTo({c.step, 0.0f, 0.0f});
    // The slowest positive row needs 25 frames; the rest of the 40 show that the follower falls
    // silent once it has arrived.
    step(40, 0.02f);
    release({c.step, 0.0f, 0.0f});
    step(2, 0.02f);
    ASSERT_EQ(rec.toggles.size(), 2u);
    EXPECT_TRUE(rec.toggles[0].second);
    EXPECT_FALSE(rec.toggles[1].second);
    ASSERT_EQ(static_cast<int>(rec.moves.size()), c.announcements);
    for (const auto& m : rec.moves) EXPECT_NEAR(glm::length(m.delta), c.deltaLength, 2e-3f);
    if (c.maxPerSecond > 0.0f) {
      // The follower's position is announced, and it ends where the finger stopped.
      EXPECT_NEAR(rec.moves.back().position.x, c.step, 2e-3f);
    } else if (c.announcements > 0) {
      // Scale and clamp change only the delta, not the position: a 0.3 step at scale 2 announces a
      // delta of 0.6 and a position of 0.3.
      EXPECT_NEAR(rec.moves.back().position.x, c.step, 2e-3f);
    }
    // Touch up carries the last touch position, not a new projection.
    EXPECT_EQ(rec.toggles[1].first, plane->lastTouchPosition);
  }
}

TEST_F(TouchPlaneTest, SpeedLimitedFollowerStopsWhenTheTouchEnds) {
  plane->maxMovementDistancePerSecond = 1.0f;
  press({0.0f, 0.0f, 0.0f});
  step(1, 0.02f);
  moveTo({1.0f, 0.0f, 0.0f});
  step(1, 0.02f);
  release({1.0f, 0.0f, 0.0f});
  // At 1 unit per second each frame adds 0.02. A follower that went on after the release would
  // cover about 0.2 by now, so the bound of 0.1 tells stopping from carrying on.
  step(10, 0.02f);
  EXPECT_LE(rec.moves.size(), 2u);
  EXPECT_LT(plane->lastSmoothedTouchPosition.x, 0.1f);
}

TEST_F(TouchPlaneTest, IgnoredTouchesFreezeThePositionButPassToggles) {
  press({0.0f, 0.0f, 0.0f});
  step();
  moveTo({0.2f, 0.0f, 0.0f});
  step();
  plane->setIgnoreTouches(true);
  // Copied before the finger moves on, to compare with the position sent with the touch up.
  const vec3 frozen = plane->lastTouchPosition;
  moveTo({0.6f, 0.0f, 0.0f});
  step();
  release({0.6f, 0.0f, 0.0f});
  step();
  // The one movement dates from before touches were ignored.
  EXPECT_EQ(rec.moves.size(), 1u);
  ASSERT_EQ(rec.toggles.size(), 2u);
  EXPECT_EQ(rec.toggles[1].first, frozen);
}

TEST_F(TouchPlaneTest, IgnoredAxisTakesThePlaneCoordinate) {
  // Tilted so touches land at varying depths.
  planeObject->transform().setEulerAngles({-40.0f, 0.0f, 0.0f});
  planeObject->transform().setPosition({0.0f, 0.0f, 0.5f});
  plane->ignoreAxisZ = true;
  press({0.0f, 0.0f, 0.5f});
  step();
  backend->move(pixel({0.0f, 0.4f, 0.9f}));
  step();
  ASSERT_EQ(rec.moves.size(), 1u);
  // The announced z is the plane object's own 0.5, and the delta has no z part. The raw position
  // keeps the true depth of the hit, which the last check uses to prove that the tilt did matter.
  EXPECT_FLOAT_EQ(rec.moves[0].position.z, 0.5f);
  EXPECT_FLOAT_EQ(rec.moves[0].delta.z, 0.0f);
  EXPECT_GT(std::abs(plane->lastRawTouchPosition.z - 0.5f), 0.1f);
}

TEST_F(TouchPlaneTest, CancelledTouchMeasuresTheNextTouchFromThePreviousPosition) {
  press({0.0f, 0.0f, 0.0f});
  step();
  moveTo({0.3f, 0.0f, 0.0f});
  step();
  backend->cancel();
  step();
  // The pointer is still down: the next press announces no touch down and does not re-seed.
  press({-0.5f, 0.0f, 0.0f});
  step();
  moveTo({-0.4f, 0.0f, 0.0f});
  step();
  ASSERT_EQ(rec.toggles.size(), 1u);
  ASSERT_EQ(rec.moves.size(), 2u);
  // The reference is still 0.3 from before the cancel, so moving to -0.4 gives -0.4 - 0.3 = -0.7,
  // not the 0.1 between the press and the move.
  EXPECT_NEAR(rec.moves[1].delta.x, -0.7f, 2e-3f);
  release({-0.4f, 0.0f, 0.0f});
  step();
  EXPECT_EQ(rec.toggles.size(), 2u);
}

TEST_F(TouchPlaneTest, DisablingUnregistersAndEnablingRegistersAgain) {
  plane->setEnabled(false);
  press({0.0f, 0.0f, 0.0f});
  step();
  EXPECT_TRUE(rec.toggles.empty());
  // The pointer must be up again before the plane is enabled, otherwise the next press would not
  // be announced as a touch down.
  release({0.0f, 0.0f, 0.0f});
  step();
  plane->setEnabled(true);
  press({0.0f, 0.0f, 0.0f});
  step();
  EXPECT_EQ(rec.toggles.size(), 1u);
}

TEST_F(TouchPlaneTest, EnablingBeforeTheFirstFrameRegistersOnce) {
  SceneObject* o = engine.createObject("Second Plane", levelObject);
  // Inactive while the component is added, so that activation and the first frame both come after
  // the recorder is attached. Each of them is a chance to register; registering twice would record
  // two toggles for one press.
  o->setActive(false);
  auto* second = o->addComponent<TouchPlane>();
  PlaneRecorder r2;
  r2.attach(*second);
  o->setActive(true);
  step();
  press({0.0f, 0.0f, 0.0f});
  step();
  EXPECT_EQ(r2.toggles.size(), 1u);
}

TEST_F(TouchPlaneTest, ForceMoveTakesTheMovementPath) {
  plane->movementScale = 2.0f;
  // No frame is stepped: the movement is announced within the call. The delta is scaled, 0.25 * 2
  // = 0.5, while the stored position stays 0.25.
  plane->forceMove({0.25f, 0.0f, 0.0f});
  ASSERT_EQ(rec.moves.size(), 1u);
  EXPECT_NEAR(rec.moves[0].delta.x, 0.5f, 1e-6f);
  EXPECT_EQ(plane->lastTouchPosition, vec3(0.25f, 0.0f, 0.0f));
}

TEST_F(TouchPlaneTest, NormalsFollowTheFramingCameraTargetRotation) {
  auto* framing = camera->sceneObject().addComponent<CameraMultiTarget>();
  SceneObject* t = engine.createObject("Target");
  framing->_targets.emplace_back(t);
  framing->Yaw = 90.0f;
  plane->cameraMultiTarget.reset(framing);
  plane->updateNormals();
  // A quarter turn about y takes +z to +x and +x to -z and leaves y alone, which gives the three
  // expected directions.
  EXPECT_NEAR(glm::distance(plane->movementForwardNormal, vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(plane->touchPlaneRight, vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(plane->touchPlaneUp, vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace touchtest
