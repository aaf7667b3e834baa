/*
 * Drives guide points and their lines through whole frames and checks the weights, progress and
 * control point positions that come out. A test authors weights on a mesh, builds a point with
 * lines on it, then steps: the lines take the authored weights as their goal before the player
 * moves anything. After that the control point is placed, dragged or autocompleted, and further
 * steps turn its place on the line into weights. Weights therefore have to be set before the first
 * step, and expectations read after one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BlendShapeFixture.h"
#include "guides/blendshape/BlendShapeSavedState.h"
#include "guides/blendshape/TransformGuideLines.h"
#include "platform/tween/TweenManager.h"

namespace touchtest {
namespace {

class BlendShapeGuideTest : public BlendShapeFixture {};

// The line's own arithmetic: where the control point sits on the line against the authored
// weights it read as its goal.
TEST_F(BlendShapeGuideTest, LinePositionsBecomeWeightsAndProgress) {
  // Line positions run from -0.5 to 0.5, so a weight is 200 times the distance from the centre:
  // 0.25 gives 50. The expected progress fits (distance to goal - 0.1) / 0.5, held to 0..1: with
  // the goal at 0.3, position -0.2 is 0.5 away and gives 0.8.
  struct Case {
    const char* what;
    bool centered, reversed, positiveOnly;
    float authoredPos, authoredNeg;  // on "jaw_Pos"/"jaw_Neg", or "jaw" when centered
    float at;                        // line position
    // ratio is twice the line position, and 0 when a positive-only line is dragged to its missing
    // side. neg is compared only for lines with two shapes, so its value in the other rows, such
    // as -1, is never read.
    float pos, neg, progress, ratio;
  };
  const Case cases[] = {
      {"inside the dead zone", false, false, false, 60, 0, 0.25f, 50, 0, 0.0f, 0.5f},
      {"wrong half", false, false, false, 60, 0, -0.2f, 0, 40, 0.8f, -0.4f},
      {"centered mirror", true, false, false, 80, 0, -0.4f, 80, 80, 1.0f, -0.8f},
      {"positive-only line dragged negative", false, false, true, 60, 0, -0.3f, 0, -1, 0.4f, 0.0f},
      {"reversed at the centre", true, true, false, 0, 0, 0.0f, 100, 100, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinnedMeshRenderer* smr = c.centered       ? addMesh("Face", {"jaw"})
                               : c.positiveOnly ? addMesh("Face", {"jaw_Pos"})
                                                : addMesh("Face", {"jaw_Pos", "jaw_Neg"});
    setWeight(smr, c.centered ? "jaw" : "jaw_Pos", c.authoredPos);
    if (!c.centered && !c.positiveOnly) setWeight(smr, "jaw_Neg", c.authoredNeg);
    auto* p = addPoint("Point");
    auto* l = addLine(p, smr, "jaw");
    l->centered = c.centered;
    l->reversed = c.reversed;
    // The first step makes the line read the authored weights as its goal; placing the control
    // point earlier would overwrite them. An authored 60 on the positive side becomes targetX 60 /
    // 200 = 0.3.
    step();
    EXPECT_NEAR(l->targetX, (c.authoredPos - c.authoredNeg) / 200.0f, 1e-5f);
    placeOn(l, c.at);
    EXPECT_NEAR(l->progress, c.progress, 1e-4f);
    EXPECT_NEAR(l->ratio, c.ratio, 1e-4f);
    if (c.centered) {
      EXPECT_NEAR(weight(smr, "jaw"), c.pos, 1e-3f);
    } else {
      EXPECT_NEAR(weight(smr, "jaw_Pos"), c.pos, 1e-3f);
      // weight() reports a failure for a shape the mesh lacks, so the negative side is read only
      // when it was created.
      if (!c.positiveOnly) {
        EXPECT_NEAR(weight(smr, "jaw_Neg"), c.neg, 1e-3f);
      }
    }
    // All cases share one scene and reuse the same object names, so each removes its point and
    // mesh before the next is built.
    engine.destroyImmediately(&p->sceneObject());
    engine.destroyImmediately(&smr->sceneObject());
  }
}

TEST_F(BlendShapeGuideTest, LevelStartsNeutralAndDraggingToTheGoalSolvesThePoint) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos", "smile_Neg", "brow_Pos", "brow_Neg"});
  setWeight(smr, "smile_Pos", 100.0f);  // goal: at the right end of a 2-unit line
  auto* p = addPoint("Mouth");
  auto* smile = addLine(p, smr, "smile", 2.0f);
  auto* brow = addLine(p, smr, "brow", 2.0f, vec3(0.0f, 1.0f, 0.0f));
  step(4);
  EXPECT_EQ(weight(smr, "smile_Pos"), 0.0f);  // the goal is cleared: the player starts neutral
  EXPECT_TRUE(p->initialized);
  // Weight 100 is half a line length from the centre, and the line is 2 units long: 0.5 * 2 = 1.
  EXPECT_NEAR(p->targetLocalPosition.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p->getProgress(), 1.0f, 1e-5f);
  // A drag through the touch plane; the movement area keeps the point near the lines.
  press(vec3(0.0f));
  step();
  // The finger goes on to x = 2, one unit past the end of the line, to show that the point stops
  // at its bounds while the weight stays at 100. The limit of 2.01 leaves room for rounding in the
  // repeated 0.1 steps.
  for (float x = 0.1f; x <= 2.01f; x += 0.1f) {
    moveTo(vec3(x, 0.0f, 0.0f));
    step();
  }
  EXPECT_LE(p->controlPoint->position().x, p->bounds.max().x + 1e-5f);
  EXPECT_NEAR(weight(smr, "smile_Pos"), 100.0f, 1e-3f);
  // The brow line is vertical, so a drag along x stays at its centre and gives it no weight.
  EXPECT_EQ(weight(smr, "brow_Pos"), 0.0f);
  EXPECT_EQ(p->getProgress(), 0.0f);
  release(vec3(2.0f, 0.0f, 0.0f));
  step();
  // Leniency: progress is (distance - 0.1 d) / 0.9 d with d = 1.
  placeOn(smile, 0.5f * (1.0f - 0.55f));  // local x 0.225, world 0.45 → distance 0.55
  EXPECT_NEAR(p->getProgress(), 0.5f, 1e-4f);
  (void)brow;
}

TEST_F(BlendShapeGuideTest, TouchFarFromTheControlPointDoesNotGrabIt) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos", "smile_Neg"});
  auto* p = addPoint("Mouth");
  addLine(p, smr, "smile", 2.0f);
  step(4);
  p->handleTouchToggled(vec3(0.0f), true);
  // The raw position is set together with the argument so that both describe the same finger. With
  // the control point at the origin, a touch 0.9 away is refused and one 0.3 away is accepted.
  plane->lastRawTouchPosition = vec3(0.9f, 0.0f, 0.0f);
  p->handleTouchToggled(vec3(0.9f, 0.0f, 0.0f), true);
  EXPECT_FALSE(p->isTouchDown);
  plane->lastRawTouchPosition = vec3(0.3f, 0.0f, 0.0f);
  p->handleTouchToggled(vec3(0.3f, 0.0f, 0.0f), true);
  EXPECT_TRUE(p->isTouchDown);
}

TEST_F(BlendShapeGuideTest, ShapesShowOnlyWhileDraggedWhenSoConfigured) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos", "smile_Neg"});
  TweenManager tweens(engine);
  auto* p = addPoint("Mouth");
  p->onlyShowBlendShapesWhenTouchDown = true;
  auto* l = addLine(p, smr, "smile");
  step(3);
  // Position 0.4 would normally mean weight 80, but with no touch down the mesh stays neutral.
  placeOn(l, 0.4f);
  EXPECT_EQ(weight(smr, "smile_Pos"), 0.0f);
  plane->lastRawTouchPosition = l->worldPointAt(0.4f);
  p->handleTouchToggled(plane->lastRawTouchPosition, true);
  // The shape fades in and out through tweens, so the final weight is read only after enough
  // frames for the fade to finish.
  step(30);
  EXPECT_NEAR(weight(smr, "smile_Pos"), 80.0f, 1e-3f);
  p->cancelTouch();
  step(30);
  EXPECT_NEAR(weight(smr, "smile_Pos"), 0.0f, 1e-3f);
}

TEST_F(BlendShapeGuideTest, AutocompleteSlidesOntoTheSolutionAndStopsTheTouchPlane) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos", "smile_Neg"});
  TweenManager tweens(engine);
  setWeight(smr, "smile_Neg", 50.0f);
  auto* p = addPoint("Mouth");
  addLine(p, smr, "smile", 2.0f);
  step(4);
  EXPECT_TRUE(p->autocomplete(0.25f));
  step(30);
  // The goal weight of 50 on the negative side is -50 / 200 = -0.25 line lengths, which is -0.5
  // units on a line of length 2.
  EXPECT_NEAR(p->controlPoint->position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(weight(smr, "smile_Neg"), 50.0f, 1e-2f);
  EXPECT_EQ(p->getProgress(), 0.0f);
  EXPECT_FALSE(plane->enabled());
}

// A zero scale or length has no inverse: the line must neither divide by it nor write what it
// would produce.
TEST_F(BlendShapeGuideTest, ZeroScaleOrLengthCountsAsSolvedWithOneError) {
  for (int kind = 0; kind < 2; ++kind) {
    SCOPED_TRACE(kind == 0 ? "scale 0" : "length 0");
    // logCount searches the whole history, so the second pass would also count the first pass's
    // error without this.
    engine.logger().clearHistory();
    SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos", "smile_Neg"});
    setWeight(smr, "smile_Pos", 60.0f);
    auto* p = addPoint("Mouth");
    auto* l = addLine(p, smr, "smile", kind == 0 ? 1.0f : 0.0f);
    if (kind == 0) l->blendShapeScale = 0.0f;
    step(4);
    // Two placements and a sync in the opposite direction give the line several chances to divide
    // by zero or to log again; the error must still appear exactly once.
    placeOn(l, 0.3f);
    placeOn(l, -0.2f);
    l->syncControlPointWithBlendShapeValue();
    step();
    EXPECT_EQ(l->progress, 0.0f);
    EXPECT_TRUE(std::isfinite(l->targetX));
    EXPECT_TRUE(std::isfinite(weight(smr, "smile_Pos")));
    EXPECT_TRUE(std::isfinite(weight(smr, "smile_Neg")));
    EXPECT_TRUE(std::isfinite(p->controlPoint->position().x));
    EXPECT_EQ(p->getProgress(), 0.0f);
    EXPECT_EQ(logCount("Blend shape guide line Line smile has a blend shape scale or length of 0"),
              1);
    // Whatever writes a weight, the mesh never holds a NaN.
    smr->setBlendShapeWeight(0, std::nanf(""));
    EXPECT_EQ(smr->getBlendShapeWeight(0), 0.0f);
    engine.destroyImmediately(&p->sceneObject());
    engine.destroyImmediately(&smr->sceneObject());
  }
}

TEST_F(BlendShapeGuideTest, MissingShapeIsLoggedOnceAndTheOtherSideStillWorks) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"smile_Pos"});
  auto* p = addPoint("Mouth");
  auto* l = addLine(p, smr, "smile");
  step(3);
  EXPECT_EQ(logCount("Unable to find blend shape: smile_Neg for object: Face"), 1);
  // An index of -1 marks the side whose shape was not found.
  EXPECT_EQ(l->negativeBlendShapeIndex, -1);
  placeOn(l, 0.25f);
  EXPECT_NEAR(weight(smr, "smile_Pos"), 50.0f, 1e-3f);
  placeOn(l, -0.25f);
  EXPECT_EQ(weight(smr, "smile_Pos"), 0.0f);
  // The shorter text matches a message about any shape, so this also shows that moving to the
  // missing side logged nothing new.
  EXPECT_EQ(logCount("Unable to find blend shape"), 1);
}

TEST_F(BlendShapeGuideTest, MapLooksNamesUpBothWaysAndThrowsOnAMiss) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"a", "b", "a"});
  auto* map = smr->sceneObject().addComponent<BlendShapeMap>();
  EXPECT_EQ(map->getBlendShapeIndex("a"), 2);  // a later duplicate wins
  EXPECT_EQ(map->getBlendShapeName(1), "b");
  EXPECT_THROW(map->getBlendShapeIndex("c"), std::out_of_range);
  EXPECT_THROW(map->getBlendShapeName(7), std::out_of_range);
  EXPECT_TRUE(engine.logger().contains("Unable to find blend shape: 7 for object: Face"));
  SceneObject* character = engine.createObject("Character", levelObject);
  smr->sceneObject().setParent(character);
  // The hat has no mesh renderer, so adding the model above it covers a child without shapes.
  engine.createObject("Hat", &smr->sceneObject());
  character->addComponent<BlendShapeModel>();
  EXPECT_NE(smr->sceneObject().getComponent<BlendShapeMap>(), nullptr);
}

TEST_F(BlendShapeGuideTest, TransformLinesTurnAndSlideAnotherObject) {
  auto* p = addPoint("Head");
  SceneObject* head = engine.createObject("HeadBone", levelObject);
  SceneObject* tilt = engine.createObject("Tilt", levelObject);
  tilt->transform().setLocalEulerAngles(vec3(0.0f, 0.0f, 40.0f));
  SceneObject* other = engine.createObject("Other", levelObject);
  other->transform().setLocalEulerAngles(vec3(0.0f, 0.0f, -40.0f));
  // Transform lines move an object instead of a mesh, so they get no renderer. Centre to either
  // end blends towards the positive or negative transform.
  auto* turn = addLine<TransformGuideLine>(p, nullptr, "");
  turn->movedObject.reset(&head->transform());
  turn->positiveLocalTransform.reset(&tilt->transform());
  turn->negativeLocalTransform.reset(&other->transform());
  turn->centered = true;
  SceneObject* box = engine.createObject("Box", levelObject);
  auto* slide = addLine<TransformPositionGuideLine>(p, nullptr, "", 2.0f);
  slide->movedObject.reset(&box->transform());
  slide->centered = true;
  slide->ignoreAxisY = true;
  step(2);
  placeOn(turn, 0.25f);  // ratio 0.5: half way to +40 degrees
  EXPECT_NEAR(head->transform().localEulerAngles().z, 20.0f, 0.05f);
  EXPECT_NEAR(box->transform().position().x, 0.25f, 1e-4f);  // the same control point
  placeOn(turn, -0.5f);
  // Euler angles may come back as 320 instead of -40; the remainder brings both to -40 before
  // comparing.
  EXPECT_NEAR(std::remainder(head->transform().localEulerAngles().z, 360.0f), -40.0f, 0.05f);
}

// Capture and restore: the saver records the character's weights, and at level start the face
// comes back after the lines took their goals, with the control points seated to match.
TEST_F(BlendShapeGuideTest, SaverCapturesMeshesWithShapesAndRestoresThePose) {
  SceneObject* character = engine.createObject("Character", levelObject);
  SkinnedMeshRenderer* face = addMesh("Face", {"smile_Pos", "smile_Neg"});
  SkinnedMeshRenderer* boots = addMesh("Boots", {});
  face->sceneObject().setParent(character);
  boots->sceneObject().setParent(character);
  auto* model = character->addComponent<BlendShapeModel>();
  setWeight(face, "smile_Pos", 40.0f);
  auto* saver = engine.createObject("Saver", levelObject)->addComponent<BlendShapeSaver>();
  saver->model.reset(model);
  saver->generate();
  // Only the face yields a saved state, because the boots mesh has no shapes.
  ASSERT_EQ(saver->sceneObject().childCount(), 1u);
  auto* state = saver->sceneObject().child(0)->getComponent<BlendShapeSavedState>();
  EXPECT_EQ(saver->sceneObject().child(0)->name(), "Saved State (Face)");
  EXPECT_EQ(state->names, (std::vector<std::string>{"smile_Pos", "smile_Neg"}));
  EXPECT_EQ(state->values, (std::vector<float>{40.0f, 0.0f}));

  // The goal is a different face than the saved start.
  setWeight(face, "smile_Pos", 0.0f);
  setWeight(face, "smile_Neg", 80.0f);
  auto* p = addPoint("Mouth");
  auto* l = addLine(p, face, "smile", 2.0f);
  // The order within these steps matters: the line first takes its goal from the current 80 on the
  // negative side, (0 - 80) / 200 = -0.4, and only then does the saved 40 return. The other way
  // round, the restored face would become the goal.
  step(2);
  EXPECT_NEAR(weight(face, "smile_Pos"), 40.0f, 1e-3f);
  // 40 is 0.4 of the positive half: 0.2 line lengths from the centre.
  EXPECT_NEAR(p->controlPoint->position().x, 0.4f, 1e-4f);
  EXPECT_NEAR(l->targetX, -0.4f, 1e-5f);
  EXPECT_NEAR(p->getProgress(), 1.0f, 1e-4f);  // measured from the restored face
  saver->clearGenerated();
  // No step runs in between, so the generated children must be gone as soon as the call returns.
  EXPECT_EQ(saver->sceneObject().childCount(), 0u);
}

TEST_F(BlendShapeGuideTest, SavedStateTweensAndSkipsNamesTheMeshLacks) {
  SkinnedMeshRenderer* face = addMesh("Face", {"smile", "blink"});
  TweenManager tweens(engine);
  auto* state = engine.createObject("State", levelObject)->addComponent<BlendShapeSavedState>();
  state->renderer.reset(face);
  // Values belong to names, not to mesh indices: "blink" is third here but second on the mesh, and
  // the unknown "wink" between them must not shift it.
  state->names = {"smile", "wink", "blink"};
  state->values = {100.0f, 50.0f, std::nanf("")};
  state->duration = 0.5f;
  state->restore();
  // 15 frames of 1/60 s are 0.25 s, half of the duration. The wide range below accepts different
  // easing curves while ruling out a jump to either end.
  step(15, 1.0f / 60.0f);
  const float half = weight(face, "smile");
  EXPECT_GT(half, 10.0f);
  EXPECT_LT(half, 90.0f);
  step(30);
  EXPECT_NEAR(weight(face, "smile"), 100.0f, 1e-3f);
  // The saved value for this shape is NaN, which must end up as 0 on the mesh.
  EXPECT_EQ(weight(face, "blink"), 0.0f);
  EXPECT_TRUE(engine.logger().contains("Unable to find blend shape: wink for object: Face"));
}

}  // namespace
}  // namespace touchtest
