#include <gtest/gtest.h>

#include "game/LevelDefinitionList.h"

using namespace platform;
using game::Level;
using game::LevelDefinition;
using game::LevelDefinitionList;
using game::UnlockableItemModel;

namespace {

class LevelList : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
  std::vector<std::unique_ptr<SceneObject>> prototypes;
  LevelDefinitionList* make(int n) {
    auto* list = engine.createObject("List")->addComponent<LevelDefinitionList>();
    for (int i = 0; i < n; ++i) {
      SceneObject* c = engine.createObject("D" + std::to_string(i), &list->sceneObject());
      prototypes.push_back(engine.createDetached("L" + std::to_string(i)));
      c->addComponent<LevelDefinition>()->levelTemplate = prototypes.back()->addComponent<Level>();
    }
    return list;
  }
};

TEST_F(LevelList, IndexRuleWrapsPositiveIndexesAndRejectsTheRest) {
  auto* list = make(3);
  struct Case {
    int index;
    int position;  // -1: none
  };
  for (const Case& c : {Case{1, 0}, Case{3, 2}, Case{4, 0}, Case{7, 0}, Case{0, -1}, Case{-5, -1},
                        Case{-2, -1}, Case{-3, -1}}) {
    LevelDefinition* d = list->getLevelDefinition(c.index);
    if (c.position < 0) {
      EXPECT_EQ(d, nullptr) << c.index;
    } else {
      ASSERT_NE(d, nullptr) << c.index;
      EXPECT_EQ(d->sceneObject().name(), "D" + std::to_string(c.position)) << c.index;
    }
  }
  EXPECT_EQ(make(0)->getLevel(1), nullptr);
}

TEST_F(LevelList, TemplatesAreNumberedInChildOrderInactiveIncludedAndItemsRegisterWithSteps) {
  auto* list = make(12);
  list->sceneObject().child(4)->setActive(false);
  std::vector<std::shared_ptr<UnlockableItemModel>> items;
  // The last item comes seven levels after the one before: its steps are capped at five.
  for (int k : {0, 3, 4, 11}) {
    items.push_back(std::make_shared<UnlockableItemModel>());
    list->getLevel(k + 1)->unlockableItem = items.back();
  }
  list->initialize();
  for (int k = 0; k < 12; ++k) EXPECT_EQ(list->getLevel(k + 1)->levelIndex, k + 1);
  ASSERT_EQ(list->unlockableItems.size(), 2u);
  EXPECT_EQ(list->unlockableItems[0], items[1]);
  EXPECT_EQ(items[1]->levelIndexAtWhichItsUnlocked, 3);
  EXPECT_EQ(items[1]->numberOfStepsToUnlock, 3);
  EXPECT_EQ(list->unlockableItems[1], items[3]);
  EXPECT_EQ(items[3]->levelIndexAtWhichItsUnlocked, 11);
  EXPECT_EQ(items[3]->numberOfStepsToUnlock, 5);
}

TEST_F(LevelList, ADefinitionWithoutTemplateIsReportedByPosition) {
  auto* list = make(2);
  list->sceneObject().child(1)->getComponent<LevelDefinition>()->levelTemplate = nullptr;
  list->initialize();
  EXPECT_TRUE(engine.logger().contains("Error! Level not defined for definition 1"));
  EXPECT_EQ(list->getLevelCount(), 2);
}

TEST_F(LevelList, FinishingTwiceIsIgnored) {
  auto* level = engine.createObject("L")->addComponent<Level>();
  EXPECT_TRUE(level->finishLevelWithSuccess());
  EXPECT_FALSE(level->finishLevelWithFailure());
  EXPECT_TRUE(level->isFinished());
}

TEST_F(LevelList, GenerateListsTheChildren) {
  make(2)->generate();
  EXPECT_TRUE(engine.logger().contains("1. D0\n2. D1\n"));
}

}  // namespace
