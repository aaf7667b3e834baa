/*
 * Turns a definition's template path into a Level, and checks such paths ahead of play. At run
 * time resolveTemplate tries to load the template once and keeps either the reference or a broken
 * mark. Separately, a tree check registered during static initialisation walks an object and its
 * descendants and turns each bad path into an error line, leaving the definitions unchanged.
 */
#include "game/LevelDefinition.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Logger.h"

namespace game {

MARIONETTE_REGISTER_COMPONENT(game::LevelDefinition)

namespace {

// What is wrong with a definition's template path, or "" when it names a level template.
std::string levelTemplateProblem(platform::AssetDatabase& db, const std::string& path) {
  if (path.empty()) return "names no level (\"levelTemplatePath\" is empty)";
  if (path[0] == '/' || path.find("..") != std::string::npos) {
    return "\"" + path + "\" must stay inside the assets folder";
  }
  // A failed requireTemplate arrives as an exception; turning it into text lets the walk go on and
  // collect further problems.
  try {
    const platform::SceneObject* proto = db.requireTemplate(path);
    if (!proto->getComponent<Level>())
      return path + ": not a level (its root has no Level component)";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void checkLevelDefinitions(platform::AssetDatabase& db, const platform::SceneObject& o,
                           const std::string& where, std::vector<std::string>& errors) {
  for (const LevelDefinition* d : o.getComponents<LevelDefinition>()) {
    // A reference that is already set wins over the path, as in resolveTemplate, so an empty path
    // is then no error.
    if (d->levelTemplate) continue;
    const std::string problem = levelTemplateProblem(db, d->levelTemplatePath);
    if (!problem.empty())
      errors.push_back("at " + where + "/LevelDefinition/levelTemplatePath: " + problem);
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    const platform::SceneObject& c = *o.child(i);
    checkLevelDefinitions(db, c, where + "/" + c.name(), errors);
  }
}

// The game only finds a broken level when it reaches it; validation finds it before.
const bool levelPathsChecked = [] {
  platform::AssetDatabase::addTreeCheck([](platform::AssetDatabase& db,
                                           const platform::SceneObject& root,
                                           std::vector<std::string>& errors) {
    checkLevelDefinitions(db, root, root.name(), errors);
  });
  return true;
}();

}  // namespace

bool LevelDefinition::resolveTemplate() {
  if (levelTemplate) return true;
  // An empty path leaves broken_ false, since no template was named and none failed. tried_ limits
  // the load and its error message to one attempt, however often this is called.
  if (levelTemplatePath.empty() || tried_) return false;
  tried_ = true;
  auto& log = engine().logger();
  auto* db = engine().service<platform::AssetDatabase>();
  platform::SceneObject* proto = db ? db->loadTemplate(levelTemplatePath) : nullptr;
  Level* level = proto ? proto->getComponent<Level>() : nullptr;
  if (!level) {
    broken_ = true;
    log.error("Level " + sceneObject().name() + ": template " + levelTemplatePath +
              (!db     ? " cannot be loaded without an asset database"
               : proto ? " carries no Level component"
                       : " did not load") +
              "; the level will be skipped");
    return false;
  }
  levelTemplate = level;
  return true;
}

}  // namespace game
