#pragma once

#include "platform/prefs/PreferencesBackend.h"

namespace platform {

// Keeps "stored" values in memory only; serves tests and runs without a data folder.
class MemoryPreferencesBackend final : public PreferencesBackend {
 public:
  MemoryPreferencesBackend() = default;
  explicit MemoryPreferencesBackend(PrefMap initial) : stored_(std::move(initial)) {}

  PreferencesLoad load() override;
  bool commit(const PreferencesChanges& changes, std::string& error) override;

  const PrefMap& stored() const { return stored_; }

 private:
  PrefMap stored_;
};

}  // namespace platform
