#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A stored value keeps its kind: the variant index is the kind.
using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue>;

// Everything that changed since the last successful commit. `clearAll` is applied first, then
// `entries` in order; an empty optional deletes the key.
struct PreferencesChanges {
  bool clearAll = false;
  std::map<std::string, std::optional<PrefValue>> entries;

  bool empty() const { return !clearAll && entries.empty(); }
};

// What the store found when it opened. `errors` lists problems worth telling the player's log
// about; the store still starts with whatever `entries` holds.
struct PreferencesLoad {
  PrefMap entries;
  std::vector<std::string> errors;
};

// Where preferences live between runs. Implementations must apply a commit all-or-nothing.
class PreferencesBackend {
 public:
  virtual ~PreferencesBackend() = default;

  // Called once, when the store opens.
  virtual PreferencesLoad load() = 0;

  // Applies every change in one atomic step. On failure nothing of `changes` may be applied;
  // returns false and describes the problem in `error`.
  virtual bool commit(const PreferencesChanges& changes, std::string& error) = 0;
};

}  // namespace platform
