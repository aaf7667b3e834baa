/*
 * Checks small components that raise events or switch other components on and off: by count, rate,
 * distance, touch, delay, eased value or a stored flag. A test configures one through add with
 * counting listeners, enables it, steps frames and compares the counts, so most checks are about
 * when something fires and that it does not fire again. The flag tests also look at where a value
 * is kept: in memory for transient flags, in prefs for persisted ones. The last test goes through
 * the asset database and real files, to show that a forbidden flag key is refused at load time.
 */
#include <filesystem>
#include <fstream>

#include "ScriptingFixture.h"
#include "components/EventTriggers.h"
#include "components/FlagTriggers.h"
#include "components/SwitchComponents.h"
#include "game/EmptyComponent.h"
#include "game/Level.h"
#include "input/InputManager.h"
#include "platform/assets/AssetDatabase.h"

using namespace platform;
using namespace game;
using scripting_test::FRAME;

namespace {

class EventTriggersTest : public scripting_test::ScriptingFixture {
 protected:
  // A script component to switch and watch.
  EmptyComponent* switchable(bool enabled) {
    auto* c = engine.createObject("Switched")->addComponent<EmptyComponent>();
    c->setEnabled(enabled);
    return c;
  }
};

TEST_F(EventTriggersTest, CountFiresOnTheIncrementThatReachesItOnly) {
  int fired = 0;
  auto* counter = add<TriggerEventOnCount>([&](auto& c) {
    c.count = 3;
    c.listeners.addListener([&] { ++fired; });
  });
  enable(counter);
  // Increments 1 and 2 are silent, 3 fires, and 4 and 5 go past the count without firing again.
  for (int i = 1; i <= 5; ++i) {
    counter->increment();
    EXPECT_EQ(fired, i >= 3 ? 1 : 0) << "after increment " << i;
  }
}

TEST_F(EventTriggersTest, ToggleAtRateStartsOnTheFirstFrameAndFollowsTheMultiplier) {
  std::vector<bool> states;
  auto* toggler = add<ToggleBooleanAtRate>([&](auto& c) {
    c.durationForEachToggle = 0.5f;
    c.toggleRateMultiplier = 2.0f;
    c.listeners.addListener([&](bool b) { states.push_back(b); });
  });
  enable(toggler);
  frames(1);
  ASSERT_EQ(states, std::vector<bool>{true});
  // The toggle interval is 1 s, so 3 s add three states to the one sent on the first frame.
  run(3.0f);
  // 0.5 s × 2: one toggle per second after the first.
  EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EventTriggersTest, DisableComponentThatDisablesItselfReenablesInTheSameCall) {
  EmptyComponent* target = switchable(true);
  auto* disabler = add<DisableComponent>([&](auto& c) {
    c.component.reset(target);
    c.disableThisWhenFinished = true;
    c.reenableComponentsWhenDisabled = true;
  });
  // The whole chain runs inside this call: the target is disabled, the component then disables
  // itself, and its own disabling switches the target back on. No frame is stepped in between.
  enable(disabler);
  EXPECT_TRUE(target->enabled());
  EXPECT_FALSE(disabler->enabled());
}

TEST_F(EventTriggersTest, WatchersFireOnceWhenTheirWholeListHolds) {
  EmptyComponent* a = switchable(true);
  SceneObject* shown = engine.createObject("Shown");
  shown->setActive(false);
  int allDisabled = 0, allActive = 0, emptyList = 0;
  enable(add<TriggerEventWhenAllComponentsDisabled>([&](auto& c) {
    c.components.emplace_back(a);
    c.listeners.addListener([&] { ++allDisabled; });
  }));
  enable(add<TriggerEventWhenObjectsActive>([&](auto& c) {
    c.objects.emplace_back(shown);
    c.listeners.addListener([&] { ++allActive; });
  }));
  // With no objects listed the condition holds from the start, so this one fires on the first
  // frame.
  enable(add<TriggerEventWhenObjectsActive>(
      [&](auto& c) { c.listeners.addListener([&] { ++emptyList; }); }));
  frames(1);
  EXPECT_EQ(emptyList, 1);
  // Neither condition holds yet: the watched component is still enabled and the watched object
  // still inactive.
  EXPECT_EQ(allDisabled + allActive, 0);
  a->setEnabled(false);
  shown->setActive(true);
  frames(3);
  // The condition has held for three frames; now it is broken and restored. The count must stay at
  // one, so the watcher neither fires per frame nor starts over.
  a->setEnabled(true);
  a->setEnabled(false);
  frames(2);
  EXPECT_EQ(allDisabled, 1);
  EXPECT_EQ(allActive, 1);
  EXPECT_EQ(emptyList, 1);
}

// Activates an object from inside a frame's update phase, as a cut scene would.
class ActivateInUpdate : public Component {
  MARIONETTE_COMPONENT(ActivateInUpdate, Component)
 public:
  SceneObject* target = nullptr;

