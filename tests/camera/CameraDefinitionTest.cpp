#include <gtest/gtest.h>

#include "camera/CameraComponents.h"
#include "camera/CameraMultiTarget.h"
#include "game/Level.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;

class CameraDefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.logger().setKeepHistory(true);
    SceneObject* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    camera = o->addComponent<Camera>();
    framing = o->addComponent<CameraMultiTarget>();
    framing->updateCameraTransform = false;
  }
  SceneObject* object(const char* name, vec3 at = vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject* o = engine.createObject(name, parent);
    o->transform().setPosition(at);
    return o;
  }
  CameraMultiTargetDefinition* definition(float pitch, float padding) {
    auto* d = engine.createObject("Definition")->addComponent<CameraMultiTargetDefinition>();
    d->pitch = pitch;
    d->yaw = pitch * 2.0f;
    d->paddingLeft = d->paddingRight = d->paddingUp = d->paddingDown = padding;
    d->moveSmoothTime = padding;
    return d;
  }
  bool logged(LogType type, const std::string& text) {
    for (const auto& e : engine.logger().history()) {
      if (e.type == type && e.message == text) return true;
    }
    return false;
  }
  Engine engine{EngineConfig{.consoleLog = false}};
  Camera* camera = nullptr;
  CameraMultiTarget* framing = nullptr;
};

TEST_F(CameraDefinitionTest, AssigningCopiesTheFramingAndReplacesTargetsOnlyWhenItHasSome) {
  SceneObject* kept = object("Kept");
  framing->_targets = {Ref<SceneObject>(kept)};
  CameraMultiTargetDefinition* angles = definition(12.0f, 0.4f);
  angles->assignToCamera();
  EXPECT_FLOAT_EQ(framing->Pitch, 12.0f);
  EXPECT_FLOAT_EQ(framing->Yaw, 24.0f);
  EXPECT_FLOAT_EQ(framing->PaddingDown, 0.4f);
  EXPECT_FLOAT_EQ(framing->MoveSmoothTime, 0.4f);
  ASSERT_EQ(framing->_targets.size(), 1u);
  EXPECT_EQ(framing->_targets[0].get(), kept);

  CameraMultiTargetDefinition* both = definition(3.0f, 0.1f);
  SceneObject *a = object("A"), *b = object("B");
  both->addCameraObject(a);
  both->addCameraObject(b);
  both->assignOnStart = true;
  engine.step(FRAME);  // its first frame assigns it
  ASSERT_EQ(framing->_targets.size(), 2u);
  EXPECT_EQ(framing->_targets[1].get(), b);
  EXPECT_TRUE(logged(LogType::Log, "Assigning to camera with object count: 2"));
  // A copy: later changes to the definition leave the camera alone until assigned again.
  both->removeCameraObject(a);
  EXPECT_EQ(framing->_targets.size(), 2u);

  auto* remover = object("Remover")->addComponent<RemoveSceneObjectFromCameraDefinition>();
  remover->setEnabled(false);
  remover->definition.reset(both);
  remover->objectToRemove.reset(b);
  both->addCameraObject(a);
  remover->assignToCameraOnRemoval = true;
  remover->setEnabled(true);
  ASSERT_EQ(framing->_targets.size(), 1u);
  EXPECT_EQ(framing->_targets[0].get(), a);
}

TEST_F(CameraDefinitionTest, FadeBlendsTheEightValuesClampedAndLeavesTargets) {
  auto* fade = object("Fade")->addComponent<FadeCameraMultiTarget>();
  fade->from.reset(definition(0.0f, 0.0f));
  fade->to.reset(definition(20.0f, 1.0f));
  SceneObject* kept = object("Kept");
  framing->_targets = {Ref<SceneObject>(kept)};
  engine.step(FRAME);
  const struct {
    float t, pitch, padding;
  } cases[] = {{0.5f, 10.0f, 0.5f}, {1.5f, 20.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}, {0.25f, 5.0f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    fade->setTime(c.t);
    EXPECT_FLOAT_EQ(framing->Pitch, c.pitch);
    EXPECT_FLOAT_EQ(framing->Yaw, 2.0f * c.pitch);
    EXPECT_FLOAT_EQ(framing->PaddingLeft, c.padding);
    EXPECT_FLOAT_EQ(framing->MoveSmoothTime, c.padding);
    ASSERT_EQ(framing->_targets.size(), 1u);
  }
  fade->setEnabled(false);
  fade->setTime(1.0f);
  EXPECT_FLOAT_EQ(framing->Pitch, 5.0f);
}

TEST_F(CameraDefinitionTest, FramesEveryActiveAnimatorOfTheLevel) {
  SceneObject* levelObject = object("Level");
  levelObject->addComponent<Level>();
  SceneObject* her = object("Her", vec3(0.0f), levelObject);
  her->addComponent<Animator>();
  SceneObject* him = object("Him", vec3(0.0f), object("Group", vec3(0.0f), levelObject));
  him->addComponent<Animator>();
  object("Away", vec3(0.0f), levelObject)->setActive(false);
  SceneObject* other = object("Other");
  other->addComponent<Animator>();  // outside the level
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    framing->_targets = {Ref<SceneObject>(other)};
    SceneObject* o = object("Assign", vec3(0.0f), levelObject);
    o->setActive(false);
    o->addComponent<AssignAllActiveAnimatorsToCameraMultiTarget>()->keepExistingTargets = keep;
    o->setActive(true);
    ASSERT_EQ(framing->_targets.size(), keep ? 3u : 2u);
    EXPECT_EQ(framing->_targets[keep ? 1 : 0].get(), her);
    EXPECT_EQ(framing->_targets.back().get(), him);
  }
}

