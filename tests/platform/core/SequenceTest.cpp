/*
 * Drives coroutine sequences through an engine stepped by hand and checks in which frame each wait
 * resumes and what ends a sequence early. The shared fixture holds one engine, one owner component
 * and a log; sequences append label@frame marks, run() advances the frames, and the tests compare
 * the log. Endings come from the handle, from the owner's object going inactive and from an
 * exception. The wait table uses a fresh engine for each case, so its frame numbers start over.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace platform;

namespace {

struct Owner : Component {};

class Sequences : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
  // Must stay declared after engine: members are initialised in declaration order, and this one
  // creates its object in engine.
  Owner* owner = engine.createObject("Owner")->addComponent<Owner>();
  std::vector<std::string> log;
  // Records "<label>@<frame>:<phase>" as the sequence passes each point.
  void mark(const std::string& label) {
    log.push_back(label + "@" + std::to_string(engine.time().frameCount));
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.step();
  }
};

TEST_F(Sequences, StartRunsSynchronouslyUpToTheFirstWait) {
  // The coroutine frame reaches the captured this through the closure object, so seq has to
  // outlive each resume; here it lives to the end of the test.
  auto seq = [this]() -> Sequence {
    mark("a");
    co_await nextFrame();
    mark("b");
  };
  owner->startSequence(seq());
  EXPECT_EQ(log, (std::vector<std::string>{"a@0"}));
  run(1);
  EXPECT_EQ(log.back(), "b@1");
}

// Coroutine parameters are copied into the frame; lambda captures are not, so the waits under
// test live in a plain function.
Sequence waitRecipe(Engine* e, std::vector<std::string>* got, std::string which) {
  auto mark = [e, got](const char* l) {
    got->push_back(std::string(l) + "@" + std::to_string(e->time().frameCount));
  };
  mark("x");
  if (which == "two frames then end of frame") {
    co_await nextFrame();
    co_await nextFrame();
    mark("y");
    co_await endOfFrame();
    mark("z");
  } else if (which == "three successive ends of frame") {
    // The first wait still ends in frame 1, because the sequence starts in update(), before that
    // frame's end; each later one needs a further frame.
    co_await endOfFrame();
    mark("e1");
    co_await endOfFrame();
    mark("e2");
    co_await endOfFrame();
    mark("e3");
  } else if (which == "zero-second wait takes a frame") {
    co_await seconds(0);
    mark("y");
  } else if (which == "quarter second at 60 fps") {
    // 0.25 seconds at 60 frames per second is 15 frames, so a start in frame 1 resumes in frame
    // 16.
    co_await seconds(0.25);
    mark("y");
  } else {
    co_await nextPhysicsStep();
    mark("y");
  }
}

TEST_F(Sequences, WaitCountsTable) {
  // Each sequence starts inside update() of frame 1 and records the frame it reaches each mark.
  struct Starter : Component {
    std::function<void()> onUpdate;
    void update() override {
      if (onUpdate) {
        // Moved out and cleared before the call, so the recipe starts once although update() runs
        // in each of the 20 frames.
        auto f = std::move(onUpdate);
        onUpdate = nullptr;
        f();
      }
    }
  };
  const std::vector<std::pair<const char*, std::vector<std::string>>> expectations = {
      {"two frames then end of frame", {"x@1", "y@3", "z@3"}},
      {"three successive ends of frame", {"x@1", "e1@1", "e2@2", "e3@3"}},
      {"zero-second wait takes a frame", {"x@1", "y@2"}},
      {"quarter second at 60 fps", {"x@1", "y@16"}},
      {"next physics step", {"x@1", "y@2"}},
  };
  for (const auto& [name, expected] : expectations) {
    Engine e{EngineConfig{.consoleLog = false}};
    std::vector<std::string> got;
    auto* starter = e.createObject("S")->addComponent<Starter>();
    const std::string which = name;
    starter->onUpdate = [&e, &got, which, starter] {
      starter->startSequence(waitRecipe(&e, &got, which));
    };
    for (int i = 0; i < 20; ++i) e.step();
    EXPECT_EQ(got, expected) << name;
  }
}

TEST_F(Sequences, DeactivatingTheOwnerEndsItButDisablingDoesNot) {
  auto seq = [this]() -> Sequence {
    for (;;) {
      co_await nextFrame();
      mark("tick");
    }
  };
  SequenceHandle h = owner->startSequence(seq());
  owner->setEnabled(false);
  run(2);
  // A disabled component still ticks in both frames; it takes the object going inactive to end the
  // sequence.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(h.isRunning());
  owner->sceneObject().setActive(false);
  EXPECT_FALSE(h.isRunning());
  owner->sceneObject().setActive(true);
  run(2);
  EXPECT_EQ(log.size(), 2u);  // sequences do not come back after reactivation
}

TEST_F(Sequences, StartingOnAnInactiveOwnerIsRefusedWithAnError) {
  owner->sceneObject().setActive(false);
  auto seq = [this]() -> Sequence {
    mark("ran");
    co_return;
  };
  SequenceHandle h = owner->startSequence(seq());
  EXPECT_FALSE(h.isRunning());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(engine.logger().contains("inactive"));
}

TEST_F(Sequences, StopHandleNestingAndTimeScale) {
  auto child = [this]() -> Sequence {
    co_await nextFrame();
    mark("child");
  };
  auto parent = [this, child]() -> Sequence {
    SequenceHandle c = owner->startSequence(child());
    // The child finishes in frame 1 and the parent goes on within that same frame, with no extra
    // frame of delay.
    co_await waitFor(c);
    mark("parent");
    co_await seconds(1.0);
    mark("late");
  };
  SequenceHandle p = owner->startSequence(parent());
  run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"child@1", "parent@1"}));
  engine.time().timeScale = 0.0f;
  run(120);
  EXPECT_EQ(log.size(), 2u);  // scaled waits stall at time scale 0
  p.stop();
  engine.time().timeScale = 1.0f;
  // Two seconds of frames, enough for the one-second wait to end if stop() had not ended the
  // sequence.
  run(120);
  EXPECT_EQ(log.size(), 2u);
  p.stop();  // stopping twice is harmless
}

TEST_F(Sequences, ExceptionInsideASequenceIsLoggedAndTheFrameGoesOn) {
  auto seq = [this]() -> Sequence {
    co_await nextFrame();
    // An empty Ref: using it raises the error whose text is checked below, so the mark after it is
    // not reached.
    Ref<SceneObject> gone;
    (void)gone->name();
    mark("unreachable");
  };
  owner->startSequence(seq());
  run(3);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(engine.logger().contains("not assigned"));
}

TEST_F(Sequences, SequenceThatDeactivatesItsOwnObjectEndsCleanly) {
  auto seq = [this]() -> Sequence {
    co_await nextFrame();
    owner->sceneObject().setActive(false);
    mark("after");  // the current step still finishes
    co_await nextFrame();
    mark("never");
  };
  owner->startSequence(seq());
  run(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after@1"}));
}

}  // namespace
