#pragma once

#include <string>
#include <string_view>

#include "platform/prefs/PreferencesBackend.h"

namespace platform {

// Keeps the store in the browser's local storage under one key. Local storage writes are
// synchronous, so a commit that returned true survives a reload of the page that follows it at
// once; the whole store is written as one value, which makes each commit all-or-nothing. Where
// there is no such storage (node, desktop test runs) a store shared by the process stands in.
class BrowserStoragePreferencesBackend final : public PreferencesBackend {
 public:
  explicit BrowserStoragePreferencesBackend(std::string storageKey);

  PreferencesLoad load() override;
  bool commit(const PreferencesChanges& changes, std::string& error) override;

 private:
  std::string storageKey_;
  PrefMap stored_;
};

// The stored text: a header line, then one line per entry with its kind, its key in hex and its
// value (decimal int, float bits in hex, string in hex), so any byte string survives.
std::string encodePreferences(const PrefMap& entries);
// False (and `error`) when the text is not such a store; `out` then holds the entries read
// before the damage.
bool decodePreferences(std::string_view text, PrefMap& out, std::string& error);

}  // namespace platform
