#include "game/SpecialLevelPackManager.h"

MARIONETTE_REGISTER_COMPONENT(game::SpecialLevelPackManager)

#include "game/LevelDefinitionList.h"

namespace game {

void SpecialLevelPackManager::visitFields(platform::FieldVisitor& v) {
  Component::visitFields(v);
  v("name", name);
  v("levelDefinitionList", levelDefinitionList);
}

}  // namespace game
