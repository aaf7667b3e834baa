#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Logger.h"
#include "platform/tween/TweenManager.h"

namespace platform {
namespace {

class TimelineFixture : public ::testing::Test {
 protected:
  TimelineFixture() { logger.setConsoleOutput(false); }

  Tween linear(float& v, float end, float duration) {
    return tweens.to<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .setEase(Ease::Linear);
  }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) tweens.update(UpdateType::Normal, dt, dt);
  }

  Logger logger;
  TweenManager tweens{&logger};
  float a = 0.0f, b = 0.0f;
  std::vector<std::string> log;
};

TEST_F(TimelineFixture, AppendJoinIntervalAndCallbacks) {
  Timeline s = tweens.sequence();
  s.append(linear(a, 1.0f, 1.0f))
      .join(linear(b, 2.0f, 0.5f))  // starts with the previous one
      .appendInterval(0.5f)
      .appendCallback([&] { log.push_back("cb"); })
      .append(linear(a, 0.0f, 1.0f));
  s.onComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s.duration(), 2.5f);
  frames(3);
  EXPECT_NEAR(a, 0.3f, 1e-4);
  EXPECT_NEAR(b, 1.2f, 1e-4);  // joined: running at the same time
  frames(12);                  // 1.5 s: first tween done, interval passed, callback fired
  EXPECT_NEAR(a, 1.0f, 1e-4);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(log, std::vector<std::string>{"cb"});
  frames(5);  // the last tween starts from where the first one ended
  EXPECT_NEAR(a, 0.5f, 1e-4);
  frames(10);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
  EXPECT_TRUE(s.isComplete());
}

TEST_F(TimelineFixture, InsertAndPrepend) {
  Timeline s = tweens.sequence();
  s.insert(1.0f, linear(a, 1.0f, 1.0f)).prepend(linear(b, 1.0f, 0.5f));
  EXPECT_FLOAT_EQ(s.duration(), 2.5f);
  frames(5);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(a, 0.0f);
  frames(10);  // the inserted tween was moved from 1 s to 1.5 s
  EXPECT_NEAR(a, 0.0f, 1e-4);
  frames(5);
  EXPECT_NEAR(a, 0.5f, 1e-4);
}

TEST_F(TimelineFixture, SequenceEaseBendsTheWholeTimeline) {
  Timeline s = tweens.sequence();
  s.append(linear(a, 1.0f, 1.0f)).append(linear(b, 1.0f, 1.0f));
  s.setEase(Ease::InQuad);
  frames(10);  // half of 2 s; in-quad puts the timeline at 0.25 * 2 = 0.5 s
  EXPECT_NEAR(a, 0.5f, 1e-4);
  EXPECT_EQ(b, 0.0f);
  frames(10);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST_F(TimelineFixture, LoopsRestartAndYoyo) {
  int calls = 0;
  Timeline s = tweens.sequence();
  s.append(linear(a, 1.0f, 1.0f)).appendCallback([&] { ++calls; }).setLoops(3);
  frames(15);
  EXPECT_NEAR(a, 0.5f, 1e-4);  // second loop starts over
  EXPECT_EQ(calls, 1);
  frames(20);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(s.isComplete());

  Timeline y = tweens.sequence();
  y.append(linear(b, 1.0f, 1.0f)).setLoops(-1, LoopType::Yoyo);
  frames(13);
  EXPECT_NEAR(b, 0.7f, 1e-4);
  frames(10);
  EXPECT_NEAR(b, 0.3f, 1e-4);
  EXPECT_TRUE(y.isActive());
}

TEST_F(TimelineFixture, TakesOverATweenThatAlreadyStarted) {
  Tween t = linear(a, 1.0f, 1.0f);
  frames(3);  // it played on its own first
  ASSERT_NEAR(a, 0.3f, 1e-4);
  Timeline s = tweens.sequence();
  s.appendInterval(1.0f).append(t);
  EXPECT_EQ(a, 0.0f);  // back to its start, now under the sequence
  frames(5);
  EXPECT_EQ(a, 0.0f);  // waits for the interval
  frames(10);
  EXPECT_NEAR(a, 0.5f, 1e-4);
  EXPECT_EQ(tweens.activeCount(), 1u);
  // A tween inside a sequence cannot be taken again; the sequence refuses once it plays.
  Timeline other = tweens.sequence();
  other.append(t);
  EXPECT_EQ(other.duration(), 0.0f);
  s.append(linear(b, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(s.duration(), 2.0f);
  EXPECT_TRUE(logger.contains(
      "Sequence refused append: the tween cannot be taken or the sequence already plays"));
}

TEST_F(TimelineFixture, KillingTheSequenceStopsItsTweens) {
  int completes = 0;
  Timeline s = tweens.sequence();
  s.append(linear(a, 1.0f, 1.0f).onComplete([&] { ++completes; }));
  s.onComplete([&] { ++completes; });
  frames(4);
  s.kill();
  frames(20);
  EXPECT_NEAR(a, 0.4f, 1e-4);
  EXPECT_EQ(completes, 0);
}

TEST_F(TimelineFixture, CallbackKillingItsOwnSequence) {
  Timeline s = tweens.sequence();
  s.appendCallback([&] { s.kill(); }).append(linear(a, 1.0f, 1.0f));
  frames(5);
  EXPECT_EQ(a, 0.0f);
  EXPECT_TRUE(s.isKilled());
}

}  // namespace
}  // namespace platform