 protected:
  void update() override {
    if (target) target->setActive(true);
    // Cleared after use, so the object is activated once and not again on later frames.
    target = nullptr;
  }
};

TEST_F(EventTriggersTest, EnableOnFrameUpdateWaitsByItsType) {
  struct Case {
    FrameUpdateType type;
    int count;
    int laterFrames;  // frames after the one it was enabled in; 0: that same frame
  };
  // The wait is counted from the frame of activation. NextFrame x3 needs three later frames, while
  // EndOFrame x2 needs just one, because the end of the activating frame already counts as the
  // first. LateFramePhase x1 is over within the activating frame itself.
  for (Case k :
       {Case{FrameUpdateType::NextFrame, 1, 1}, Case{FrameUpdateType::NextFrame, 3, 3},
        Case{FrameUpdateType::EndOFrame, 2, 1}, Case{FrameUpdateType::NextPhysicsStep, 1, 1},
        Case{FrameUpdateType::LateFramePhase, 1, 0}}) {
    SCOPED_TRACE(enumName(k.type) + " x" + std::to_string(k.count));
    EmptyComponent* target = switchable(false);
    auto* enabler = add<EnableOnFrameUpdate>([&](auto& c) {
      c.component.reset(target);
      c.type = k.type;
      c.frameCountToWait = k.count;
    });
    // Activation has to come from within an update: enabling the component between two steps would
    // not show which phases of the current frame still count.
    engine.createObject("Activator")->addComponent<ActivateInUpdate>()->target =
        &enabler->sceneObject();
    engine.step(FRAME);  // the activator's first frame and update
    int later = 0;
    // The limit of 10 keeps a target that is never enabled from hanging the test; the comparison
    // below then fails instead.
    while (!target->enabled() && later < 10) {
      engine.step(FRAME);
      ++later;
    }
    EXPECT_EQ(later, k.laterFrames);
    EXPECT_FALSE(enabler->updateOnLateUpdate);
  }
}

// The hand is 5 above the door and the limit is 1. Measured in full the hand is far, so the plain
// case never switches; without the Y axis the distance is 0 and it does. With whenFar the distance
// of 5 is what triggers it.
TEST_F(EventTriggersTest, ProximitySwitchesHonourFarIgnoredAxesAndRepeats) {
  Transform* hand = object("Hand", {0, 5, 0});
  Transform* door = object("Door", {0, 0, 0});
  struct Case {
    bool whenFar, ignoreY, repeat;
    int expectedSwitches;
  };
  for (Case k : {Case{false, false, false, 0}, Case{false, true, false, 1},
                 Case{true, false, false, 1}, Case{true, false, true, 3}}) {
    SCOPED_TRACE(::testing::Message() << k.whenFar << k.ignoreY << k.repeat);
    int switches = 0;
    EmptyComponent* target = switchable(false);
    // TriggerEvent serves as a counter here: its listener runs when the watcher switches it on. It
    // is disabled before the watcher exists, so counting starts from the off state.
    target->sceneObject().addComponent<TriggerEvent>()->listener.addListener([&] { ++switches; });
    target->sceneObject().getComponent<TriggerEvent>()->setEnabled(false);
    auto* watcher = add<EnableComponentWhenClose>([&](auto& c) {
      c.hand.reset(hand);
      c.target.reset(door);
      c.distance = 1.0f;
      c.whenFar = k.whenFar;
      c.ignoreYAxisDistance = k.ignoreY;
      c.allowPickingUpMoreThanOnce = k.repeat;
      c.component.reset(target->sceneObject().getComponent<TriggerEvent>());
    });
    enable(watcher);
    for (int i = 0; i < 3; ++i) {
      engine.step(FRAME);
      // Switched off after each frame so that a repeating watcher has something to enable again:
      // three frames give 3 switches with repeat and 1 without.
      target->sceneObject().getComponent<TriggerEvent>()->setEnabled(false);
    }
    EXPECT_EQ(switches, k.expectedSwitches);
    EXPECT_EQ(watcher->pickedUp, k.expectedSwitches > 0);
    // The listener holds a reference to this pass's local counter, so the watcher must be stopped
    // before the counter goes out of scope.
    watcher->sceneObject().setActive(false);
  }
}

TEST_F(EventTriggersTest, TouchTriggerListensFromItsFirstFrameUntilDisabledForGood) {
  SceneObject* levelObject = engine.createObject("Level");
  levelObject->addComponent<Level>();
  auto* input = levelObject->addComponent<InputManager>();
  int fired = 0;
  // The component gets no reference to the input; it is created beneath the object that carries
  // Level and InputManager.
  auto* onTouch = add<TriggerEventOnTouch>(
      [&](auto& c) {
        c.notifyOfTouchUp = true;
        c.listeners.addListener([&] { ++fired; });
      },
      levelObject);
  enable(onTouch);
  input->setTouchDown(true);
  input->setTouchDown(false);
  EXPECT_EQ(fired, 0);  // not registered before its first frame
  engine.step(FRAME);
  input->setTouchDown(true);
  EXPECT_EQ(fired, 0);  // touch down is not asked for
  input->setTouchDown(false);
  EXPECT_EQ(fired, 1);
  // Enabling it again does not bring the registration back, even after another frame, so the full
  // touch below goes unheard.
  onTouch->setEnabled(false);
  onTouch->setEnabled(true);
  engine.step(FRAME);
  input->setTouchDown(true);
  input->setTouchDown(false);
  EXPECT_EQ(fired, 1);
}

TEST_F(EventTriggersTest, SequenceToggleStepsThroughItsDelays) {
  EmptyComponent* a = switchable(false);
  EmptyComponent* b = switchable(true);
  // The three lists are read by common index, and delays add up: a goes on at 0.5 s, b off at 1.0
  // s, a off at 2.0 s. The checks fall between those moments, at 0.3, 0.7, 1.2 and 2.2 s. The same
  // component may be listed twice.
  auto* seq = add<SequenceToggle>([&](auto& c) {
    c.components = {Ref<Component>(a), Ref<Component>(b), Ref<Component>(a)};
    c.enabledState = {true, false, false};
    c.delays = {0.5f, 0.5f, 1.0f};
  });
  enable(seq);
  run(0.3f);
  EXPECT_FALSE(a->enabled());
  run(0.4f);
  EXPECT_TRUE(a->enabled());
  EXPECT_TRUE(b->enabled());
  run(0.5f);
  EXPECT_FALSE(b->enabled());
  EXPECT_TRUE(a->enabled());
  run(1.0f);
  EXPECT_FALSE(a->enabled());
}

TEST_F(EventTriggersTest, EaseValueContinuesFromTheLastValueOnTheNextEnable) {
  std::vector<float> values;
  auto* easer = add<TriggerEventWithEaseValue>([&](auto& c) {
    c.duration = 1.0f;
    c.listeners.addListener([&](float v) { values.push_back(v); });
  });
  enable(easer);
  run(0.5f);
  easer->sceneObject().setActive(false);
  ASSERT_FALSE(values.empty());
  const float reached = values.back();
  // from follows the last value sent, which is what lets the next enable continue from there.
  EXPECT_NEAR(easer->from, reached, 1e-6f);
  EXPECT_GT(reached, 0.0f);
  run(1.0f);  // the first tween goes on to 1 while the object is off
  EXPECT_FLOAT_EQ(easer->from, 1.0f);
  easer->to = 0.0f;
  // Dropping the first run's values makes front() the first value of the second tween. Near 1 it
  // proves a start from the stored value; a start from 0 would fail the lower bound.
  values.clear();
  enable(easer);
  run(1.1f);
  ASSERT_FALSE(values.empty());
  EXPECT_LE(values.front(), 1.0f);
  EXPECT_GT(values.front(), 0.5f);
  EXPECT_FLOAT_EQ(values.back(), 0.0f);
}

TEST_F(EventTriggersTest, TransientFlagsOutliveTheLevelButStayInMemory) {
  int onTrue = 0, onFalse = 0;
  // Instances made here share one key and both counters, so the second can be checked for what the
  // first left behind. The first enable expects false, so the key must not already be true in
  // memory.
  auto make = [&] {
    return add<TransientFlagTrigger>([&](auto& c) {
      c.transientKey = "doorOpen";
      c.onTrue.addListener([&] { ++onTrue; });
      c.onFalse.addListener([&] { ++onFalse; });
    });
  };
  auto* first = make();
  enable(first);
  EXPECT_EQ(onFalse, 1);
  first->toggle();
  EXPECT_EQ(onTrue, 1);
  // Destroying the object and resetting the scene removes the first instance; the value the second
  // one reads must therefore live outside both.
  engine.destroyImmediately(&first->sceneObject());
  engine.resetActiveScene("Reloaded");
  auto* second = make();
  enable(second);
  EXPECT_TRUE(second->currentValue);
  EXPECT_EQ(onTrue, 2);
  second->setValue(true);  // no change, no event
  EXPECT_EQ(onTrue, 2);
  EXPECT_TRUE(TransientFlagTrigger::getBool("doorOpen", false));
  // The value was readable in memory just above, yet it must not have reached the stored
  // preferences.
  EXPECT_FALSE(prefs.hasKey("doorOpen"));
}

TEST_F(EventTriggersTest, PersistedFlagIsStoredAsAnIntAndReadBackByTheNextInstance) {
  auto* flag = add<PersistedFlagTrigger>([&](auto& c) { c.persistedKey = "sawTheDance"; });
  enable(flag);
  EXPECT_FALSE(flag->currentValue);
  flag->toggle();
  // The fallback of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(prefs.getInt("sawTheDance", -1), 1);
  int onTrue = 0;
  auto* later = add<PersistedFlagTrigger>([&](auto& c) {
    c.persistedKey = "sawTheDance";
    c.onTrue.addListener([&] { ++onTrue; });
  });
  enable(later);
  // Enabling reports the stored value at once, without a toggle.
  EXPECT_EQ(onTrue, 1);
  later->setValue(false);
  EXPECT_EQ(prefs.getInt("sawTheDance", -1), 0);
}

TEST_F(EventTriggersTest, PersistedFlagNeverTouchesTheGamesOwnKeys) {
  prefs.setInt("LevelIndex", 7);
  prefs.setInt("CurrencyCount", 250);
  for (const char* key : {"", "LevelIndex", "CurrencyCount", "abLevelOrderConfigKey",
                          "ClaimedRewardConfig3", "IsVibrations", "AudioManager_IsMusicActive",
                          "PoleDanceExclamationMark", "squidChallengeUnlocked"}) {
    SCOPED_TRACE(key);
    // Errors are compared as a difference because the count runs on across the keys. Enable,
    // toggle and setValue together may log just one.
    const int errorsBefore = errorCount();
    int events = 0;
    auto* flag = add<PersistedFlagTrigger>([&](auto& c) {
      c.persistedKey = key;
      c.onTrue.addListener([&] { ++events; });
      c.onFalse.addListener([&] { ++events; });
    });
    enable(flag);
    flag->toggle();
    flag->setValue(true);
    EXPECT_EQ(errorCount(), errorsBefore + 1);
    EXPECT_NE(lastError().find("PersistedFlagTrigger"), std::string::npos);
    EXPECT_EQ(events, 0);
  }
  // Neither the toggles nor the setValue calls above may have replaced these with a 0 or 1.
  EXPECT_EQ(prefs.getInt("LevelIndex"), 7);
  EXPECT_EQ(prefs.getInt("CurrencyCount"), 250);
  EXPECT_FALSE(prefs.hasKey(""));
}

TEST_F(EventTriggersTest, ATemplateWithAGameOwnedFlagKeyFailsToLoadNamingTheFile) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running side by side out of each other's
  // directory.
  const fs::path root =
      fs::temp_directory_path() / fs::path("flag_keys_" + std::to_string(::getpid()));
  fs::create_directories(root / "templates");
  auto write = [&](const std::string& name, const std::string& key) {
    // The key is pasted in unescaped, so it must not contain quotes or backslashes. The temporary
    // stream closes at the end of the statement, so the file is complete before the database reads
    // it.
    std::ofstream(root / "templates" / name)
        << R"({"format": "marionette-template", "version": 1, "root": {"name": "Door",
              "components": [{"type": "PersistedFlagTrigger", "fields": {"persistedKey": ")"
        << key << R"("}}]}})";
  };
  write("owned.json", "LevelIndex");
  write("empty.json", "");
  write("fine.json", "doorOpened");
  AssetDatabase db(engine, root.string());
  for (const char* file : {"templates/owned.json", "templates/empty.json"}) {
    try {
      db.requireTemplate(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const LoadError& e) {
      // The message must name both the file and the field, so that whoever edits templates can
      // find the bad entry.
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("persistedKey"), std::string::npos) << e.what();
    }
  }
  EXPECT_NE(db.requireTemplate("templates/fine.json"), nullptr);
  fs::remove_all(root);
}

}  // namespace
