/*
 * Looks up the Preferences service afresh on each call through store(), so no pointer outlives a
 * change of engine. getClampedInt() instead takes the store from its caller.
 */
#include "game/PersistenceUtils.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"

namespace game {

platform::Preferences* PersistenceUtils::store() {
  platform::Engine* e = platform::Engine::current();
  return e ? e->service<platform::Preferences>() : nullptr;
}

bool PersistenceUtils::getBool(const std::string& key, bool defaultValue) {
  platform::Preferences* p = store();
  // The default makes the same trip through int, and a stored 2 reads as false even when the
  // default is true.
  return intToBool(p ? p->getInt(key, boolToInt(defaultValue)) : boolToInt(defaultValue));
}

int PersistenceUtils::getClampedInt(platform::Preferences* p, const std::string& key,
                                    int defaultValue, int lo, int hi) {
  const int v = p ? p->getInt(key, defaultValue) : defaultValue;
  // The default is clamped too: with bounds 0 and 10, a default of 20 gives 10. lo must not exceed
  // hi.
  return std::clamp(v, lo, hi);
}

void PersistenceUtils::setBool(const std::string& key, bool value) {
  if (platform::Preferences* p = store()) p->setInt(key, boolToInt(value));
}

}  // namespace game
