/*
 * Covers the ordered list of level definitions: how a level number selects an entry, how numbers
 * and unlockable items are assigned on initialisation, and what is logged for a definition without
 * a template. It also checks that a level finishes once, and that asset validation rejects list
 * entries whose path does not lead to a level template. The list tests build their hierarchy in
 * memory, while the validation test writes real files to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/LevelDefinitionList.h"
#include "platform/assets/AssetDatabase.h"

using namespace platform;
using game::Level;
using game::LevelDefinition;
using game::LevelDefinitionList;
using game::UnlockableItemModel;

namespace {

class LevelList : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{.consoleLog = false}};
  // Owns the detached template objects that the definitions point to, so they outlive make().
  // Declared after engine, they are destroyed before it.
  std::vector<std::unique_ptr<SceneObject>> prototypes;
  // Builds n definitions as children D0, D1 and so on, with templates L0, L1 to match. The names
  // count from 0, whereas the list's level numbers count from 1.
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
  // A positive index maps to (index - 1) modulo the count: with three entries, 4 gives 3 % 3 = 0
  // and 7 gives 6 % 3 = 0. Zero and negative indexes select nothing rather than wrapping
  // backwards.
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
  // An empty list has nothing to wrap to, so even index 1 yields null.
  EXPECT_EQ(make(0)->getLevel(1), nullptr);
}

TEST_F(LevelList, TemplatesAreNumberedInChildOrderInactiveIncludedAndItemsRegisterWithSteps) {
  auto* list = make(12);
  // Child 4 still has to receive number 5, otherwise the levels after it would shift.
  list->sceneObject().child(4)->setActive(false);
  std::vector<std::shared_ptr<UnlockableItemModel>> items;
  // The last item comes seven levels after the one before: its steps are capped at five.
  for (int k : {0, 3, 4, 11}) {
    items.push_back(std::make_shared<UnlockableItemModel>());
    // The list takes level numbers, hence k + 1 for the child at position k.
    list->getLevel(k + 1)->unlockableItem = items.back();
  }
  list->initialize();
  for (int k = 0; k < 12; ++k) EXPECT_EQ(list->getLevel(k + 1)->levelIndex, k + 1);
  // Two of the four items register. The one on the first level and the one directly after another
  // item, at positions 0 and 4, are left out.
  ASSERT_EQ(list->unlockableItems.size(), 2u);
  EXPECT_EQ(list->unlockableItems[0], items[1]);
  // The unlock index is the number of the level before the one holding the item: the item on level
  // 4 unlocks at 3, with the 3 levels from position 0 to 3 as its steps.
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
  // The position in the message counts from 0. The broken definition still counts as an entry, so
  // the level count stays 2.
  EXPECT_TRUE(engine.logger().contains("Error! Level not defined for definition 1"));
  EXPECT_EQ(list->getLevelCount(), 2);
}

TEST_F(LevelList, FinishingTwiceIsIgnored) {
  auto* level = engine.createObject("L")->addComponent<Level>();
  EXPECT_TRUE(level->finishLevelWithSuccess());
  // The first outcome stands: a later call reports false, even when it asks for the opposite
  // result.
  EXPECT_FALSE(level->finishLevelWithFailure());
  EXPECT_TRUE(level->isFinished());
}

TEST_F(LevelList, GenerateListsTheChildren) {
  make(2)->generate();
  // The listing numbers children from 1 in child order, although their names start at D0.
  EXPECT_TRUE(engine.logger().contains("1. D0\n2. D1\n"));
}

// Validation reads every level list entry's path as the game will load it.
TEST(LevelListFiles, ValidationRefusesEntriesThatNameNoLevelTemplate) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap from sharing a folder.
  const fs::path root =
      fs::temp_directory_path() / ("marionette_levels_" + std::to_string(::getpid()));
  // A directory with a .json name, for the case where the path exists but is not a file. The call
  // also creates the parent folders that the templates below are written to.
  fs::create_directories(root / "templates/levels/folder.json");
  fs::create_directories(root / "scenes");
  auto write = [&](const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(root / rel) << text;
  };
  write("templates/levels/Good.json", R"({"format": "marionette-template", "version": 1,
    "root": {"name": "Good", "components": [{"type": "Level"}]}})");
  // A well-formed template whose root has no Level component: it passes the format check and must
  // fail on content.
  write("templates/Screen.json",
        R"({"format": "marionette-template", "version": 1, "root": {"name": "Screen"}})");
  write("scenes/Other.json", R"({"format": "marionette-scene", "version": 1, "roots": []})");
  Engine engine{EngineConfig{.consoleLog = false}};
  AssetDatabase db(engine, root.string());
  const std::pair<std::string, std::string> cases[] = {
      {"templates/levels/Good.json", ""},
      {"templates/levels/Missing.json", "templates/levels/Missing.json: file not found"},
      {"../outside.json", "must stay inside the assets folder"},
      {"templates/Screen.json", "not a level"},
      {"scenes/Other.json", "not a marionette-template file"},
      {"templates/levels/folder.json", "is a directory"},
      {"", "names no level"},
  };
  for (const auto& [path, expected] : cases) {
    // The same scene file is rewritten for every case with the path spliced in, so validate() has
    // to read it afresh each time.
    write("scenes/List.json",
          R"({"format": "marionette-scene", "version": 1, "roots": [{"name": "List",
      "components": [{"type": "LevelDefinitionList"}],
      "children": [{"name": "D1", "components": [{"type": "LevelDefinition", "fields": {"levelTemplatePath": ")" +
              path + R"("}}]}]}]})");
    const auto errors = db.validate("scenes/List.json");
    // A case without expected text is the valid one and must give no errors.
    if (expected.empty()) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    // Exactly one error per bad path: a single cause must not be reported twice.
    ASSERT_EQ(errors.size(), 1u) << path;
    // The prefix leads from the scene file through the object names to the component and field, so
    // the faulty entry can be found from the message alone.
    EXPECT_NE(errors[0].find("scenes/List.json: at List/D1/LevelDefinition/levelTemplatePath: "),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
  }
  fs::remove_all(root);
}

}  // namespace
