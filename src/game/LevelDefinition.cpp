#include "game/LevelDefinition.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Logger.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelDefinition)

bool LevelDefinition::resolveTemplate() {
  if (levelTemplate) return true;
  if (levelTemplatePath.empty() || tried_) return false;
  tried_ = true;
  auto& log = engine().logger();
  auto* db = engine().service<platform::AssetDatabase>();
  platform::SceneObject* proto = db ? db->loadTemplate(levelTemplatePath) : nullptr;
  Level* level = proto ? proto->getComponent<Level>() : nullptr;
  if (!level) {
    broken_ = true;
    log.error("Level " + sceneObject().name() + ": template " + levelTemplatePath +
              (!db ? " cannot be loaded without an asset database"
               : proto ? " carries no Level component" : " did not load") +
              "; the level will be skipped");
    return false;
  }
  levelTemplate = level;
  return true;
}

}  // namespace game
