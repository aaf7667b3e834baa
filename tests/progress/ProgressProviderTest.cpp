/*
 * Exercises the progress providers that need no geometry: averages and minimums over children,
 * countdowns, timers, hand-set values, and a listener that forwards changes. Progress is 1 at the
 * start and falls to 0 at the goal. Composites gather their children when they become active, so
 * several tests build the hierarchy under an inactive root and switch it on last. Hand-set
 * providers made by the fixture serve as the inputs.
 */
#include <gtest/gtest.h>

#include "guides/GuidePoint.h"
#include "platform/core/Engine.h"
#include "progress/AndProgressProvider.h"
#include "progress/AutocompletedGuidePointsProgressProvider.h"
#include "progress/CompositeProgressProviderChildrenSetter.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/OrProgressProvider.h"
#include "progress/ProgressListener.h"
#include "progress/TimedProgressProvider.h"

using namespace platform;
using namespace game;

namespace {

class ProgressTest : public ::testing::Test {
 protected:
  // The provider goes on a new object below parent, not on parent itself, so value(root, v) makes
  // a direct child of root. A null parent leaves the object outside the composite's hierarchy.
  CustomValueProgressProvider* value(SceneObject* parent, float v, const std::string& name = "V") {
    auto* p = engine.createObject(name, parent)->addComponent<CustomValueProgressProvider>();
    p->progress = v;
    return p;
  }
  Engine engine{EngineConfig{.consoleLog = false}};
};

TEST_F(ProgressTest, CompositesCombineTheirChildren) {
  struct Case {
    bool isAnd;
    std::vector<float> children;
    float expected;
  };
  // The "and" composite averages: (0.1 + 0.5) / 2 = 0.3, and 1 with no children. The "or" results
  // equal the smallest child, capped at 1, less 0.1: 0.35 gives 0.25, while 1.5 and 2.0, or no
  // children, give 1 - 0.1 = 0.9.
  for (const Case& c : std::vector<Case>{{true, {0.1f, 0.5f}, 0.3f},
                                         {true, {}, 1.0f},
                                         {false, {0.35f, 0.8f}, 0.25f},
                                         {false, {1.5f, 2.0f}, 0.9f},
                                         {false, {}, 0.9f}}) {
    SceneObject* root = engine.createObject("Composite");
    // Inactive until the children exist, because the list is gathered on activation.
    root->setActive(false);
    CompositeProgressProvider* composite =
        c.isAnd ? static_cast<CompositeProgressProvider*>(root->addComponent<AndProgressProvider>())
                : root->addComponent<OrProgressProvider>();
    for (float v : c.children) value(root, v);
    root->setActive(true);
    EXPECT_NEAR(composite->getProgress(), c.expected, 1e-6f);
  }
}

TEST_F(ProgressTest, CollectionTakesOwnObjectAndDirectChildrenOnly) {
  SceneObject* root = engine.createObject("Composite");
  root->setActive(false);
  auto* composite = root->addComponent<AndProgressProvider>();
  auto* own = root->addComponent<CustomValueProgressProvider>();
  own->progress = 0.2f;
  SceneObject* child = engine.createObject("Child", root);
  auto* direct = value(root, 0.6f);
  value(child, 0.9f, "Grandchild");  // two levels down: not collected
  auto* ignored = value(root, 0.0f);
  ignored->ignoredByParentCompositeProgressProvider = true;
  SceneObject* off = engine.createObject("Off", root);
  value(off, 0.0f);
  off->setActive(false);
  root->setActive(true);
  // The composite's own object comes first and the direct child after it, giving (0.2 + 0.6) / 2 =
  // 0.4. The composite does not list itself, although it is a provider on the same object.
  ASSERT_EQ(composite->providers.size(), 2u);
  EXPECT_EQ(composite->providers[0].get(), own);
  EXPECT_EQ(composite->providers[1].get(), direct);
  EXPECT_NEAR(composite->getProgress(), 0.4f, 1e-6f);
  // A provider that adds itself again counts twice.
  composite->addProvider(direct);
  EXPECT_NEAR(composite->getProgress(), (0.2f + 0.6f + 0.6f) / 3.0f, 1e-6f);
  EXPECT_NEAR(composite->lastProgress, (0.2f + 0.6f + 0.6f) / 3.0f, 1e-6f);
}

TEST_F(ProgressTest, ConfiguredListStillDropsItselfAndIgnoredProviders) {
  SceneObject* root = engine.createObject("Composite");
  root->setActive(false);
  auto* composite = root->addComponent<OrProgressProvider>();
  auto* a = value(nullptr, 0.5f);
  auto* b = value(nullptr, 0.1f);
  b->ignoredByParentCompositeProgressProvider = true;
  // The list is filled before activation, which filters it. The composite must drop itself, or
  // reading its progress would call itself without end.
  composite->providers = {Ref<ProgressProvider>(composite), Ref<ProgressProvider>(a),
                          Ref<ProgressProvider>(b)};
  root->setActive(true);
  ASSERT_EQ(composite->providers.size(), 1u);
  EXPECT_EQ(composite->providers[0].get(), a);
}

TEST_F(ProgressTest, ChildrenSetterReplacesTheCompositesList) {
  SceneObject* root = engine.createObject("Composite");
  auto* composite = root->addComponent<AndProgressProvider>();
  auto* a = value(nullptr, 0.4f);
  auto* setter = root->addComponent<CompositeProgressProviderChildrenSetter>();
  // Disabled while its list is filled, because enabling it is what hands the list to the
  // composite.
  setter->setEnabled(false);
  setter->progressProviders = {Ref<ProgressProvider>(a)};
  setter->setEnabled(true);
  ASSERT_EQ(composite->providers.size(), 1u);
  EXPECT_NEAR(composite->getProgress(), 0.4f, 1e-6f);
}

TEST_F(ProgressTest, AutocompletedGuidePointsCountDown) {
  auto* p = engine.createObject("P")->addComponent<AutocompletedGuidePointsProgressProvider>();
  for (int i = 0; i < 4; ++i)
    p->guidePoints.emplace_back(engine.createObject("G")->addComponent<GuidePoint>());
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  // The point counts as done at once, with no frame stepped, leaving 3 of 4 open: 0.75.
  p->guidePoints[1]->autocomplete(0.5f);
  EXPECT_FLOAT_EQ(p->getProgress(), 0.75f);
  for (auto& g : p->guidePoints) g->autocompleted = true;
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

TEST_F(ProgressTest, CustomValueClampsItsSteps) {
  auto* p = value(nullptr, 0.5f);
  // 0.5 + 0.7 stops at 1 instead of 1.2, and the next step of -2 stops at 0.
  p->addProgress(0.7f);
  EXPECT_FLOAT_EQ(p->getProgress(), 1.0f);
  p->addProgress(-2.0f);
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

TEST_F(ProgressTest, TimedCountsFromItsFirstFrame) {
  auto* p = engine.createObject("T")->addComponent<TimedProgressProvider>();
  p->requiredDuration = 4.0f;
  engine.step(0.25f);  // first frame
  const double started = engine.time().time;
  EXPECT_FLOAT_EQ(p->startTimestamp, static_cast<float>(started));
  // Eight steps are 2 s of the required 4, so half is left. Twelve more make 5 s and 1 - 5 / 4 =
  // -0.25, as the value runs on below 0.
  for (int i = 0; i < 8; ++i) engine.step(0.25f);
  EXPECT_NEAR(p->getProgress(), 0.5f, 1e-5f);
  for (int i = 0; i < 12; ++i) engine.step(0.25f);
  EXPECT_NEAR(p->getProgress(), -0.25f, 1e-5f);
  // A duration of zero counts as finished, so there is no division by it.
  p->requiredDuration = 0.0f;
  EXPECT_FLOAT_EQ(p->getProgress(), 0.0f);
}

TEST_F(ProgressTest, ListenerFiresOnChangesOnly) {
  auto* provider = value(nullptr, 0.5f);
  auto* listener = engine.createObject("L")->addComponent<ProgressListener>();
  listener->progressProvder.reset(provider);
  listener->offset = 1.0f;
  listener->multiplier = 2.0f;
  std::vector<float> got;
  listener->listeners.addListener([&](float v) { got.push_back(v); });
  // The first frame reports even though the value was set beforehand: 1 + 0.5 * 2 = 2. The next
  // two frames see the same value and stay silent.
  engine.step();
  engine.step();
  engine.step();
  EXPECT_EQ(got, (std::vector<float>{2.0f}));
  provider->progress = 0.25f;
  // Changed in the same frame as the progress, so one call carries both. InQuad squares 0.25 to
  // 0.0625, and 1 + 0.0625 * 2 = 1.125.
  listener->ease = Ease::InQuad;
  engine.step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[1], 1.0f + evaluate(Ease::InQuad, 0.25f) * 2.0f, 1e-6f);
}

}  // namespace
