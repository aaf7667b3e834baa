/*
 * Checks the components that feed framing values and targets into the CameraMultiTarget on the
 * main camera, and a few that move a transform or the camera directly. A shared fixture builds an
 * engine, a tagged camera and its framing component, and each test then reads the framing or
 * camera fields a component has written. Several tests build their component on an inactive
 * object, set its fields and only then activate it, because enabling is what triggers the work.
 * Effects that need time are driven by stepping the engine in fixed frames, so expected values
 * follow from the frame count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "camera/CameraComponents.h"
#include "camera/CameraMultiTarget.h"
#include "camera/CameraPropertySetters.h"
#include "game/Level.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;

class CameraDefinitionTest : public ::testing::Test {
 protected:
  // The log history is switched on first, because logged() can only search entries the logger has
  // kept. The framing's own transform updates are switched off so that stepping the engine does
  // not pose the camera, which the tests comparing camera positions depend on.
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
  // Derives a whole definition from two numbers so that a test can tell the fields apart: yaw is
  // twice the pitch, and the four paddings and the smooth time share one value. definition(12,
  // 0.4) therefore has yaw 24 and a smooth time of 0.4.
  CameraMultiTargetDefinition* definition(float pitch, float padding) {
    auto* d = engine.createObject("Definition")->addComponent<CameraMultiTargetDefinition>();
    d->pitch = pitch;
    d->yaw = pitch * 2.0f;
    d->paddingLeft = d->paddingRight = d->paddingUp = d->paddingDown = padding;
    d->moveSmoothTime = padding;
    return d;
  }
  // Matches both the type and the complete message, so a text that merely contains the wanted one
  // does not count.
  bool logged(LogType type, const std::string& text) {
    for (const auto& e : engine.logger().history()) {
      if (e.type == type && e.message == text) return true;
    }
    return false;
  }
  // Declared before the two pointers, which refer to components living in this engine's scene and
  // are valid only as long as it is.
  Engine engine{EngineConfig{.consoleLog = false}};
  Camera* camera = nullptr;
  CameraMultiTarget* framing = nullptr;
};

TEST_F(CameraDefinitionTest, AssigningCopiesTheFramingAndReplacesTargetsOnlyWhenItHasSome) {
  SceneObject* kept = object("Kept");
  // This definition has no objects of its own, so assigning it must change the angles and paddings
  // but leave this single target in place.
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
  // Set after the component exists but before any frame has run, so the flag is already in place
  // when the definition starts.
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
  // The definition held only b after the removal above and now holds b and a. Enabling the remover
  // takes b out and assigns the rest, so the camera goes from its old two targets to a alone.
  both->addCameraObject(a);
  remover->assignToCameraOnRemoval = true;
  remover->setEnabled(true);
  ASSERT_EQ(framing->_targets.size(), 1u);
  EXPECT_EQ(framing->_targets[0].get(), a);
}

TEST_F(CameraDefinitionTest, FadeBlendsTheEightValuesClampedAndLeavesTargets) {
  auto* fade = object("Fade")->addComponent<FadeCameraMultiTarget>();
  // The start is all zeros, so each expected value is simply the fraction times the end value: at
  // 0.25 the pitch is 5, the yaw 10 and the paddings 0.25.
  fade->from.reset(definition(0.0f, 0.0f));
  fade->to.reset(definition(20.0f, 1.0f));
  SceneObject* kept = object("Kept");
  framing->_targets = {Ref<SceneObject>(kept)};
  engine.step(FRAME);
  // Times outside 0 to 1 must give the nearer end: 1.5 yields the full 20 and -1 yields 0. The
  // 0.25 case has to stay last, because the check after the loop expects its pitch of 5 to be
  // still in place.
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
  // A disabled fade must ignore the time it is given. If it still wrote, the pitch would jump from
  // 5 to 20 here.
  fade->setEnabled(false);
  fade->setTime(1.0f);
  EXPECT_FLOAT_EQ(framing->Pitch, 5.0f);
}

TEST_F(CameraDefinitionTest, FramesEveryActiveAnimatorOfTheLevel) {
  SceneObject* levelObject = object("Level");
  levelObject->addComponent<Level>();
  SceneObject* her = object("Her", vec3(0.0f), levelObject);
  her->addComponent<Animator>();
  // Sits one level deeper than the other animator, so the search has to go through all descendants
  // of the level and not just its direct children.
  SceneObject* him = object("Him", vec3(0.0f), object("Group", vec3(0.0f), levelObject));
  him->addComponent<Animator>();
  object("Away", vec3(0.0f), levelObject)->setActive(false);
  SceneObject* other = object("Other");
  other->addComponent<Animator>();  // outside the level
  // Without keeping, the outside animator is replaced and two targets remain. With keeping, it
  // stays at index 0 and the two found ones follow, which moves the first of them to index 1.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    framing->_targets = {Ref<SceneObject>(other)};
    SceneObject* o = object("Assign", vec3(0.0f), levelObject);
    // Inactive while the flag is set, because the assignment runs on activation and would
    // otherwise use the default.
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
  // The unsmoothed cases use a goal at (2, 1, 0), which is about 2.24 units away: far enough to
  // move when 0 is required, too close when 5 is. The smoothed case keeps its goal on the x axis,
  // so the whole capped step of 1 × 0.02 shows up in x.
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
    // Without this the follower would already stand on the goal after activation, and the frame
    // step would have nothing left to show.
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
  // The move on enabling and the smoothing are left at their defaults here, so activation jumps to
  // y = 3 before any frame has run.
  auto* f = follower->addComponent<SmoothFollowTransform>();
  f->target.reset(&goal->transform());
  f->updateType = SmoothFollowTransform::UpdateType::EndOfFrame;
  follower->setActive(true);
  EXPECT_EQ(follower->transform().position(), goal->transform().position());
  // One unit of new distance, covered at 1 unit a second for one frame of 0.02 s, takes the
  // follower from 3 to 3.02.
  goal->transform().setPosition(vec3(0.0f, 4.0f, 0.0f));
  engine.step(FRAME);
  EXPECT_NEAR(follower->transform().position().y, 3.02f, 1e-4f);
}

TEST_F(CameraDefinitionTest, MoveCameraToAndSyncWithTheCameraNamedMain) {
  SceneObject* spot = object("Spot", vec3(1.0f, 2.0f, 3.0f));
  // The object is activated only after the component is added, and the camera must have moved by
  // the time that call returns, with no frame in between.
  spot->setActive(false);
  spot->addComponent<MoveCameraTo>();
  spot->setActive(true);
  EXPECT_EQ(camera->transform().position(), vec3(1.0f, 2.0f, 3.0f));

  // A second camera that is neither named nor tagged as the main one. Had the follower picked it,
  // it would end at (9, 9, 9) instead of (1, 2, 3).
  SceneObject* side = object("Side Camera", vec3(9.0f));
  side->addComponent<Camera>();
  SceneObject* follower = object("Follower");
  follower->addComponent<SyncTransformWithCamera>();
  engine.step(FRAME);
  EXPECT_EQ(follower->transform().position(), camera->transform().position());
  EXPECT_FALSE(logged(LogType::Error, SyncTransformWithCamera::NO_CAMERA_ERROR));
}

// Does not use the fixture, because that would put a camera in the scene. The follower must report
// the lack of one and stay at the origin rather than fail during the frame.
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

namespace {

// Each setter replaces one camera value while enabled and puts back what it found only when told
// to.
TEST_F(CameraDefinitionTest, PropertySettersRestoreOnlyWhatTheyAreToldTo) {
  // These starting values differ from what the setters write, so that a changed value and a
  // restored one cannot be mistaken for each other.
  framing->MoveSmoothTime = 0.3f;
  framing->maxPositionDampSpeed = 2.0f;
  framing->updateType = CameraMultiTarget::UpdateType::EveryPhysicsStep;
  camera->cullingMask = 0xff;
  // One setter under test. add builds it on the given object with its restore flag set; the two
  // predicates read the live camera or framing each time they are called, so they can be asked
  // both before and after disabling.
  struct Case {
    const char* name;
    std::function<Component*(SceneObject*, bool)> add;
    std::function<bool()> changed, restored;
  };
  const Case cases[] = {
      {"smooth time",
       [](SceneObject* o, bool restore) {
         // Only the flag is set, so the 0.075 checked below is the setter's own default. It can be
         // compared exactly because the value is copied and not computed.
         auto* c = o->addComponent<SetCameraSmoothTime>();
         c->unassignOnDisable = restore;
         return c;
       },
       [&] { return framing->MoveSmoothTime == 0.075f; },
       [&] { return framing->MoveSmoothTime == 0.3f; }},
      {"damping",
       [](SceneObject* o, bool restore) {
         // The rotation limit is left alone, and the check below expects it to be infinite while
         // the setter is active.
         auto* c = o->addComponent<SetCameraDampingSpeed>();
         c->maxPositionDampSpeed = 9.0f;
         c->unassignOnDisable = restore;
         return c;
       },
       [&] {
         return framing->maxPositionDampSpeed == 9.0f && std::isinf(framing->maxRotationDampSpeed);
       },
       [&] { return framing->maxPositionDampSpeed == 2.0f; }},
      {"update type",
       [](SceneObject* o, bool restore) {
         auto* c = o->addComponent<SetCameraTargetUpdateType>();
         c->updateType = CameraMultiTarget::UpdateType::EndOfFrame;
         c->restoreOnDisable = restore;
         return c;
       },
       [&] { return framing->updateType == CameraMultiTarget::UpdateType::EndOfFrame; },
       [&] { return framing->updateType == CameraMultiTarget::UpdateType::EveryPhysicsStep; }},
      {"culling mask",
       [](SceneObject* o, bool restore) {
         auto* c = o->addComponent<SetCameraCullingMask>();
         c->cullingMask = 0x3;
         c->restoreOnDisable = restore;
         return c;
       },
       [&] { return camera->cullingMask == 0x3; }, [&] { return camera->cullingMask == 0xff; }},
  };
  for (const Case& c : cases) {
    for (bool restore : {false, true}) {
      // Names the setter and the mode in a failure message, since all eight rounds share the same
      // assertions.
      SCOPED_TRACE(std::string(c.name) + (restore ? ", restoring" : ", keeping"));
      SceneObject* holder = object("Setter");
      holder->setActive(false);  // configured before it starts
      Component* setter = c.add(holder, restore);
      holder->setActive(true);
      EXPECT_TRUE(c.changed());
      setter->setEnabled(false);
      // Both predicates are checked, so a value that is neither the old nor the new one fails in
      // either mode: keeping must give changed and not restored, restoring the reverse.
      EXPECT_EQ(c.restored(), restore);
      EXPECT_EQ(c.changed(), !restore);
      // Destroyed before the values are reset, so the starting values are the last thing written
      // in the round.
      engine.destroyImmediately(&setter->sceneObject());
      // Back to the starting values for the next case.
      framing->MoveSmoothTime = 0.3f;
      framing->maxPositionDampSpeed = 2.0f;
      framing->maxRotationDampSpeed = std::numeric_limits<float>::infinity();
      framing->updateType = CameraMultiTarget::UpdateType::EveryPhysicsStep;
      camera->cullingMask = 0xff;
    }
  }
}

// Paddings and the field of view move over their durations; only the flagged sides change, and
// a zoom undone on disable is undone at once.
TEST_F(CameraDefinitionTest, PaddingAndFieldOfViewTweenOverTheirDurations) {
  // Has to exist before the components below are activated, since they start their tweens then. As
  // a local it is destroyed before the fixture's engine, to which it refers.
  TweenManager tweens{engine};
  framing->PaddingLeft = framing->PaddingRight = framing->PaddingUp = framing->PaddingDown = 1.0f;
  SceneObject* paddingObject = object("Padding");
  paddingObject->setActive(false);
  auto* padding = paddingObject->addComponent<SetCameraPadding>();
  padding->setLeft = padding->setDown = true;
  padding->paddingLeft = 0.0f;
  padding->paddingDown = 3.0f;
  padding->paddingUp = 5.0f;  // not flagged
  padding->duration = 1.0f;
  paddingObject->setActive(true);
  // 25 frames of 0.02 s are half of the one-second duration: left goes from 1 towards 0 and should
  // be near 0.5, down goes from 1 towards 3 and should be near 2. The tolerances allow for a frame
  // or two of difference in when the tween starts.
  for (int i = 0; i < 25; ++i) engine.step(FRAME);
  EXPECT_NEAR(framing->PaddingLeft, 0.5f, 0.05f);
  EXPECT_NEAR(framing->PaddingDown, 2.0f, 0.1f);
  // Brings the total to 1.1 s, past the end, so the flagged sides must sit exactly on their goals
  // and the others still on 1.
  for (int i = 0; i < 30; ++i) engine.step(FRAME);
  EXPECT_FLOAT_EQ(framing->PaddingLeft, 0.0f);
  EXPECT_FLOAT_EQ(framing->PaddingDown, 3.0f);
  EXPECT_FLOAT_EQ(framing->PaddingUp, 1.0f);
  EXPECT_FLOAT_EQ(framing->PaddingRight, 1.0f);

  camera->fieldOfView = 40.0f;
  SceneObject* zoomObject = object("Zoom");
  zoomObject->setActive(false);
  auto* zoom = zoomObject->addComponent<SetCameraFieldOfView>();
  zoom->targetFieldOfView = 20.0f;
  zoom->duration = 1.0f;
  // Linear makes the halfway value easy to state: from 40 to 20 degrees it is 30 after half a
  // second. One frame changes it by 0.4 degrees, just inside the tolerance of 0.5.
  zoom->ease = Ease::Linear;
  zoom->unassignOnDisable = true;
  zoomObject->setActive(true);
  for (int i = 0; i < 25; ++i) engine.step(FRAME);
  EXPECT_NEAR(camera->fieldOfView, 30.0f, 0.5f);
  zoom->setEnabled(false);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
  // Runs well past the point where the zoom would have ended. A tween still alive would pull the
  // field of view away from 40 again.
  for (int i = 0; i < 30; ++i) engine.step(FRAME);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f) << "the zoom under way was stopped";
}

// Hands and feet of every character, once each even when a puppet finds the same character
// again; the head only when asked, names that are missing skipped.
TEST_F(CameraDefinitionTest, LimbsOfEveryCharacterAreFramedOnce) {
  SceneObject* levelObject = object("Level");
  levelObject->addComponent<Level>();
  // Builds a character with an animator and its bones two levels down, under the hips. The names
  // printed further below rely on this depth to find the character from a bone.
  auto rig = [&](const char* name) {
    SceneObject* c = object(name, vec3(0.0f), levelObject);
    c->addComponent<Animator>();
    SceneObject* hips = object("mixamorig:Hips", vec3(0.0f), c);
    for (const char* bone : {"mixamorig:LeftFoot", "mixamorig:RightFoot", "mixamorig:LeftHand",
                             "mixamorig:Head"})  // no right hand
      object(bone, vec3(0.0f), hips);
    return c;
  };
  SceneObject* mia = rig("Mia");
  rig("Leo");
  SceneObject* puppetObject = object("Puppet", vec3(0.0f), levelObject);
  puppetObject->setActive(false);
  // Points at a character that already has an animator in the level, so it is found by two routes.
  // Its limbs must still be listed only once.
  puppetObject->addComponent<Puppet>()->targetRoot.reset(&mia->transform());
  puppetObject->setActive(true);
  SceneObject* kept = object("Kept");
  framing->_targets = {Ref<SceneObject>(kept)};

  SceneObject* holder = object("Limbs", vec3(0.0f), levelObject);
  holder->setActive(false);
  auto* limbs = holder->addComponent<AssignAllActiveAnimatorLimbsToCameraMultiTarget>();
  limbs->keepExistingTargets = true;
  holder->setActive(true);
  std::vector<std::string> names;
  // A bone's grandparent is its character, which tells equal bone names apart. The kept target has
  // no parent, so its bare name is used.
  for (const auto& t : framing->_targets)
    names.push_back(t->parent() ? t->parent()->parent()->name() + " " + t->name() : t->name());
  const std::vector<std::string> expected = {"Kept",
                                             "Mia mixamorig:LeftFoot",
                                             "Mia mixamorig:RightFoot",
                                             "Mia mixamorig:LeftHand",
                                             "Leo mixamorig:LeftFoot",
                                             "Leo mixamorig:RightFoot",
                                             "Leo mixamorig:LeftHand"};
  EXPECT_EQ(names, expected);

  // Generating again without keeping must drop the whole earlier list, not just add to it: four
  // bones for each of two characters make 8. The head comes after the feet and the one hand, which
  // puts the first character's head at index 3.
  limbs->keepExistingTargets = false;
  limbs->includeHead = true;
  limbs->generate();
  EXPECT_EQ(framing->_targets.size(), 8u);
  EXPECT_EQ(framing->_targets[3]->name(), "mixamorig:Head");
}

// A clone is a definition of its own: changing its list leaves the original's alone. Oriented
// for authoring, the camera goes straight to the pose that frames the definition's objects.
TEST_F(CameraDefinitionTest, CloneCopiesAndOrientingPutsTheCameraAtTheSolvedPose) {
  CameraMultiTargetDefinition* original = definition(10.0f, 0.5f);
  original->addCameraObject(object("A", vec3(-1.0f, 0.0f, 0.0f)));
  original->addCameraObject(object("B", vec3(1.0f, 2.0f, 0.0f)));
  // The copy is a second component on the same scene object, so the two can be told apart only by
  // their component pointers.
  CameraMultiTargetDefinition* copy = original->clone();
  EXPECT_EQ(&copy->sceneObject(), &original->sceneObject());
  EXPECT_FLOAT_EQ(copy->yaw, 20.0f);
  EXPECT_FLOAT_EQ(copy->paddingUp, 0.5f);
  ASSERT_EQ(copy->cameraSceneObjects.size(), 2u);
  copy->removeCameraObject(copy->cameraSceneObjects[0].get());
  EXPECT_EQ(original->cameraSceneObjects.size(), 2u);

  // Cleared to show that orienting finds the camera again by itself. It must also pose the camera
  // although the fixture has switched off the regular transform updates.
  framing->_camera.reset();
  original->orientCameraInEditor();
  EXPECT_EQ(framing->_camera.get(), camera);
  EXPECT_FLOAT_EQ(framing->Pitch, 10.0f);
  // Solved afresh from the definition's own objects after the camera has moved, so the result must
  // not depend on where the camera stands.
  const PositionAndRotation pose =
      framing->TargetPositionAndRotation(*camera, original->cameraSceneObjects);
  EXPECT_LT(glm::distance(camera->transform().position(), pose.Position), 1e-4f);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped; a value close to 1 means the same orientation.
  EXPECT_GT(std::abs(glm::dot(camera->transform().rotation(), pose.Rotation)), 0.9999f);
}

}  // namespace
