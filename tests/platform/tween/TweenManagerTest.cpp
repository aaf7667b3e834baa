/*
 * Steps a TweenManager by hand and checks what its tweens write, when they end and which callbacks
 * fire. The fixture owns one float; a tween reads it through a getter and writes it through a
 * setter, so a test follows progress by looking at the float between steps. Time moves only inside
 * update, which takes an update type, a scaled delta and an unscaled delta. The manager holds a
 * pointer to the fixture's logger, whose history shows which callback and setter failures were
 * caught.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/Logger.h"
#include "platform/tween/TweenManager.h"

namespace platform {
namespace {

// A manager advanced by hand, with a value to tween and a log to read.
class TweenFixture : public ::testing::Test {
 protected:
  // Only the console is silenced; the history that exceptions() counts is still filled.
  TweenFixture() { logger.setConsoleOutput(false); }

  // Both lambdas capture the fixture, so the tween works on the live member and a test may change
  // it between frames.
  Tween tweenValue(float end, float duration) {
    return tweens.to<float>([this] { return value; }, [this](float v) { value = v; }, end,
                            duration);
  }
  // Feeds the same delta as scaled and unscaled time. Ten default frames make one second, up to
  // float rounding.
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) tweens.update(UpdateType::Normal, dt, dt);
  }
  size_t exceptions() const {
    size_t n = 0;
    for (const auto& e : logger.history()) n += e.type == LogType::Exception;
    return n;
  }

  // Declared before the manager, which keeps its address: members are destroyed in reverse order,
  // so the logger outlives the manager.
  Logger logger;
  TweenManager tweens{&logger};
  float value = 0.0f;
};

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndTheEndIsExact) {
  Tween t = tweenValue(10.0f, 1.0f);
  frames(5);
  // Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 0.75.
  EXPECT_NEAR(value, 10.0f * 0.75f, 1e-4);  // out-quad at half time
  frames(5);
  EXPECT_EQ(value, 10.0f);
  EXPECT_TRUE(t.isComplete());
  EXPECT_EQ(tweens.activeCount(), 0u);
  // The handle stays usable; killing a finished tween does nothing.
  int killed = 0;
  t.onKill([&] { ++killed; });
  t.kill();
  t.kill();
  EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenFixture, StartValueIsReadWhenTheDelayEnds) {
  Tween t = tweenValue(10.0f, 1.0f).setDelay(0.5f).setEase(Ease::Linear);
  value = 4.0f;  // changed after creation, before the delay ends
  // These five frames use up the 0.5 s delay and must not write anything.
  frames(5);
  EXPECT_EQ(value, 4.0f);
  frames(5);
  // Half of the way from 4 to 10 is 7. A start captured at creation would give 5 instead.
  EXPECT_NEAR(value, 7.0f, 1e-4);
}

struct LoopCase {
  const char* name;
  LoopType type;
  // -1 repeats without end.
  int loops;
  int frames;  // of 0.1 s, each loop 1 s, linear 0 -> 1
  float expected;
  // Counts every finished loop, the last one included.
  int expectedSteps;
  bool expectComplete;
};

class Loops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, RunAsConfigured) {
  const LoopCase c = GetParam();
  int steps = 0, completes = 0;
  Tween t = tweenValue(1.0f, 1.0f).setEase(Ease::Linear).setLoops(c.loops, c.type);
  t.onStepComplete([&] { ++steps; }).onComplete([&] { ++completes; });
  frames(c.frames);
  EXPECT_NEAR(value, c.expected, 1e-4) << c.name;
  EXPECT_EQ(steps, c.expectedSteps) << c.name;
  EXPECT_EQ(t.isComplete(), c.expectComplete) << c.name;
  // Completion belongs to the whole tween: it fires once after the last loop, and the frames that
  // run on past the end must not repeat it.
  EXPECT_EQ(completes, c.expectComplete ? 1 : 0) << c.name;
}

// Worked rows: yoyoBack at 1.3 s has finished one loop and is 0.3 into the way back, so 1 - 0.3 =
// 0.7. yoyoForever at 5.2 s is in its sixth loop, a backward one, so 0.8; at 6.2 s the seventh
// runs forward, so 0.2. incremental4 at 3.5 s has added three whole changes and half of the
// fourth.
INSTANTIATE_TEST_SUITE_P(Table, Loops,
                         ::testing::Values(
                             // n loops run exactly n times, then stay at the end.
                             LoopCase{"restart3", LoopType::Restart, 3, 25, 0.5f, 2, false},
                             LoopCase{"restart3done", LoopType::Restart, 3, 40, 1.0f, 3, true},
                             // Yoyo comes back; an even count ends at the start.
                             LoopCase{"yoyo2done", LoopType::Yoyo, 2, 30, 0.0f, 2, true},
                             LoopCase{"yoyoBack", LoopType::Yoyo, 2, 13, 0.7f, 1, false},
                             // An endless yoyo keeps alternating.
                             LoopCase{"yoyoForever", LoopType::Yoyo, -1, 52, 0.8f, 5, false},
                             LoopCase{"yoyoForeverEven", LoopType::Yoyo, -1, 62, 0.2f, 6, false},
                             // Incremental loops keep adding the change.
                             LoopCase{"incremental4", LoopType::Incremental, 4, 35, 3.5f, 3, false},
                             LoopCase{"incremental4done", LoopType::Incremental, 4, 50, 4.0f, 4,
                                      true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenFixture, RestartAfterCompletionResetsTheValue) {
  Tween t = tweenValue(10.0f, 0.5f).setEase(Ease::Linear);
  frames(10);
  ASSERT_TRUE(t.isComplete());
  value = 99.0f;  // restart goes back to the captured start, not the current value
  t.restart();
  // The start value is written by restart itself, before any frame runs.
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(t.isActive());
  frames(2);
  // 0.2 s of 0.5 s is 40 % of the way to 10.
  EXPECT_NEAR(value, 4.0f, 1e-4);
  frames(10);
  EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenFixture, ZeroDurationAppliesOnTheFirstAdvanceAndFiresCallbacks) {
  std::vector<std::string> calls;
  tweenValue(5.0f, 0.0f)
      .onStart([&] { calls.push_back("start"); })
      .onUpdate([&] { calls.push_back("update"); })
      .onComplete([&] { calls.push_back("complete"); });
  tweens.update(UpdateType::Normal, 0.0f, 0.0f);  // even with a zero frame delta
  EXPECT_EQ(value, 5.0f);
  // Comparing the whole list pins both the order and that each callback fires once.
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "complete"}));
}

TEST_F(TweenFixture, EndlessZeroLengthLoopsCannotFreezeAFrame) {
  int steps = 0;
  tweenValue(1.0f, 0.0f).setLoops(-1).onStepComplete([&] { ++steps; });
  Timeline s = tweens.sequence();
  int calls = 0;
  // A sequence holding nothing but a callback has no length either, so it needs the same bound.
  s.appendCallback([&] { ++calls; }).setLoops(-1);
  frames(3);
  // One pass per frame: a zero-length loop uses up no time, so without a limit the first update
  // would never return.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(calls, 3);
  // A tiny loop under a huge delta is bounded too.
  int tiny = 0;
  tweenValue(1.0f, 1e-6f).setLoops(-1).onStepComplete([&] { ++tiny; });
  // Unbounded, this single frame would run about a billion loops (1000 s / 1e-6 s).
  frames(1, 1000.0f);
  EXPECT_LE(tiny, 1000);
}

TEST_F(TweenFixture, KillStopsWhereItStandsWithoutCompleting) {
  int completes = 0, kills = 0;
  Tween t = tweenValue(10.0f, 1.0f).setEase(Ease::Linear);
  t.onComplete([&] { ++completes; }).onKill([&] { ++kills; });
  frames(3);
  t.kill();
  frames(10);
  EXPECT_NEAR(value, 3.0f, 1e-4);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.isActive());

  // kill(true) completes first.
  Tween u = tweenValue(20.0f, 1.0f).onComplete([&] { ++completes; });
  // No frame has run for this tween yet, so the jump from 3 to 20 and the completion both come
  // from the kill call.
  u.kill(true);
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, KillInsideItsOwnCallbackAndOfOthers) {
  float other = 0.0f;
  Tween b = tweens.to<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
  // Declared empty first, so that the callback can capture the handle by reference and kill the
  // tween it runs in.
  Tween a;
  int updates = 0;
  a = tweenValue(10.0f, 1.0f).onUpdate([&] {
    if (++updates == 2) {
      a.kill();
      // Kills a second tween while the manager is in the middle of an update, so its list must
      // tolerate that.
      b.kill();
    }
  });
  frames(5);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());
  EXPECT_LT(value, 10.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenFixture, FailingCallbacksAndSettersAreContained) {
  // 0.2 s lasts two frames, so this callback throws twice.
  tweenValue(1.0f, 0.2f).onUpdate([] { throw std::runtime_error("boom"); });
  float other = 0.0f;
  Tween bad = tweens.to<float>([] { return 0.0f; },
                               [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1.0f);
  Tween good = tweens.to<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.2f);
  frames(5);
  EXPECT_EQ(value, 1.0f);  // the tween whose callback throws still finishes
  EXPECT_EQ(other, 1.0f);
  EXPECT_TRUE(bad.isKilled());  // a broken setter stops its tween instead of failing every frame
  EXPECT_TRUE(logger.contains("boom"));
  EXPECT_TRUE(logger.contains("setter broke"));
  EXPECT_EQ(exceptions(), 3u);  // two updates of the first tween, one setter failure
}

// This exception type means that the target is gone: the tween is killed as with any failing
// setter, but nothing is logged.
TEST_F(TweenFixture, MissingReferenceInASetterDiesSilently) {
  Tween t = tweens.to<float>([] { return 0.0f; },
                             [](float) { throw MissingReferenceError("gone"); }, 1.0f, 1.0f);
  frames(2);
  EXPECT_TRUE(t.isKilled());
  EXPECT_TRUE(logger.history().empty());
}

TEST_F(TweenFixture, FromRelativeAndValueKinds) {
  value = 8.0f;
  // from() swaps the ends: the tween starts at 2 and runs to the 8 that was there before.
  tweenValue(2.0f, 1.0f).from();
  EXPECT_EQ(value, 2.0f);  // written at once
  frames(10);
  EXPECT_EQ(value, 8.0f);

  // The end is taken as an offset from the start: 8 + 5 = 13.
  tweenValue(5.0f, 1.0f).setRelative();
  frames(10);
  EXPECT_EQ(value, 13.0f);

  int coins = 0;
  std::vector<int> written;
  tweens
      .to<int>([&] { return coins; },
               [&](int v) {
                 coins = v;
                 written.push_back(v);
               },
               3, 1.0f)
      .setEase(Ease::Linear);
  frames(10);
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(written.front(), 0);
  // At 0.3 per frame an int tween may repeat a number but must not skip one.
  for (size_t i = 1; i < written.size(); ++i) EXPECT_LE(written[i] - written[i - 1], 1);

  glm::vec4 colour(0.0f);
  tweens.to<glm::vec4>([&] { return colour; }, [&](const glm::vec4& c) { colour = c; },
                       glm::vec4(1, 0.5f, 0, 1), 0.5f);
  frames(5);
  EXPECT_EQ(colour, glm::vec4(1, 0.5f, 0, 1));
}

TEST_F(TweenFixture, UpdateTypesAndTimeBases) {
  float late = 0.0f, fixed = 0.0f, manual = 0.0f, unscaled = 0.0f;
  auto make = [&](float& v) {
    // Capturing v by reference binds to the caller's float, so the lambdas stay valid after make
    // returns.
    return tweens.to<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
        .setEase(Ease::Linear);
  };
  make(late).setUpdate(UpdateType::Late);
  make(fixed).setUpdate(UpdateType::Fixed);
  make(manual).setUpdate(UpdateType::Manual);
  // Still advanced by Normal updates, but with the third argument of update as its delta.
  make(unscaled).setUnscaled();
  tweenValue(1.0f, 1.0f).setEase(Ease::Linear);
  tweens.update(UpdateType::Normal, 0.0f, 0.5f);  // time scale 0: scaled ones stand still
  EXPECT_EQ(value, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5);
  EXPECT_EQ(late, 0.0f);
  tweens.update(UpdateType::Late, 0.25f, 0.25f);
  tweens.update(UpdateType::Fixed, 0.02f, 0.02f);
  EXPECT_NEAR(late, 0.25f, 1e-5);
  EXPECT_NEAR(fixed, 0.02f, 1e-5);
  // The Normal, Late and Fixed updates above must leave a Manual tween untouched.
  EXPECT_EQ(manual, 0.0f);
  tweens.update(UpdateType::Manual, 0.3f, 0.3f);
  EXPECT_NEAR(manual, 0.3f, 1e-5);
}

TEST_F(TweenFixture, GroupKillsByIdAndPauseResume) {
  Tween a = tweenValue(1.0f, 1.0f).setId("fade");
  Tween b = tweenValue(1.0f, 1.0f).setId("fade");
  Tween c = tweenValue(1.0f, 1.0f).setId("other");
  EXPECT_EQ(tweens.killById("fade"), 2);
  EXPECT_FALSE(a.isActive());
  EXPECT_FALSE(b.isActive());
  EXPECT_TRUE(c.isActive());
  c.pause();
  // Two seconds, twice the duration, pass without finishing the paused tween.
  frames(20);
  EXPECT_TRUE(c.isActive());
  c.play();
  frames(20);
  EXPECT_TRUE(c.isComplete());
  // Killed and completed tweens no longer count, so nothing is left to kill.
  EXPECT_EQ(tweens.killAll(), 0);
}

TEST_F(TweenFixture, TweensCreatedInsideCallbacksRunFromTheNextAdvance) {
  float second = 0.0f;
  tweenValue(1.0f, 0.1f).onComplete([&] {
    // Adds a tween while the manager is advancing. It must not receive the delta of the running
    // frame, which would already finish it.
    tweens.to<float>([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.1f);
  });
  frames(1);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(second, 0.0f);
  frames(1);
  EXPECT_EQ(second, 1.0f);
}

TEST_F(TweenFixture, DelayedCall) {
  int called = 0;
  tweens.delayedCall(0.25f, [&] { ++called; });
  frames(2);
  EXPECT_EQ(called, 0);
  // 0.2 s is short of the 0.25 s delay; the third frame reaches 0.3 s and fires the call.
  frames(1);
  EXPECT_EQ(called, 1);
  frames(5);
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace platform
