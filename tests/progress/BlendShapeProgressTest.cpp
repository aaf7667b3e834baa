/*
 * Places blend shape guide lines at chosen positions and checks what the progress components make
 * of them. Progress falls towards 0 as a point nears its target. One test averages several points,
 * one adds up movement in both directions, and one watches a line pass through a window. The
 * meshes, points and lines come from the shared fixture, and a few frames are stepped before the
 * lines are moved.
 */
#include <gtest/gtest.h>

#include "../guides/BlendShapeFixture.h"
#include "progress/blendshape/BlendShapeProgress.h"

namespace touchtest {
namespace {

class BlendShapeProgressTest : public BlendShapeFixture {};

TEST_F(BlendShapeProgressTest, ProviderAveragesTheCountedPoints) {
  SkinnedMeshRenderer* smr =
      addMesh("Face", {"a_Pos", "a_Neg", "b_Pos", "b_Neg", "c_Pos", "c_Neg"});
  setWeight(smr, "a_Pos", 100.0f);
  setWeight(smr, "b_Pos", 100.0f);
  BlendShapeGuidePoint* points[3];
  BlendShapeGuideLine* lines[3];
  const char* names[3] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    points[i] = addPoint(names[i], vec3(0.0f, float(i), 0.0f));
    lines[i] = addLine(points[i], smr, names[i]);
  }
  // The flag has to be set before the provider is created, because the provider gathers its points
  // at that moment and leaves this one out.
  points[2]->ignoreProgress = true;
  auto* provider =
      engine.createObject("Goal", levelObject)->addComponent<BlendShapeProgressProvider>();
  ASSERT_EQ(provider->points.size(), 2u);
  step(3);
  EXPECT_NEAR(provider->getProgress(), 1.0f, 1e-5f);
  // Point a now sits on its target and gives 0 while b still gives 1, so the average is 0.5.
  placeOn(lines[0], 0.5f);
  EXPECT_NEAR(provider->getProgress(), 0.5f, 1e-5f);
  EXPECT_EQ(provider->lastProgress, provider->getProgress());

  auto* empty = engine.createObject("Empty")->addComponent<BlendShapeProgressProvider>();
  EXPECT_EQ(empty->getProgress(), 1.0f);
}

TEST_F(BlendShapeProgressTest, AccumulatedMovementCountsBothDirectionsAndKeepsFalling) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"a_Pos", "a_Neg"});
  setWeight(smr, "a_Pos", 100.0f);  // target 0.5: progress 0.8 at the centre (dead zone 0.1)
  auto* p = addPoint("A");
  auto* l = addLine(p, smr, "a");
  auto* provider = engine.createObject("Wiggle", levelObject)
                       ->addComponent<BlendShapeAccumulatedMovementProgressProvider>();
  provider->targetAccumulateProgress = 1.6f;
  step(3);
  EXPECT_NEAR(provider->initialAccumulatedProgress, 0.8f, 1e-5f);
  placeOn(l, 0.3f);  // progress 0.2
  // This read takes in the fall from 0.8 to 0.2 before the point turns back. Measured end to end,
  // the move from 0.8 to 0.7 would be just 0.1.
  provider->getProgress();
  placeOn(l, 0.05f);  // progress 0.7: moved 0.6 and back 0.5
  EXPECT_NEAR(provider->getProgress(), 1.0f - 1.1f / 1.6f, 1e-4f);
  EXPECT_NEAR(provider->getProgress(), 1.0f - 1.1f / 1.6f, 1e-4f);  // a second reader adds nothing
  // Reaching the target adds another 0.7, so the total is 1.8 of the required 1.6 and the result
  // is 1 - 1.8 / 1.6 = -0.125: the value is not clamped at 0.
  placeOn(l, 0.5f);
  EXPECT_LT(provider->getProgress(), 0.0f);
  // A guide point of a wiggle stage reports the provider's value.
  p->progressProvider.reset(provider);
  EXPECT_EQ(p->getProgress(), provider->getProgress());
}

TEST_F(BlendShapeProgressTest, LineTriggerFiresOnEnteringAndLeavingItsWindow) {
  SkinnedMeshRenderer* smr = addMesh("Face", {"a_Pos", "a_Neg"});
  auto* p = addPoint("A");
  auto* l = addLine(p, smr, "a");
  auto* t = engine.createObject("Window", levelObject)->addComponent<BlendShapeProgressTrigger>();
  t->blendShapeGuide.reset(l);
  t->progress = 0.5f;
  t->variance = 0.1f;
  std::vector<bool> heard;
  t->listeners.addListener([&](bool b) { heard.push_back(b); });
  step(2);
  // The window spans ratios 0.4 to 0.6 and the ratio here is twice the position, so the line
  // enters once, and 0.35 (ratio 0.7) is outside again.
  for (float u : {0.1f, 0.2f, 0.25f, 0.3f, 0.35f}) placeOn(l, u);  // ratios 0.2 .. 0.7
  step();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace touchtest
