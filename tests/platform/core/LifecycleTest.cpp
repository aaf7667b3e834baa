/*
 * Pins down when the engine runs the steps of a component's life and what happens to objects
 * destroyed or disabled along the way. On an active object, creation and enabling run inside
 * addComponent, while start waits for a later frame. Recorder and some local components write to
 * one shared journal, which the fixture clears before each test so that whole sequences can be
 * compared. Other tests count calls or frames, moving time on with engine.step. The last two tests
 * pass if no freed object is touched.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace platform;
using coretest::journal;
using coretest::Recorder;

MARIONETTE_REGISTER_COMPONENT(coretest::Recorder)

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  Engine engine{EngineConfig{.consoleLog = false}};
};

TEST_F(Lifecycle, AddingToActiveObjectRunsCreationAndEnableAtOnceAndStartNextFrame) {
  SceneObject* o = engine.createObject("A");
  auto* r = o->addComponent<Recorder>();
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable"}));
  // -1 means that start has not run yet.
  EXPECT_EQ(r->startFrame, -1);
  engine.step();
  EXPECT_EQ(r->startFrame, 1);
  EXPECT_EQ(r->firstUpdateFrame, 1);
}

TEST_F(Lifecycle, ComponentEnabledDuringAFrameStartsOnTheFollowingFrame) {
  struct Enabler : Component {
    Component* target = nullptr;
    void update() override {
      if (target && !target->enabled()) target->setEnabled(true);
    }
  };
  SceneObject* o = engine.createObject("A");
  auto* r = o->addComponent<Recorder>();
  r->setEnabled(false);
  auto* e = o->addComponent<Enabler>();
  engine.step();  // frame 1: Enabler starts, enables r during update
  EXPECT_EQ(r->startFrame, -1);
  // The target is set only after the first step, so the update of frame 1 found null and did
  // nothing. The update of frame 2 enables r, whose start then has to wait for frame 3.
  e->target = r;
  engine.step();  // frame 2: r enabled during update
  EXPECT_EQ(r->startFrame, -1);
  engine.step();  // frame 3: r's first frame
  EXPECT_EQ(r->startFrame, 3);
}

TEST_F(Lifecycle, InactiveObjectDefersCreationUntilFirstActivation) {
  SceneObject* parent = engine.createObject("P");
  parent->setActive(false);
  SceneObject* child = engine.createObject("C", parent);
  // The child's own flag is still on; the inactive parent alone holds back its creation step.
  child->addComponent<Recorder>();
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.enable"}));
  parent->setActive(false);
  EXPECT_EQ(journal().back(), "r.disable");
}

TEST_F(Lifecycle, DisabledScriptStillGetsCreationButNotEnable) {
  SceneObject* o = engine.createObject("A");
  o->setActive(false);
  auto* r = o->addComponent<Recorder>();
  r->setEnabled(false);
  o->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake"}));
  // A component is active only if both its object and its own switch are on.
  EXPECT_FALSE(r->isActive());
  EXPECT_TRUE(o->transform().isActive());  // engine components follow the object only
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheUpdatePhases) {
  SceneObject* o = engine.createObject("A");
  o->addComponent<Recorder>();
  // A Ref tests false once its object is destroyed, where a plain pointer would dangle.
  Ref<SceneObject> ref(o);
  engine.destroy(o);
  EXPECT_TRUE(ref);  // still there until the frame's destruction phase
  EXPECT_EQ(engine.rootObjects().size(), 1u);
  engine.step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.rootObjects().size(), 0u);
  EXPECT_EQ(journal().back(), "r.destroy");
  EXPECT_THROW((void)ref->name(), MissingReferenceError);
}

// The messages name the type as the game knows it, not as the compiler mangles it.
TEST_F(Lifecycle, ReferenceErrorsNameTheType) {
  // Gives the text of the reference error raised by the access. If nothing is thrown, the
  // placeholder text makes the comparison fail with a readable message.
  auto messageOf = [](auto&& access) {
    try {
      access();
    } catch (const MissingReferenceError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // A reference that was never set must be told apart from one whose object has died, so the two
  // messages differ.
  Ref<Transform> unassigned;
  EXPECT_EQ(messageOf([&] { (void)unassigned->position(); }),
            "The reference of type Transform is not assigned.");
  SceneObject* o = engine.createObject("A");
  Ref<SceneObject> gone(o);
  engine.destroy(o);
  engine.step();
  EXPECT_EQ(messageOf([&] { (void)gone->name(); }),
            "The object of type platform::SceneObject has been destroyed but you are still trying "
            "to access it.");
}

TEST_F(Lifecycle, DestroyedReferenceInsideUpdateIsCaughtAndTheFrameGoesOn) {
  struct Dereferencer : Component {
    Ref<SceneObject> target;
    int after = 0;
    void update() override {
      (void)target->name();
      ++after;
    }
  };
  struct Counter : Component {
    int n = 0;
    void update() override { ++n; }
  };
  SceneObject* victim = engine.createObject("V");
  auto* d = engine.createObject("D")->addComponent<Dereferencer>();
  auto* c = engine.createObject("C")->addComponent<Counter>();
  d->target = victim;
  engine.destroyImmediately(victim);
  engine.step();
  engine.step();
  // The exception leaves update before the increment, in both frames. The counter was created
  // after the throwing component and still reaches 2, so one failing update must not end the pass
  // for the others.
  EXPECT_EQ(d->after, 0);
  EXPECT_EQ(c->n, 2);
  EXPECT_TRUE(engine.logger().contains("destroyed"));
}

TEST_F(Lifecycle, UpdatesRunInCreationOrderEvenAfterReenabling) {
  struct Ordered : Component {
    std::string name;
    void update() override { journal().push_back(name); }
  };
  SceneObject* o = engine.createObject("A");
  auto* a = o->addComponent<Ordered>();
  a->name = "a";
  auto* b = o->addComponent<Ordered>();
  b->name = "b";
  engine.step();
  // Switching off and on must not move a to the end of the update list; otherwise the journal
  // would read b, a.
  a->setEnabled(false);
  a->setEnabled(true);
  journal().clear();
  engine.step();
  EXPECT_EQ(journal(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Lifecycle, TimeScaleZeroStopsPhysicsStepsButNotUpdates) {
  auto* r = engine.createObject("A")->addComponent<Recorder>();
  for (int i = 0; i < 6; ++i) engine.step();
  EXPECT_EQ(r->fixedUpdates, 5);  // 0.1 s of 1/60 frames at a 0.02 s step
  engine.time().timeScale = 0.0f;
  for (int i = 0; i < 6; ++i) engine.step();
  // At time scale 0 no game time builds up for fixed steps, yet update still runs once a frame: 6
  // + 6 = 12.
  EXPECT_EQ(r->fixedUpdates, 5);
  EXPECT_EQ(r->updates, 12);
}

TEST_F(Lifecycle, ComponentThatDisablesItselfInEnableGetsItsDisableAtOnce) {
  struct SelfDisabling : Component {
    void onEnable() override {
      journal().push_back("enable");
      // Runs while enabling is still under way. The matching onDisable must follow exactly once,
      // and start must not run at all because the component is already off when the next frame
      // comes.
      setEnabled(false);
    }
    void onDisable() override { journal().push_back("disable"); }
    void start() override { journal().push_back("start"); }
  };
  engine.createObject("A")->addComponent<SelfDisabling>();
  engine.step();
  EXPECT_EQ(journal(), (std::vector<std::string>{"enable", "disable"}));
}

TEST_F(Lifecycle, ObjectsSurviveSceneLoadsOnlyWhenKept) {
  SceneObject* kept = engine.createObject("Kept");
  engine.createObject("Gone");
  engine.dontDestroyOnLoad(kept);
  // Stands in for reading a scene file: it fills the new scene itself and returns true to report
  // success.
  engine.setSceneLoader([](Engine& e, const std::string&) {
    e.createObject("Fresh");
    return true;
  });
  ASSERT_TRUE(engine.loadScene("Next"));
  auto roots = engine.rootObjects();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name(), "Fresh");
  // The kept object now belongs to the persistent scene, which is why the list of roots holds only
  // the fresh one.
  EXPECT_EQ(engine.persistentScene().rootCount(), 1u);
  EXPECT_TRUE(kept->activeInHierarchy());
}

TEST_F(Lifecycle, CreationStepOfAParentSeesItsChildrenActive) {
  struct Seeker : Component {
    bool sawActiveChild = false;
    void awake() override {
      sawActiveChild =
          sceneObject().childCount() > 0 && sceneObject().child(0)->activeInHierarchy();
    }
  };
  auto proto = engine.createDetached("Level");
  engine.createObject("Child", proto.get());
  SceneObject* parent = engine.createObject("P");
  // Keeping the parent off delays the creation step until the whole tree is built. Activation then
  // has to mark the children active before it runs the parent's awake, or the seeker would see an
  // inactive child.
  parent->setActive(false);
  SceneObject* live = engine.createObject("Live", parent);
  engine.createObject("Child", live);
  auto* seeker = live->addComponent<Seeker>();
  parent->setActive(true);
  EXPECT_TRUE(seeker->sawActiveChild);
}

TEST_F(Lifecycle, TypedLookupFollowsInheritance) {
  struct Base : Component {};
  struct Derived : Base {};
  SceneObject* o = engine.createObject("A");
  auto* d = o->addComponent<Derived>();
  // The lookup matches derived types, so asking for the base returns the same component.
  EXPECT_EQ(o->getComponent<Base>(), d);
  EXPECT_EQ(o->getComponents<Component>().size(), 2u);  // transform + derived
}

}  // namespace

namespace {

// A start that destroys, at once, a component that became enabled earlier in the same frame and
// so waits for the next one: the wait list must not keep the freed component.
TEST(LifecycleStarts, StartDestroyingAComponentThatWaitsForTheNextFrameLeavesNoStaleEntry) {
  Engine engine{EngineConfig{.consoleLog = false}};
  struct Destroyer : Component {
    SceneObject* victim = nullptr;
    // Frees the victim in the middle of the pass over starts, while the engine may still hold it
    // in a wait list.
    void start() override { engine().destroyImmediately(victim); }
  };
  struct Enabler : EngineSystem {
    Component* target = nullptr;
    void onInput() override {
      if (target) target->setEnabled(true);
      // Cleared after one use, because the target is freed later in the same frame and a second
      // call would use a dangling pointer.
      target = nullptr;
    }
  } enabler;
  // The waiting component is older than the one whose start frees it, so it is looked at first.
  SceneObject* late = engine.createObject("Late");
  auto* waiting = late->addComponent<Recorder>();
  waiting->setEnabled(false);
  engine.createObject("D")->addComponent<Destroyer>()->victim = late;
  enabler.target = waiting;
  engine.addSystem(&enabler);
  engine.step();  // input enables the recorder (it waits for frame 2); D's start frees it
  // The system is a local declared after the engine, so it is destroyed first and must be
  // unregistered before the test ends.
  engine.removeSystem(&enabler);
  engine.step();  // the next frame's starts must not touch the freed component
  engine.step();
  SUCCEED() << "no freed component was touched (the sanitizer build and valgrind check it)";
}

}  // namespace

namespace {

// A destroy asked for in a frame, then the object's parent freed at once in the same frame: the
// queued destroy must not reach the freed child when the frame's destroys run.
TEST(LifecycleDestroys, QueuedDestroyOfAnObjectFreedByItsParentIsDropped) {
  Engine engine{EngineConfig{.consoleLog = false}};
  SceneObject* parent = engine.createObject("Parent");
  SceneObject* child = engine.createObject("Child", parent);
  auto* effect = child->addComponent<Recorder>();
  engine.destroy(effect);
  // Both the component and its object are now queued, and freeing the parent takes them both, so
  // two queued entries have to be dropped.
  engine.destroy(child);
  engine.destroyImmediately(parent);
  engine.step();
  engine.step();
  SUCCEED() << "no freed object was touched (the sanitizer build and valgrind check it)";
}

}  // namespace