TEST_F(CameraDefinitionTest, SmoothFollowMovesAtACappedSpeedOnTheAxesItFollows) {
  struct Case {
    const char* what;
    bool smooth, ignoreY;
    float required;
    vec3 afterOneFrame;
  };
  const Case cases[] = {
      {"capped at 1 unit a second", true, false, 0.0f, vec3(0.02f, 0.0f, 0.0f)},
      {"unsmoothed jumps", false, false, 0.0f, vec3(2.0f, 1.0f, 0.0f)},
      {"an ignored axis stays", false, true, 0.0f, vec3(2.0f, 0.0f, 0.0f)},
      {"too close to move", false, false, 5.0f, vec3(0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* goal = object("Goal", c.smooth ? vec3(2.0f, 0.0f, 0.0f) : vec3(2.0f, 1.0f, 0.0f));
    SceneObject* follower = object("Follower");
    follower->setActive(false);
    auto* f = follower->addComponent<SmoothFollowTransform>();
    f->target.reset(&goal->transform());
    f->moveToTargetOnEnable = false;
    f->smooth = c.smooth;
    f->ignoreY = c.ignoreY;
    f->distanceRequiredToMove = c.required;
    follower->setActive(true);
    engine.step(FRAME);
    const vec3 p = follower->transform().position();
    EXPECT_NEAR(p.x, c.afterOneFrame.x, 1e-4f);
    EXPECT_NEAR(p.y, c.afterOneFrame.y, 1e-4f);
  }
  // Moved at once when enabled, and stepped at the end of the frame when asked to.
  SceneObject* goal = object("Goal", vec3(0.0f, 3.0f, 0.0f));
  SceneObject* follower = object("Follower");
  follower->setActive(false);
  auto* f = follower->addComponent<SmoothFollowTransform>();
  f->target.reset(&goal->transform());
  f->updateType = SmoothFollowTransform::UpdateType::EndOfFrame;
  follower->setActive(true);
  EXPECT_EQ(follower->transform().position(), goal->transform().position());
  goal->transform().setPosition(vec3(0.0f, 4.0f, 0.0f));
  engine.step(FRAME);
  EXPECT_NEAR(follower->transform().position().y, 3.02f, 1e-4f);
}

TEST_F(CameraDefinitionTest, MoveCameraToAndSyncWithTheCameraNamedMain) {
  SceneObject* spot = object("Spot", vec3(1.0f, 2.0f, 3.0f));
  spot->setActive(false);
  spot->addComponent<MoveCameraTo>();
  spot->setActive(true);
  EXPECT_EQ(camera->transform().position(), vec3(1.0f, 2.0f, 3.0f));

  SceneObject* side = object("Side Camera", vec3(9.0f));
  side->addComponent<Camera>();
  SceneObject* follower = object("Follower");
  follower->addComponent<SyncTransformWithCamera>();
  engine.step(FRAME);
  EXPECT_EQ(follower->transform().position(), camera->transform().position());
  EXPECT_FALSE(logged(LogType::Error, SyncTransformWithCamera::NO_CAMERA_ERROR));
}

TEST(SyncTransformWithCameraAlone, WithoutACameraItSaysSoAndFollowsNothing) {
  Engine engine{EngineConfig{.consoleLog = false}};
  engine.logger().setKeepHistory(true);
  SceneObject* follower = engine.createObject("Follower");
  follower->addComponent<SyncTransformWithCamera>();
  engine.step(FRAME);
  EXPECT_TRUE(engine.logger().contains(SyncTransformWithCamera::NO_CAMERA_ERROR));
  EXPECT_EQ(follower->transform().position(), vec3(0.0f));
}

}  // namespace
