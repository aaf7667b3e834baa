/*
 * Hands out a copy of its map on load and applies commits to it in place, clearing first so that
 * entries set after a clear survive.
 */
#include "platform/prefs/MemoryPreferencesBackend.h"

namespace platform {

PreferencesLoad MemoryPreferencesBackend::load() { return PreferencesLoad{stored_, {}}; }

bool MemoryPreferencesBackend::commit(const PreferencesChanges& changes, std::string& /*error*/) {
  if (changes.clearAll) stored_.clear();
  for (const auto& [key, value] : changes.entries) {
    if (value) {
      stored_.insert_or_assign(key, *value);
    } else {
      stored_.erase(key);
    }
  }
  return true;
}

}  // namespace platform
