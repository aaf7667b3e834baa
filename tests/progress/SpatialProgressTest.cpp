/*
 * Checks progress measured from the scene: distance to a target, crossing a line, position along a
 * path, distance travelled, object and component flags, and painted texels. Most tests place an
 * object, read the provider and compare with a hand-worked value between 1 (nothing done) and 0
 * (done). Some providers sample positions when they are read, while others first need frames to
 * measure their start, so the order of moves, reads and steps is part of what is tested. The paint
 * tests share the fixture and add a helper that colours single texels.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Logger.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/path/PathComponent.h"
#include "platform/render/TexturePaint.h"
#include "progress/AccumulatedMovementProgressProvider.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/CrossLineProgressProvider.h"
#include "progress/EnabledComponentConditionProgressProvider.h"
#include "progress/PaintChannelProgressProvider.h"
#include "progress/PathProgressProvider.h"
#include "progress/VicinityProgressProvider.h"

using namespace platform;
using namespace game;

namespace {

class SpatialProgressTest : public ::testing::Test {
 protected:
  Transform* object(const std::string& name, vec3 position) {
    Transform* t = &engine.createObject(name)->transform();
    t->setPosition(position);
    return t;
  }
  Engine engine{EngineConfig{.consoleLog = false}};
};

TEST_F(SpatialProgressTest, VicinityMeasuresAgainstTheSettledStartDistance) {
  struct Case {
    const char* name;
    float leniency;
    float maxOriginal;
    bool ignoreY;
    vec3 start;
    vec3 at;
    float expected;
  };
  // The result is the current distance over the start distance, capped at 1. Leniency comes off
  // the current distance once and off the start twice: with 0.5, (2 - 0.5) / (4 - 1) = 0.5, and
  // with 3 the start becomes 4 - 6 = -2, so there is no way left to measure. A cap of 2 replaces
  // the start distance of 5, so being 3 away gives 1 and being 1 away gives 0.5.
  const std::vector<Case> cases{
      {"halfway", 0.0f, 0.0f, false, {4, 0, 0}, {2, 0, 0}, 0.5f},
      {"farther than the start", 0.0f, 0.0f, false, {4, 0, 0}, {0, 0, 6}, 1.0f},
      {"leniency off twice", 0.5f, 0.0f, false, {4, 0, 0}, {2, 0, 0}, 0.5f},
      {"within the leniency", 0.5f, 0.0f, false, {4, 0, 0}, {0.3f, 0, 0}, 0.0f},
      {"capped start, outside the cap", 0.0f, 2.0f, false, {5, 0, 0}, {3, 0, 0}, 1.0f},
      {"capped start, inside the cap", 0.0f, 2.0f, false, {5, 0, 0}, {1, 0, 0}, 0.5f},
      {"ignored height", 0.0f, 0.0f, true, {4, 0, 0}, {0, 5, 0}, 0.0f},
      // No way to normalise by: the goal counts as reached, wherever the object goes.
      {"started at the target", 0.0f, 0.0f, false, {0, 0, 0}, {3, 0, 0}, 0.0f},
      {"leniency larger than the way", 3.0f, 0.0f, false, {4, 0, 0}, {10, 0, 0}, 0.0f},
  };
  // History is kept so that the end of the test can check that none of the cases logged a message,
  // including those with nothing to divide by.
  engine.logger().setKeepHistory(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* target = object("Target", vec3(0.0f));
    Transform* moved = object("Moved", c.start);
    SceneObject* host = engine.createObject("Vicinity");
    // Inactive until the fields are set, so the provider does not start with an empty target.
    host->setActive(false);
    auto* p = host->addComponent<VicinityProgressProvider>();
    p->target.reset(target);
    p->movedObject.reset(moved);
    p->leniencyDistance = c.leniency;
    p->maxOriginalDistanceFromTarget = c.maxOriginal;
    p->ignoreYAxisDistance = c.ignoreY;
    host->setActive(true);
    EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);  // nothing measured before its first frame
    // The start distance is taken during the first frames, so the object must stay put until they
    // have passed.
    for (int i = 0; i < 3; ++i) engine.step();
    moved->setPosition(c.at);
    // Repeated reads must agree: reading does not change what is measured.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p->getProgress(), c.expected, 1e-5f);
    EXPECT_NEAR(p->lastProgress, c.expected, 1e-5f);
  }
  EXPECT_TRUE(engine.logger().history().empty());
}

TEST_F(SpatialProgressTest, VicinityTakesTheStartDistanceAfterTheRigSettles) {
  Transform* target = object("Target", vec3(0.0f));
  Transform* moved = object("Moved", {8, 0, 0});
  auto* p = engine.createObject("Vicinity")->addComponent<VicinityProgressProvider>();
  p->target.reset(target);
  p->movedObject.reset(moved);
  p->ignoreXAxisDistance = true;
  engine.step();                                         // first frame: measured at once
  EXPECT_FLOAT_EQ(p->originalDistanceFromTarget, 0.0f);  // x is ignored
  // Moved while the provider is still settling, so the start distance is measured again and
  // becomes the 4 units along z.
  moved->setPosition({8, 0, 4});
  engine.step();
  engine.step();
  EXPECT_FLOAT_EQ(p->originalDistanceFromTarget, 4.0f);
  // On the ignored axis the target takes the moved object's own coordinate, 8 instead of 0, so x
  // adds nothing to the distance.
  EXPECT_EQ(p->getTargetPosition(), vec3(8, 0, 0));
  // One unit is left of the original 4, hence 0.25; the change in x has no effect.
  moved->setPosition({-3, 0, 1});
  EXPECT_NEAR(p->getProgress(), 0.25f, 1e-6f);
  EXPECT_EQ(p->lastMovedObjectPosition, vec3(-3, 0, 1));
}

TEST_F(SpatialProgressTest, CrossLineReportsTheEvaluationOfTheFrameBefore) {
  Transform* line = object("Line", {3, 7, 0});
  Transform* moved = object("Moved", {1, 0, 0});
  auto* p = engine.createObject("CrossLine")->addComponent<CrossLineProgressProvider>();
  p->targetPoint.reset(line);
  p->movedObject.reset(moved);
  p->mustBeGreaterThan = true;
  engine.step();
  EXPECT_FLOAT_EQ(p->threshold, 3.0f);
  // Moved after the first frame but before initialisation ends. The start distance is therefore 3
  // - 2 = 1, not the 2 units from the first position.
  moved->setPosition({2, 0, 0});
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);  // not initialised yet
    engine.step();
  }
  EXPECT_TRUE(p->initialized);
  EXPECT_FLOAT_EQ(p->originalDistanceBetweenMovedObjectAndTargetAxisPoint, 1.0f);
  // A read returns the last finished evaluation and requests a new one, which runs in the next
  // frame. Getting the value for a position thus takes a read, a step and another read.
  auto settle = [&](vec3 at) {
    moved->setPosition(at);
    p->getProgress();
    p->getProgress();  // a second read in the same frame shares the pending evaluation
    engine.step();
    return p->getProgress();
  };
  // The start distance was taken at x = 2, one unit short of the line.
  EXPECT_NEAR(settle({1.5f, 0, 0}), 1.0f, 1e-6f);
  EXPECT_NEAR(settle({2.5f, 0, 0}), 0.5f, 1e-6f);
  EXPECT_NEAR(settle({3, 0, 0}), 0.0f, 1e-6f);  // on the line: no distance left
  EXPECT_NEAR(settle({3.5f, 0, 0}), 0.0f, 1e-6f);
  EXPECT_NEAR(settle({-4, 0, 0}), 1.0f, 1e-6f);  // capped
  // The line follows its point.
  line->setPosition({-5, 0, 0});
  EXPECT_NEAR(settle({-4, 0, 0}), 0.0f, 1e-6f);
}

// The start distance is zero here, so there is no ratio to form. Progress stays at 1 until the
// object is past the line, then goes straight to 0. Being exactly on the line is not enough, and
// with mustBeGreaterThan left at its default the far side is the lower one.
TEST_F(SpatialProgressTest, CrossLineStartingOnTheLineWaitsForTheCrossing) {
  Transform* line = object("Line", {0, 2, 0});
  Transform* moved = object("Moved", {5, 2, 0});
  auto* p = engine.createObject("CrossLine")->addComponent<CrossLineProgressProvider>();
  p->targetPoint.reset(line);
  p->movedObject.reset(moved);
  p->axis = CrossLineProgressProvider::Axis::Y;
  for (int i = 0; i < 5; ++i) engine.step();
  ASSERT_TRUE(p->initialized);
  p->getProgress();
  engine.step();
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  // The read just before this has already requested an evaluation. The next frame runs it with the
  // new position, so one step is enough.
  moved->setPosition({5, 1.9f, 0});
  engine.step();
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

TEST_F(SpatialProgressTest, PathFallsTowardsEitherEnd) {
  SceneObject* pathObject = engine.createObject("Path");
  auto* creator = pathObject->addComponent<PathComponent>();
  const std::vector<vec3> anchors{{0, 0, 0}, {10, 0, 0}};
  creator->setBezierPath(BezierPath(anchors));
  Transform* moved = object("Moved", vec3(0.0f));
  SceneObject* host = engine.createObject("PathProgress");
  // The path is taken on activation, so the creator has to be assigned first.
  host->setActive(false);
  auto* p = host->addComponent<PathProgressProvider>();
  p->pathCreator.reset(creator);
  p->movedObject.reset(moved);
  p->progressionPathDistance = 2.0f;
  host->setActive(true);
  ASSERT_NEAR(p->pathLength, 10.0f, 1e-3f);
  struct Case {
    float x;
    float expected;
  };
  // Progress is the distance along the path to the nearer end, divided by 2 and capped at 1: x =
  // 9.5 is 0.5 from the end and gives 0.25, and x = 5 is too far from both ends. Positions beyond
  // an end, such as -3, count as that end.
  for (const Case& c : std::vector<Case>{{1, 0.5f},
                                         {9, 0.5f},
                                         {2, 1.0f},
                                         {5, 1.0f},
                                         {8, 1.0f},
                                         {0, 0.0f},
                                         {10, 0.0f},
                                         {-3, 0.0f},
                                         {9.5f, 0.25f}}) {
    // The object is held one unit above the path, which does not matter: the nearest point on the
    // path is what counts.
    moved->setPosition({c.x, 1, 0});
    EXPECT_NEAR(p->getProgress(), c.expected, 1e-3f) << "at x = " << c.x;
  }
  // The path is the one taken at creation: moving the creator afterwards changes nothing.
  pathObject->transform().setPosition({100, 0, 0});
  moved->setPosition({1, 0, 0});
  EXPECT_NEAR(p->getProgress(), 0.5f, 1e-3f);
}

// With no path, or one of zero length, progress stays at 1. This is the opposite of the vicinity
// provider, where having no distance to cover counts as done.
TEST_F(SpatialProgressTest, PathWithoutAWayStaysAtTheStart) {
  Transform* moved = object("Moved", vec3(0.0f));
  auto* none = engine.createObject("NoPath")->addComponent<PathProgressProvider>();
  none->movedObject.reset(moved);
  none->progressionPathDistance = 2.0f;
  EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);

  // Both anchors at one point: no ends to reach.
  auto* creator = engine.createObject("Dot")->addComponent<PathComponent>();
  const std::vector<vec3> dot{{0, 0, 0}, {0, 0, 0}};
  creator->setBezierPath(BezierPath(dot));
  none->pathCreator.reset(creator);
  EXPECT_FLOAT_EQ(none->getProgress(), 1.0f);
}

// No frame is stepped between the moves, so it is the reads that add up the distance. A move that
// is undone before the next read would not be counted.
TEST_F(SpatialProgressTest, AccumulatedMovementCountsEveryWay) {
  Transform* moved = object("Moved", {7, 0, 0});
  auto* p = engine.createObject("Accumulated")->addComponent<AccumulatedMovementProgressProvider>();
  p->movedTransform.reset(moved);
  p->requiredDistance = 5.0f;
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);  // read before the first frame: counts from here
  engine.step();
  moved->setPosition({9, 0, 0});
  EXPECT_NEAR(p->getProgress(), 0.6f, 1e-6f);
  // Going back to the start still adds 2, making 4 of 5 and leaving 0.2. Another 4 along z makes
  // 8, and 1 - 8 / 5 = -0.6.
  moved->setPosition({7, 0, 0});
  EXPECT_NEAR(p->getProgress(), 0.2f, 1e-6f);
  moved->setPosition({7, 0, 4});
  EXPECT_NEAR(p->getProgress(), -0.6f, 1e-6f);  // unclamped
  // With no distance required the result stays at 1 instead of dividing by zero, yet movement is
  // still added: 8 + 1 = 9.
  p->requiredDistance = 0.0f;
  moved->setPosition({7, 0, 5});
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  EXPECT_NEAR(p->accumulatedDistance, 9.0f, 1e-5f);
}

// The result is 0 when the objects' own flags all match the wanted state and 1 otherwise. A
// missing main object fails in both modes, so reversing the test does not turn its absence into
// success.
TEST_F(SpatialProgressTest, ActiveObjectConditionTestsEachObjectsOwnFlag) {
  struct Case {
    const char* name;
    std::vector<bool> active;  // first is obj, the rest additionalObjects
    bool reverse;
    bool missingObj;
    float expected;
  };
  const std::vector<Case> cases{
      {"all active", {true, true, true}, false, false, 0.0f},
      {"second inactive", {true, false, true}, false, false, 1.0f},
      {"reverse, all inactive", {false, false}, true, false, 0.0f},
      {"reverse, one active", {false, true}, true, false, 1.0f},
      {"missing object", {true}, false, true, 1.0f},
      {"missing object, reversed", {false}, true, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An inactive parent does not make its active children fail.
    SceneObject* parent = engine.createObject("Parent");
    parent->setActive(false);
    auto* p =
        engine.createObject("Condition")->addComponent<ActiveObjectConditionProgressProvider>();
    p->reverse = c.reverse;
    for (size_t i = 0; i < c.active.size(); ++i) {
      SceneObject* o = engine.createObject("O", parent);
      o->setActive(c.active[i]);
      if (i == 0) {
        // The object is still created in the missing case, but the provider is never given it.
        if (!c.missingObj) p->obj.reset(o);
      } else {
        p->additionalObjects.emplace_back(o);
      }
    }
    EXPECT_FLOAT_EQ(p->getProgress(), c.expected);
  }
}

TEST_F(SpatialProgressTest, EnabledComponentConditionFollowsTheFlagOrTheForce) {
  auto* p =
      engine.createObject("Condition")->addComponent<EnabledComponentConditionProgressProvider>();
  // With no component assigned, the condition is not met.
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  SceneObject* other = engine.createObject("Other");
  // Used here just as a component with an enabled flag; its own progress is not read.
  auto* watched = other->addComponent<AccumulatedMovementProgressProvider>();
  watched->setEnabled(false);
  p->component.reset(watched);
  EXPECT_FALSE(p->evaluateProgressCondition());
  other->setActive(false);
  watched->setEnabled(true);
  EXPECT_TRUE(p->evaluateProgressCondition());  // its own flag, whatever its object does
  watched->setEnabled(false);
  // Forcing overrides the flag, which was switched off again just before.
  p->setForceEnabled(true);
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

class PaintTest : public SpatialProgressTest {
 protected:
  // One texel per stamp: a tiny brush at the texel's centre.
  static void paintTexel(PaintableTexture& t, int x, int y, vec4 color) {
    PaintBrush b;
    b.radius = 0.0f;
    b.color = color;
    // Adding half a texel aims at the centre. With a radius of 0, aiming at the texel's edge could
    // pick its neighbour.
    t.stamp(b, {(x + 0.5f) / t.width(), (y + 0.5f) / t.height()});
  }
};

TEST_F(PaintTest, ChannelProviderFollowsTheCounter) {
  auto texture = std::make_shared<PaintableTexture>(20, 10, vec4(1.0f));
  auto* counter = engine.createObject("Counter")->addComponent<PaintChangeCounter>();
  counter->setTexture(texture);
  counter->channel = 1;  // painting red into white lowers green
  auto* p = engine.createObject("Paint")->addComponent<PaintChannelProgressProvider>();
  p->targetCount = 200;
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);  // no counter yet
  p->counter.reset(counter);
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  // The column and row derived from i give 50 different texels, so none is counted twice: 1 - 50 /
  // 200 = 0.75.
  for (int i = 0; i < 50; ++i) paintTexel(*texture, i % 20, i / 20, {1, 0, 0, 1});
  EXPECT_FLOAT_EQ(p->getProgress(), 0.75f);
  // lastProgress holds the share done, 50 / 200, not the remaining share that getProgress returns.
  EXPECT_FLOAT_EQ(p->lastProgress, 0.25f);
  // 50 painted texels exceed a target of 40, and the result stops at 0 instead of going negative.
  p->targetCount = 40;
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
  p->targetCount = 0;  // nothing asked for
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

// The count is the number of texels that now differ from the reference by more than the tolerance,
// not the number of stamps. Repainting a texel adds nothing, and restoring its colour takes it out
// again.
TEST_F(PaintTest, CounterKeepsTrackOfRepaintsAndLongStrokes) {
  auto texture = std::make_shared<PaintableTexture>(64, 64, vec4(0, 0, 0, 1));
  auto* counter = engine.createObject("Counter")->addComponent<PaintChangeCounter>();
  counter->setTexture(texture);
  counter->tolerance = 10;
  EXPECT_EQ(counter->count(), 0);
  paintTexel(*texture, 3, 3, {1, 0, 0, 1});
  paintTexel(*texture, 3, 3, {1, 1, 0, 1});      // same texel twice
  // 0.02 of 255 is about 5, inside the tolerance of 10. The strong green and blue do not matter,
  // because red is the channel being watched.
  paintTexel(*texture, 4, 3, {0.02f, 1, 1, 1});  // red within the tolerance
  EXPECT_EQ(counter->count(), 1);
  paintTexel(*texture, 3, 3, {0, 0, 0, 1});  // painted back to the reference
  EXPECT_EQ(counter->count(), 0);
  // More stamps between two reads than the texture remembers one by one.
  for (int i = 0; i < 600; ++i) paintTexel(*texture, i % 64, i / 64, {1, 1, 1, 1});
  EXPECT_EQ(counter->count(), 600);
  // Clearing changes the whole texture without a stamp, and the counter has to notice that too.
  texture->clear(vec4(1.0f));
  EXPECT_EQ(counter->count(), 64 * 64);
  // The white texture becomes the new reference, so nothing differs from it any more.
  counter->captureReference();
  EXPECT_EQ(counter->count(), 0);
}

TEST_F(PaintTest, BrushTipPaintsOnlyWhileTouchingTheSurface) {
  SceneObject* board = engine.createObject("Board");
  board->transform().setPosition({0, 1, 0});
  auto* surface = board->addComponent<PaintableSurface>();
  surface->textureWidth = 40;
  surface->textureHeight = 40;
  surface->size = {2, 2};
  surface->clearColor = vec4(1.0f);
  auto* counter = board->addComponent<PaintChangeCounter>();
  counter->surface.reset(surface);
  // Red paint on white takes blue from full to 0, so blue shows where the tip has been.
  counter->channel = 2;
  EXPECT_EQ(counter->count(), 0);

  SceneObject* tipObject = engine.createObject("Tip");
  tipObject->transform().setPosition({-0.5f, 1.02f, 0});
  auto* tip = tipObject->addComponent<PaintBrushTip>();
  tip->surface.reset(surface);
  // 40 texels over 2 units are 20 per unit, so the radius covers 2 texels. A disc of that size has
  // about 12.6 texels, and the bounds of 4 and 25 leave room for edge rounding.
  tip->radius = 0.1f;  // two texels
  tip->color = {1, 0, 0, 1};
  engine.step();
  const int dot = counter->count();
  EXPECT_GT(dot, 4);
  EXPECT_LT(dot, 25);
  // One unit is crossed in a single frame. The tip must paint the stretch between its two
  // positions, or there would be just two dots.
  tipObject->transform().setPosition({0.5f, 1.0f, 0});
  engine.step();
  // A band 20 texels long and about 4 wide, with no gaps.
  const int band = counter->count();
  EXPECT_GT(band, 20 * 3);
  EXPECT_LT(band, 24 * 5);
  const ImageData& img = surface->paintTexture()->image();
  // Blue is checked along the middle row, well inside the band, where a gap between stamps would
  // show up as a value other than 0.
  for (int x = 15; x <= 25; ++x) EXPECT_EQ(img.at(x, 20)[2], 0) << x;
  // Lifted off: moving on paints nothing.
  tipObject->transform().setPosition({0.5f, 1.5f, 0.5f});
  engine.step();
  tipObject->transform().setPosition({-0.5f, 1.5f, 0.5f});
  engine.step();
  EXPECT_EQ(counter->count(), band);
}

}  // namespace
