/*
 * Checks the framing solver, which places a camera so that its targets and their paddings fit the
 * view, and the smoothing that glides the camera there. The fixture puts a framing component on a
 * portrait camera, and tests add targets to its list directly. Some ask for the solved pose
 * without moving anything; others step the engine and compare the camera's transform with values
 * worked out from the damping formula. The last few test the damping functions and small value
 * types without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraMultiTarget.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/render/Camera.h"

using namespace platform;
using game::CameraMultiTarget;
using game::PositionAndRotation;

namespace {

class CameraMultiTargetTest : public ::testing::Test {
 protected:
  // A vertical field of view of 60 degrees gives a tangent of about 0.577 for the half angle, and
  // the 9:16 aspect reduces the horizontal one to about 0.325. Width is therefore the tighter axis
  // unless a test changes the aspect.
  void SetUp() override {
    engine.logger().setKeepHistory(true);
    SceneObject* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    camera = o->addComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->setAspect(9.0f / 16.0f);
    framing = o->addComponent<CameraMultiTarget>();
  }

  // Also appends the new object to the framing's list, so the order of calls is the order of
  // targets.
  SceneObject* target(vec3 p) {
    SceneObject* o = engine.createObject("Target");
    o->transform().setPosition(p);
    framing->_targets.emplace_back(o);
    return o;
  }

  // Half the visible width at a depth of 1. Read from the camera on each call, so it follows a
  // test that changes the aspect.
  float tanH() const { return std::tan(camera->fieldOfView * DEG2RAD * 0.5f) * camera->aspect(); }
  float tanV() const { return std::tan(camera->fieldOfView * DEG2RAD * 0.5f); }

  // Searching backwards from position 0 can match only at the start, so this compares a prefix and
  // leaves the rest of the message open.
  bool errorLogged(const std::string& prefix) {
    for (const auto& e : engine.logger().history()) {
      if (e.type == LogType::Error && e.message.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  Camera* camera = nullptr;
  CameraMultiTarget* framing = nullptr;
};

TEST_F(CameraMultiTargetTest, CreationTakesTheOwnCameraAndItsTransform) {
  EXPECT_EQ(framing->getCamera(), camera);
  EXPECT_EQ(framing->objectToOrient.get(), &camera->transform());
  EXPECT_EQ(framing->_debugProjection, CameraMultiTarget::DebugProjection::ROTATED);
  EXPECT_EQ(framing->updateType, CameraMultiTarget::UpdateType::EveryPhysicsStep);
  EXPECT_FLOAT_EQ(framing->MoveSmoothTime, 0.19f);
  EXPECT_TRUE(std::isinf(framing->maxPositionDampSpeed));

  // Elsewhere than on a camera it falls back to the main camera.
  auto* other = engine.createObject("Rig")->addComponent<CameraMultiTarget>();
  EXPECT_EQ(other->getCamera(), camera);
}

// A single point has no width or height, so the distance needed to fit it is zero and the camera
// lands on the target itself, whatever the angles.
TEST_F(CameraMultiTargetTest, OneTargetWithoutPaddingPutsTheCameraOnIt) {
  target({1.0f, 2.0f, 3.0f});
  framing->Pitch = 20.0f;
  framing->Yaw = 35.0f;
  const PositionAndRotation pose = framing->TargetPositionAndRotation();
  EXPECT_NEAR(glm::distance(pose.Position, vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(pose.Rotation, eulerToQuat({20.0f, 35.0f, 0.0f}))), 1.0f, 1e-6f);
}

TEST_F(CameraMultiTargetTest, PaddingsMoveTheCameraBackOnTheDecidingAxis) {
  target({0.0f, 0.0f, 0.0f});
  // Left and right add up to a width of 1, which fits at 1 / (2 × 0.325), about 1.54 units. The
  // camera looks along +z, so backing off makes z negative.
  framing->PaddingLeft = 0.5f;
  framing->PaddingRight = 0.5f;
  // Portrait: the horizontal half angle is the smaller, so side paddings decide.
  const float back = 1.0f / (2.0f * tanH());
  EXPECT_NEAR(framing->TargetPositionAndRotation().Position.z, -back, 1e-4f);

  // With the side paddings gone only the height of 4 is left, giving 4 / (2 × 0.577), about 3.46
  // units. Equal paddings above and below must not shift the camera in y.
  framing->PaddingLeft = framing->PaddingRight = 0.0f;
  framing->PaddingUp = 2.0f;
  framing->PaddingDown = 2.0f;
  const PositionAndRotation pose = framing->TargetPositionAndRotation();
  EXPECT_NEAR(pose.Position.z, -4.0f / (2.0f * tanV()), 1e-4f);
  EXPECT_NEAR(pose.Position.y, 0.0f, 1e-5f);
}

TEST_F(CameraMultiTargetTest, AsymmetricPaddingShiftsTheCentre) {
  target({-1.0f, 0.0f, 0.0f});
  target({1.0f, 0.0f, 0.0f});
  const PositionAndRotation plain = framing->TargetPositionAndRotation();
  // The span grows from -1..1 to -1..2, so its middle moves from 0 to 0.5 and the camera with it.
  framing->PaddingRight = 1.0f;
  const PositionAndRotation padded = framing->TargetPositionAndRotation();
  EXPECT_NEAR(padded.Position.x - plain.Position.x, 0.5f, 1e-5f);
  // Side by side: the width decides, so the extra unit of width moves the camera back by
  // half a unit over tan(hh).
  EXPECT_NEAR(plain.Position.z - padded.Position.z, 0.5f / tanH(), 1e-4f);
}

// Half of 360 degrees is 180, so the quaternion may come out with its sign flipped although the
// rotation is the same. The comparison has to accept that.
TEST_F(CameraMultiTargetTest, YawThreeSixtyEqualsZero) {
  target({0.0f, 1.0f, 5.0f});
  framing->Yaw = 360.0f;
  const PositionAndRotation a = framing->TargetPositionAndRotation();
  framing->Yaw = 0.0f;
  const PositionAndRotation b = framing->TargetPositionAndRotation();
  EXPECT_TRUE(a == b);
}

// Every target stays inside the view with its paddings; the extreme one on the deciding axis
// touches its padded edge. Checked through the camera itself, posed at the solved pose.
TEST_F(CameraMultiTargetTest, TargetsStayInsidePaddingsAtThreeAspects) {
  const std::vector<vec3> points{{-2.0f, 0.5f, 1.0f},
                                 {1.5f, 2.5f, -1.0f},
                                 {0.3f, -1.0f, 2.5f},
                                 {2.2f, 1.0f, 0.0f},
                                 {-0.7f, 3.1f, 1.7f}};
  for (const vec3& p : points) target(p);
  framing->Pitch = 15.0f;
  framing->Yaw = -30.0f;
  framing->PaddingLeft = 0.3f;
  framing->PaddingRight = 0.6f;
  framing->PaddingUp = 0.4f;
  framing->PaddingDown = 0.2f;
  for (float aspect : {9.0f / 19.5f, 1.0f, 16.0f / 9.0f}) {
    SCOPED_TRACE(aspect);
    camera->setAspect(aspect);
    // Poses the camera without smoothing, so what is measured below is the solved pose and not a
    // step on the way to it.
    framing->alignCameraImmediately();
    // Smallest room left on each axis over all points. The start is larger than any real gap, so
    // the first point replaces it.
    float slackH = 1e9f, slackV = 1e9f;
    for (const vec3& w : points) {
      // In camera space z is the depth. It must be positive before the half sizes below mean
      // anything, which is why this check stops the test.
      const vec3 local = camera->transform().inverseTransformPoint(w);
      ASSERT_GT(local.z, 0.0f);
      const float halfW = local.z * tanH(), halfV = local.z * tanV();
      EXPECT_LE(local.x + framing->PaddingRight, halfW + 1e-3f);
      EXPECT_GE(local.x - framing->PaddingLeft, -halfW - 1e-3f);
      EXPECT_LE(local.y + framing->PaddingUp, halfV + 1e-3f);
      EXPECT_GE(local.y - framing->PaddingDown, -halfV - 1e-3f);
      // Each target has a gap to both padded edges, and the smaller one counts. Zero means it
      // touches the edge, a negative value that it lies outside.
      slackH = std::min({slackH, halfW - local.x - framing->PaddingRight,
                         local.x - framing->PaddingLeft + halfW});
      slackV = std::min(
          {slackV, halfV - local.y - framing->PaddingUp, local.y - framing->PaddingDown + halfV});
      // The same question asked through the camera's own projection, where the visible area runs
      // from 0 to 1 on both axes; paddings are not counted here.
      const vec3 viewport = camera->worldToViewportPoint(w);
      EXPECT_GE(viewport.x, 0.0f);
      EXPECT_LE(viewport.x, 1.0f);
      EXPECT_GE(viewport.y, 0.0f);
      EXPECT_LE(viewport.y, 1.0f);
    }
    // One axis is tight, the other has room.
    EXPECT_NEAR(std::min(slackH, slackV), 0.0f, 1e-3f);
  }
}

TEST_F(CameraMultiTargetTest, UpdateGlidesByTheSmoothDampFraction) {
  target({0.0f, 0.0f, 10.0f});
  framing->updateType = CameraMultiTarget::UpdateType::EveryFrame;
  camera->transform().setPosition({0.0f, 0.0f, 0.0f});
  engine.step(0.02f);
  // T = 0.19, dt = 0.02: about 1.9 % of the gap per update.
  const float x = 2.0f / 0.19f * 0.02f;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  EXPECT_NEAR(camera->transform().position().z, 10.0f * (1.0f - (1.0f + x) * e), 1e-4f);
  EXPECT_NEAR(camera->transform().position().z, 0.19f, 0.01f);
}

// The ring of a dragged limb is drawn where the limb is on screen: the view must not move under
// the finger, and catches up only after release.
TEST_F(CameraMultiTargetTest, HoldsStillWhileAFingerIsDown) {
  // The input system takes ownership, while this plain pointer stays behind so the test can press
  // and release.
  auto* backend = new ScriptedInputBackend();
  InputSystem input(engine, std::unique_ptr<InputBackend>(backend));
  engine.addSystem(&input);
  // Declared after the input system and so destroyed before it, which takes the system out of the
  // engine while it still exists, even when an assertion ends the test early.
  struct Detach {
    Engine& engine;
    InputSystem& input;
    ~Detach() { engine.removeSystem(&input); }
  } detach{engine, input};
  SceneObject* t = target({0.0f, 0.0f, 10.0f});
  framing->updateType = CameraMultiTarget::UpdateType::EveryFrame;
  framing->alignCameraImmediately();
  const vec3 framed = camera->transform().position();
  const quat turned = camera->transform().rotation();
  backend->press({500, 900});
  for (int i = 0; i < 30; ++i) {
    // Drifts sideways and sits 0.2 higher than when it was framed, so there is a gap to close in
    // every frame of the loop and standing still is a real result.
    t->transform().setPosition({0.3f * float(i) / 30.0f, 0.2f, 10.0f});
    engine.step(0.02f);
    ASSERT_EQ(camera->transform().position(), framed) << "frame " << i;
    ASSERT_EQ(camera->transform().rotation(), turned) << "frame " << i;
  }
  backend->release();
  engine.step(0.02f);
  // A second frame leaves open whether the camera already moves in the frame that sees the
  // release.
  engine.step(0.02f);
  const float moved = glm::distance(camera->transform().position(), framed);
  EXPECT_GT(moved, 0.0f);
  // Eases: a small part of the way in the first frames, not a jump.
  EXPECT_LT(moved, 0.5f * glm::distance(framing->TargetPositionAndRotation().Position, framed));
}

TEST_F(CameraMultiTargetTest, SpeedLimitBoundsTheGapTakenIntoAccount) {
  target({0.0f, 0.0f, 100.0f});
  framing->updateType = CameraMultiTarget::UpdateType::EveryFrame;
  // The gap that counts is limited to 1 × 0.19 = 0.19 of the 100 units. One update covers about
  // 1.9 % of that, some 0.0036 units, instead of 1.9.
  framing->maxPositionDampSpeed = 1.0f;
  engine.step(0.02f);
  const float x = 2.0f / 0.19f * 0.02f;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // At most 1 × MoveSmoothTime of the gap counts.
  EXPECT_NEAR(camera->transform().position().z, 0.19f * (1.0f - (1.0f + x) * e), 1e-5f);
}

TEST_F(CameraMultiTargetTest, UpdateTypesScheduleTheUpdate) {
  target({0.0f, 0.0f, 10.0f});
  struct Case {
    CameraMultiTarget::UpdateType type;
    float frame;
    bool moves;
  };
  // A 0.01 s frame runs no physics step (the step is 0.02 s), so only the physics-step camera
  // stays put.
  for (Case c : {Case{CameraMultiTarget::UpdateType::EveryFrame, 0.01f, true},
                 Case{CameraMultiTarget::UpdateType::EndOfFrame, 0.01f, true},
                 Case{CameraMultiTarget::UpdateType::EveryPhysicsStep, 0.01f, false},
                 Case{CameraMultiTarget::UpdateType::EveryPhysicsStep, 0.05f, true}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    camera->transform().setPosition(vec3(0.0f));
    framing->updateType = c.type;
    engine.step(c.frame);
    // Only whether it moved is compared, because the distance may include speed carried over from
    // earlier rounds.
    EXPECT_EQ(camera->transform().position().z > 0.0f, c.moves);
  }
}

TEST_F(CameraMultiTargetTest, TransformUpdatesCanBeSwitchedOff) {
  target({0.0f, 0.0f, 10.0f});
  framing->updateCameraTransform = false;
  engine.step(0.1f);
  EXPECT_EQ(camera->transform().position(), vec3(0.0f));
  // Switching off the updates stops only the writing: the pose can still be solved on request.
  EXPECT_NEAR(framing->TargetPositionAndRotation().Position.z, 10.0f, 1e-4f);
}

TEST_F(CameraMultiTargetTest, DestroyedTargetLogsAndStopsTheCamera) {
  target({0.0f, 0.0f, 10.0f});
  SceneObject* doomed = target({3.0f, 0.0f, 10.0f});
  engine.step(0.05f);
  engine.destroyImmediately(doomed);
  // Taken before the failing update, so that update must not move the camera either. It clears the
  // target list, after which the next step has nothing to follow.
  const vec3 before = camera->transform().position();
  engine.step(0.05f);
  EXPECT_TRUE(errorLogged("Error updating CameraMultiTarget "));
  EXPECT_TRUE(framing->_targets.empty());
  engine.step(0.05f);
  EXPECT_EQ(camera->transform().position(), before);
}

TEST_F(CameraMultiTargetTest, NoTargetsIsNotAnError) {
  engine.step(0.1f);
  EXPECT_FALSE(errorLogged("Error updating CameraMultiTarget "));
  // An empty list is quiet during updates, but asking for a pose directly throws, so a caller has
  // to make sure there are targets.
  EXPECT_THROW(framing->TargetPositionAndRotation(), std::logic_error);
}

// From 350 to 10 degrees is 20 the short way and 340 the long way. The result must lie on the
// short arc and be closer to the goal than the 20 degrees it started from.
TEST(SmoothDampQuaternionTest, TurnsTheShortWayRound) {
  const quat current = eulerToQuat({0.0f, 350.0f, 0.0f});
  const quat target = eulerToQuat({0.0f, 10.0f, 0.0f});
  vec3 velocity(0.0f);
  const quat out = CameraMultiTarget::SmoothDampQuaternion(
      current, target, velocity, 0.2f, std::numeric_limits<float>::infinity(), 0.02f);
  const float yaw = quatToEuler(out).y;
  // Moving forwards through 360, not back through 180.
  EXPECT_TRUE(yaw > 350.0f || yaw < 10.0f) << yaw;
  EXPECT_LT(angleBetween(out, target), 20.0f);
}

TEST(SmoothDampTest, NeverOvershoots) {
  // A fast incoming velocity would carry it past the target: it stops there instead.
  float v = 100.0f;
  // By the damping formula alone this step would reach about 2.03. The result is held at the goal
  // of 1 and the velocity is cleared, so the next update does not push on past it.
  EXPECT_FLOAT_EQ(CameraMultiTarget::SmoothDamp(0.0f, 1.0f, v, 0.1f, 1e9f, 0.1f), 1.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(PositionAndRotationTest, EqualityAndHash) {
  const PositionAndRotation a({1.0f, 2.0f, 3.0f}, eulerToQuat({10.0f, 20.0f, 30.0f}));
  // The negated quaternion is the same rotation, so the two must be equal, and equal values must
  // also share a hash to work as keys in hashed containers.
  const PositionAndRotation b({1.0f, 2.0f, 3.0f}, -eulerToQuat({10.0f, 20.0f, 30.0f}));
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a == PositionAndRotation({1.0f, 2.0f, 3.1f}, a.Rotation));
}

// The first padding raises the maximum and the second lowers the minimum, so both widen the range:
// 2 + 0.5 and -1 - 0.25.
TEST(ProjectionHitsTest, AddPadding) {
  const game::ProjectionHits h = game::ProjectionHits(2.0f, -1.0f).AddPadding(0.5f, 0.25f);
  EXPECT_FLOAT_EQ(h.Max, 2.5f);
  EXPECT_FLOAT_EQ(h.Min, -1.25f);
}

}  // namespace
