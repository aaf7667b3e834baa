#pragma once
// A list of level templates in play order: the definitions on this object and its direct
// children. Index n (1-based) plays position (n - 1) mod count, so the list repeats after its end.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Generator.h"
#include "game/LevelDefinition.h"
#include "game/UnlockableItemModel.h"

namespace game {

class LevelDefinitionList : public Generator {
  MARIONETTE_COMPONENT(LevelDefinitionList, Generator)
 public:
  LevelDefinitionList() { clearOnGenerate = true; }

  std::vector<std::shared_ptr<UnlockableItemModel>> unlockableItems;
  std::string analyticsLevelOrderKey;
  std::string debugAnalyticsLevelOrderValue;

  // Rebuilds the list, discarding any installed play order.
  void initialize();
  const std::vector<platform::Ref<LevelDefinition>>& getLevels();
  LevelDefinition* getLevelDefinition(int indexToLoad);
  Level* getLevel(int indexToLoad);
  int getLevelCount();
  // Installs a play-order permutation: position p shows definition order[p].
  void setLevelOrder(std::vector<int> order);
  const std::optional<std::vector<int>>& levelOrder() const { return levelOrder_; }
  // Fetches a swap string from the remote configuration (or the debug value) and applies it.
  platform::Sequence doConfigureAnalyzeLevelOrder();

  void generate() override;
  void clearGenerated() override {}

  void visitFields(platform::FieldVisitor& v) override {
    Generator::visitFields(v);
    v("analyticsLevelOrderKey", analyticsLevelOrderKey);
    v("debugAnalyticsLevelOrderValue", debugAnalyticsLevelOrderValue);
  }

 private:
  void lazyInitializeList();

  std::vector<platform::Ref<LevelDefinition>> levelDefinitions_;
  std::optional<std::vector<int>> levelOrder_;
};

}  // namespace game
