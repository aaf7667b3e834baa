/*
 * Checks what engine.instantiate carries from a prototype or a live object into its copy. Linker
 * supplies the material: references, a plain number, a callback and an event list, plus counters
 * that show which instance was acted on. References to objects within the copied tree must point
 * at their counterparts in the clone, while those to objects outside stay shared. Prototypes are
 * detached from every scene, so their creation step does not run; that of a clone runs inside
 * instantiate.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "platform/core/EventList.h"

using namespace platform;

namespace {

class Linker : public Component {
  MARIONETTE_COMPONENT(Linker, Component)
 public:
  Ref<SceneObject> inside;
  Ref<SceneObject> outside;
  Ref<Linker> peer;
  float speed = 1.0f;
  std::function<void()> callback;
  EventList<> listeners;
  int created = 0;
  // The callback and the two counters are not visited, and the first test expects the clone's
  // callback to be empty. A new field that clones should carry belongs in this list.
  void visitFields(FieldVisitor& v) override {
    Component::visitFields(v);
    v("inside", inside);
    v("outside", outside);
    v("peer", peer);
    v("speed", speed);
    v("listeners", listeners);
  }
  void poke() { ++pokes; }
  int pokes = 0;
  // The listener entry in the first test finds the method by this string, so the two spellings
  // must match.
  static void registerOperations(OperationBuilder<Linker>& b) { b.add("poke", &Linker::poke); }

 protected:
  void awake() override { created = 1; }
};

}  // namespace

MARIONETTE_REGISTER_COMPONENT(Linker)

namespace {

class Clone : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
};

TEST_F(Clone, ReferencesInsideAreRemappedOutsideShared) {
  SceneObject* outsider = engine.createObject("Outsider");
  auto proto = engine.createDetached("Level");
  SceneObject* child = engine.createObject("Child", proto.get());
  auto* a = proto->addComponent<Linker>();
  auto* b = child->addComponent<Linker>();
  a->inside = child;
  a->outside = outsider;
  a->peer = b;
  a->callback = [] {};
  // This reference sits inside an event list, so remapping has to reach nested references too.
  // Otherwise invoking the clone's list would poke the prototype's child.
  a->listeners.targets.push_back({Ref<Object>(b), "poke", false, {}});

  SceneObject* clone = engine.instantiate(*proto);
  EXPECT_EQ(clone->name(), "Level(Clone)");
  auto* ca = clone->getComponent<Linker>();
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(ca->created, 1);  // creation ran inside instantiate
  EXPECT_EQ(a->created, 0);   // the prototype is outside every scene
  EXPECT_EQ(ca->inside.get(), clone->child(0));
  EXPECT_EQ(ca->outside.get(), outsider);
  EXPECT_EQ(ca->peer.get(), clone->child(0)->getComponent<Linker>());
  EXPECT_FALSE(static_cast<bool>(ca->callback));  // run-time callbacks are not copied
  ca->listeners.invoke();
  EXPECT_EQ(clone->child(0)->getComponent<Linker>()->pokes, 1);
  EXPECT_EQ(b->pokes, 0);
}

TEST_F(Clone, FieldWrittenOnThePrototypeAppearsInTheNextClone) {
  auto proto = engine.createDetached("T");
  auto* l = proto->addComponent<Linker>();
  l->speed = 2.0f;
  EXPECT_EQ(engine.instantiate(*proto)->getComponent<Linker>()->speed, 2.0f);
  // The prototype is read at each instantiate call: a copy cached from the first call would still
  // give 2.
  l->speed = 7.0f;
  EXPECT_EQ(engine.instantiate(*proto)->getComponent<Linker>()->speed, 7.0f);
}

TEST_F(Clone, LiveInactiveTemplateGivesAnInactiveCloneWithItsPlacement) {
  SceneObject* tmpl = engine.createObject("Coin");
  tmpl->transform().setLocalPosition({1, 2, 3});
  tmpl->setActive(false);
  SceneObject* parent = engine.createObject("Parent");
  SceneObject* c = engine.instantiate(*tmpl, parent);
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(c->parent(), parent);
  // The local position is copied as it is, now relative to the new parent.
  EXPECT_EQ(c->transform().localPosition(), vec3(1, 2, 3));
  c->setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
