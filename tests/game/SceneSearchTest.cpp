/*
 * Checks the hierarchy searches of TransformUtils on a three-object chain that the fixture builds
 * again for each test. The tests attach components at chosen depths, switch components or objects
 * off, and compare the returned pointers, so they pin down depth limits, visiting order and the
 * treatment of inactive matches. Scene-wide searches are covered by adding further root objects
 * beside the chain.
 */
#include <gtest/gtest.h>

#include "game/EmptyComponent.h"
#include "game/GameManager.h"
#include "game/TransformUtils.h"

using namespace platform;
using game::EmptyComponent;
using game::TransformUtils;

namespace {

class SceneSearch : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so the engine must stay above the objects it
  // creates, and each parent above its child.
  Engine engine{EngineConfig{.consoleLog = false}};
  SceneObject* root = engine.createObject("Root");
  SceneObject* child = engine.createObject("Child", root);
  SceneObject* grandchild = engine.createObject("Grandchild", child);
  Transform* t(SceneObject* o) { return &o->transform(); }
};

TEST_F(SceneSearch, DepthLimits) {
  auto* g = grandchild->addComponent<EmptyComponent>();
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 0, false), nullptr);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 1, false), nullptr);
  // The depth counts steps below the starting object: 0 looks at Root alone, and Grandchild lies
  // two steps down, so 2 is the first limit that reaches it.
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 2, false), g);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root)), g);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(nullptr), nullptr);
}

TEST_F(SceneSearch, InactiveMatchDoesNotStopTheSearch) {
  auto* own = root->addComponent<EmptyComponent>();
  own->setEnabled(false);
  auto* below = child->addComponent<EmptyComponent>();
  // The disabled component on Root is passed over and the search goes on downwards. With true as
  // the last argument it counts as a match and wins, being met first.
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 5, false), below);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 5, true), own);
  child->setActive(false);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), 5, false), nullptr);
  // Engine components count whenever their object is active.
  EXPECT_TRUE(TransformUtils::isActive(&root->transform()));
}

TEST_F(SceneSearch, FindAllIsPreOrderAndNamedFindIgnoresActivity) {
  auto* a = root->addComponent<EmptyComponent>();
  SceneObject* second = engine.createObject("Second", root);
  auto* c = second->addComponent<EmptyComponent>();
  // Added last but expected second: the order follows the tree, where Child's whole branch is
  // visited before Second, not the order in which components were added.
  auto* b = grandchild->addComponent<EmptyComponent>();
  std::vector<EmptyComponent*> all;
  TransformUtils::findAll(t(root), all, 5, false);
  EXPECT_EQ(all, (std::vector<EmptyComponent*>{a, b, c}));
  all.clear();
  TransformUtils::findAll(t(root), all, 1, false);
  EXPECT_EQ(all, (std::vector<EmptyComponent*>{a, c}));
  b->setEnabled(false);
  // The name and the depth must both fit. The disabled component is still returned at depth 2,
  // while depth 1 stops short of Grandchild.
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), std::string("Grandchild"), 2), b);
  EXPECT_EQ(TransformUtils::find<EmptyComponent>(t(root), std::string("Grandchild"), 1), nullptr);
}

TEST_F(SceneSearch, ParentsAndLevels) {
  auto* level = root->addComponent<game::Level>();
  EXPECT_EQ(TransformUtils::findLevelParent(t(grandchild)), level);
  // The search for a level parent starts above the given object, so Root's own Level is not found
  // from Root; the findParent call below does return it.
  EXPECT_EQ(TransformUtils::findLevelParent(t(root)), nullptr);
  EXPECT_EQ(TransformUtils::findParent<game::Level>(t(root), true), level);
}

TEST_F(SceneSearch, SceneSearchesStartAtTheRootsAndSkipObjectsBeingDestroyed) {
  auto* deep = grandchild->addComponent<EmptyComponent>();
  SceneObject* other = engine.createObject("Other");
  auto* rootLevel = other->addComponent<EmptyComponent>();
  // With limit 1 the component on Grandchild is out of reach, leaving the one on Other. With limit
  // 3 Root's branch is searched first and its deep match wins.
  EXPECT_EQ(TransformUtils::findInScene<EmptyComponent>(engine, 1, false), rootLevel);
  EXPECT_EQ(TransformUtils::findInScene<EmptyComponent>(engine, 3, false), deep);
  std::vector<EmptyComponent*> perRoot;
  TransformUtils::findAllInScene(engine, perRoot, 3);
  EXPECT_EQ(perRoot, (std::vector<EmptyComponent*>{deep, rootLevel}));
  engine.destroy(other);
  // No engine step runs after the destroy call, so the search itself has to leave out an object
  // that is waiting to be destroyed.
  EXPECT_EQ(TransformUtils::findInScene<EmptyComponent>(engine, 1, false), nullptr);
  auto* gm = engine.createObject("GM")->addComponent<game::GameManager>();
  // The manager sits on a separate root, so it cannot be reached through Child's parents.
  EXPECT_EQ(TransformUtils::getGameManager(t(child)), gm);
}

TEST_F(SceneSearch, LayersAreSetOnTheWholeTree) {
  TransformUtils::setLayerRecursively(t(root), 5);
  EXPECT_EQ(grandchild->layer(), 5);
}

}  // namespace
