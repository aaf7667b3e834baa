/*
 * Plays a level of two stages driven by positions in space: a hand must come near a lamp that is
 * lit, then a brush must paint a board. SetUp() builds the whole level inactive and activates it
 * last, with the paint stage off until the first one hands over. The single test moves hand and
 * brush between steps, and runUntil() tells whether a stage ended within a given time.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TexturePaint.h"
#include "progress/ActiveObjectConditionProgressProvider.h"
#include "progress/PaintChannelProgressProvider.h"
#include "progress/VicinityProgressProvider.h"
#include "story/BlendShapeLevel.h"
#include "story/GuideCutScene.h"

using namespace platform;
using namespace game;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A two-stage level: bring the hand to the lamp and switch it on, then paint most of a board.
class SpatialStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* levelObject = engine.createObject("Level");
    levelObject->setActive(false);
    levelObject->addComponent<BlendShapeLevel>();
    hand = &engine.createObject("Hand", levelObject)->transform();
    hand->setPosition({0, 1, 0});
    lamp = engine.createObject("Lamp", levelObject);
    lamp->transform().setPosition({2, 1, 0});
    light = engine.createObject("Light", lamp);
    light->setActive(false);

    SceneObject* s1 = engine.createObject("Reach", levelObject);
    reach = s1->addComponent<GuideCutScene>();
    auto* near = engine.createObject("Goal", s1)->addComponent<VicinityProgressProvider>();
    near->target.reset(&lamp->transform());
    near->movedObject.reset(hand);
    // The lamp is at x = 2, so the hand at x = 1.85 is 0.15 away: outside this distance, yet close
    // enough for the progress threshold.
    near->leniencyDistance = 0.1f;
    near->delayBeforeFinish = 0.3f;
    reach->progressProvider.reset(near);
    auto* lit =
        engine.createObject("Lit", s1)->addComponent<ActiveObjectConditionProgressProvider>();
    lit->obj.reset(light);
    lit->ignoredByParentCompositeProgressProvider = true;
    reach->additionalCompletionCondition.reset(lit);

    SceneObject* s2 = engine.createObject("Paint", levelObject);
    s2->setActive(false);
    paint = s2->addComponent<GuideCutScene>();
    SceneObject* board = engine.createObject("Board", s2);
    board->transform().setPosition({0, 0, 5});
    surface = board->addComponent<PaintableSurface>();
    // A 1 x 1 board of 20 x 20 texels has texels 0.05 wide, so a brush of radius 0.1 spans about
    // four of them.
    surface->textureWidth = surface->textureHeight = 20;
    surface->size = {1, 1};
    auto* counter = board->addComponent<PaintChangeCounter>();
    counter->surface.reset(surface);
    counter->channel = 1;
    auto* painted = engine.createObject("Goal", s2)->addComponent<PaintChannelProgressProvider>();
    painted->counter.reset(counter);
    painted->targetCount = 20 * 20;
    painted->delayBeforeFinish = 0.3f;
    paint->progressProvider.reset(painted);
    reach->next.reset(paint);
    auto* tip =
        engine.createObject("Tip", hand->sceneObject().parent())->addComponent<PaintBrushTip>();
    tip->surface.reset(surface);
    tip->radius = 0.1f;
    // Lifting the tip to y = 1 puts it far beyond this distance, so moving between rows leaves no
    // paint.
    tip->maxDistance = 0.05f;
    brush = &tip->transform();
    brush->setPosition({0, 1, 5});  // above the board
    levelObject->setActive(true);
  }
  bool runUntil(const GuideCutScene* stage, float seconds) {
    for (float t = 0.0f; t < seconds; t += FRAME) {
      engine.step(FRAME);
      if (!stage->sceneObject().activeSelf()) return true;
    }
    return false;
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  Transform* hand = nullptr;
  Transform* brush = nullptr;
  SceneObject* lamp = nullptr;
  SceneObject* light = nullptr;
  GuideCutScene* reach = nullptr;
  GuideCutScene* paint = nullptr;
  PaintableSurface* surface = nullptr;
};

TEST_F(SpatialStageTest, StagesAdvanceOnceTheHandIsThereAndTheBoardIsPainted) {
  EXPECT_FALSE(runUntil(reach, 0.5f));
  hand->setPosition({1, 1, 0});  // halfway
  EXPECT_FALSE(runUntil(reach, 1.5f));
  hand->setPosition({1.85f, 1, 0});  // within the threshold, but the lamp is off
  EXPECT_FALSE(runUntil(reach, 1.5f));
  light->setActive(true);
  ASSERT_TRUE(runUntil(reach, 1.5f));
  ASSERT_TRUE(paint->sceneObject().activeSelf());

  // Paint the board row by row: two thirds is not enough, all of it is.
  auto sweep = [&](float z0, float z1) {
    // Rows are 0.1 apart: the first call paints six from z = -0.5 to about 0, the second five from
    // 0.05 to 0.45, and the radius of 0.1 covers the rest up to 0.5.
    for (float z = z0; z <= z1; z += 0.1f) {
      brush->setPosition({-0.5f, 0, 5 + z});
      engine.step(FRAME);
      // The tip crosses the board in one frame, so the row fills only if paint is laid along the
      // path between the two positions.
      brush->setPosition({0.5f, 0, 5 + z});
      engine.step(FRAME);
      brush->setPosition({0.5f, 1, 5 + z});  // lift between rows
      engine.step(FRAME);
    }
  };
  sweep(-0.5f, 0.05f);
  EXPECT_FALSE(runUntil(paint, 1.5f));
  sweep(0.05f, 0.5f);
  EXPECT_TRUE(runUntil(paint, 1.5f));
}

}  // namespace
