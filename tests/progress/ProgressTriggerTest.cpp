/*
 * Checks the triggers that turn progress into on/off events: a value window, combinations of child
 * triggers, speed, and sudden jumps. The fixture owns one provider whose value the tests set
 * between frames, and a list that records announced state changes. Stepping the engine makes a
 * trigger look at the provider again, so a new value needs a frame before its effect can be
 * checked. The composite test sets its child triggers directly and needs no frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "progress/CustomValueProgressProvider.h"
#include "progress/ProgressTriggers.h"

namespace game {
namespace {

using namespace platform;

class ProgressTriggerTest : public ::testing::Test {
 protected:
  ProgressTriggerTest() {
    provider = engine.createObject("Provider")->addComponent<CustomValueProgressProvider>();
    // Starts at 1, where nothing has been done yet.
    provider->progress = 1.0f;
  }
  void step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine.step(dt);
  }
  // Every state change the trigger announces.
  void record(ProgressTrigger& t) {
    t.listeners.addListener([this](bool b) { heard.push_back(b); });
  }

  Engine engine{EngineConfig{.consoleLog = false}};
  CustomValueProgressProvider* provider = nullptr;
  std::vector<bool> heard;
};

TEST_F(ProgressTriggerTest, ProviderTriggerWindowOnTheDoneScale) {
  auto* t = engine.createObject("Trigger")->addComponent<ProgressProviderTrigger>();
  t->progressProvider.reset(provider);
  t->progress = 0.5f;
  record(*t);
  struct Case {
    float value;
    bool in;
  };
  // The trigger compares 1 - value with its window, which here starts at 0.5 inclusive and ends at
  // 1.5 exclusive: 0.51 is 0.49 done and out, -0.49 is 1.49 and in, -0.5 is 1.5 and out. The order
  // matters for the recorded changes: on at 0.5, off at -0.5.
  for (Case c : {Case{0.8f, false}, Case{0.5f, true}, Case{0.0f, true}, Case{-0.49f, true},
                 Case{-0.5f, false}, Case{0.51f, false}}) {
    SCOPED_TRACE(c.value);
    provider->progress = c.value;
    step();
    EXPECT_EQ(t->isInRange(), c.in);
  }
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  t->reverse = true;
  // 0.3 is 0.7 done, which would be inside the window without reverse.
  provider->progress = 0.3f;
  step();
  EXPECT_FALSE(t->isInRange());
}

TEST_F(ProgressTriggerTest, CompositesCountTheirChildren) {
  for (bool isAnd : {true, false}) {
    SCOPED_TRACE(isAnd ? "and" : "or");
    heard.clear();
    SceneObject* o = engine.createObject("Composite");
    ProgressTrigger* a = engine.createObject("A", o)->addComponent<ProgressTrigger>();
    ProgressTrigger* b = engine.createObject("B", o)->addComponent<ProgressTrigger>();
    // Added after its children, because it counts them on creation.
    CompositeProgressTrigger* c =
        isAnd ? static_cast<CompositeProgressTrigger*>(o->addComponent<AndProgressTrigger>())
              : o->addComponent<OrProgressTrigger>();
    EXPECT_EQ(c->triggerCount, 2);
    record(*c);
    // Both kinds announce on and off once, but at different calls. "And" turns on with b and off
    // when a leaves; "or" turns on with a and off when b leaves.
    a->setInRange(true);
    b->setInRange(true);
    a->setInRange(false);
    b->setInRange(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(c->inRangeTriggerCount, 0);
  }
}

TEST_F(ProgressTriggerTest, SpeedTriggerOnWhileFastAndOffAfterASlowTick) {
  auto* t = engine.createObject("Speed")->addComponent<ProgressSpeedTrigger>();
  t->progressProvider.reset(provider);
  t->maxProgressPerTenthOfSecond = 0.05f;
  record(*t);
  // Progress falling only: the total never becomes positive and nothing is evaluated.
  for (int i = 0; i < 12; ++i) {
    provider->progress += 0.02f;
    step();
  }
  EXPECT_FALSE(t->isInRange());
  // Fast: 0.02 a frame, six frames a tick.
  for (int i = 0; i < 60; ++i) {
    provider->progress -= 0.02f;
    step();
  }
  EXPECT_TRUE(t->isInRange());
  // The trigger does not drop out as soon as the movement stops: it is still on after half a
  // second and off by the end of a full one.
  step(30);  // still, 0.5 s
  EXPECT_TRUE(t->isInRange());
  step(30);
  EXPECT_FALSE(t->isInRange());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ProgressTriggerTest, SuddenChangeFiresOncePerJumpAndRespectsTheCooldown) {
  auto* t = engine.createObject("Sudden")->addComponent<TriggerEventOnSuddentProgressChange>();
  t->progressProvider.reset(provider);
  t->progressAmountPerSecondToTrigger = 0.3f;
  t->cooldownDelay = 1.0f;
  int fired = 0;
  t->listeners.addListener([&] { ++fired; });
  step(5);
  step(120);  // past the cooldown from time 0
  // A drop of 0.4 in one frame exceeds the threshold of 0.3.
  provider->progress = 0.6f;
  step();
  EXPECT_EQ(fired, 1);
  provider->progress = 0.2f;  // another jump right after: cooled down not yet
  step();
  EXPECT_EQ(fired, 1);
  // 70 frames are about 1.17 s, longer than the cooldown. The next jump goes up from 0.2 to 0.6,
  // so a rise fires as well as a fall.
  step(70);
  provider->progress = 0.6f;
  step();
  EXPECT_EQ(fired, 2);
  // Slow drift never adds up to the threshold within a window.
  for (int i = 0; i < 120; ++i) {
    provider->progress -= 0.004f;
    step();
  }
  EXPECT_EQ(fired, 2);
}

}  // namespace
}  // namespace game
