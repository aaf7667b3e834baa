#pragma once
// Booleans in the preferences store, kept as ints: true only for a stored 1. The store is the
// engine's Preferences service; without one, reads give the default and writes are dropped.

#include <string>

namespace platform {
class Preferences;
}

namespace game {

class PersistenceUtils {
 public:
  static platform::Preferences* store();

  static bool getBool(const std::string& key, bool defaultValue);
  // Does not flush.
  static void setBool(const std::string& key, bool value);
  static bool getPersistedBool(const std::string& key, bool defaultValue) {
    return getBool(key, defaultValue);
  }
  static void setPersistedBool(const std::string& key, bool value) { setBool(key, value); }
  // A stored count read back within [lo, hi]: a damaged or edited store must not push arithmetic
  // on it past the range of int.
  static int getClampedInt(platform::Preferences* p, const std::string& key, int defaultValue,
                           int lo, int hi);
  static bool intToBool(int i) { return i == 1; }
  static int boolToInt(bool b) { return b ? 1 : 0; }
};

}  // namespace game
