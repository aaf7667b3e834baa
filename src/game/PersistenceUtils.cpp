#include "game/PersistenceUtils.h"

#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"

namespace game {

platform::Preferences* PersistenceUtils::store() {
  platform::Engine* e = platform::Engine::current();
  return e ? e->service<platform::Preferences>() : nullptr;
}

bool PersistenceUtils::getBool(const std::string& key, bool defaultValue) {
  platform::Preferences* p = store();
  return intToBool(p ? p->getInt(key, boolToInt(defaultValue)) : boolToInt(defaultValue));
}

void PersistenceUtils::setBool(const std::string& key, bool value) {
  if (platform::Preferences* p = store()) p->setInt(key, boolToInt(value));
}

}  // namespace game
