#pragma once
// Flags that pick one of two event lists when enabled, and flip later through toggle() or
// setValue(). Transient flags live in memory for the life of the process (shared by every
// instance, kept across level reloads, gone after a restart); persisted flags live in the
// preferences store under a key the template supplies.

#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace game {

// Keys of the preferences store that hold the game's own state (progress, currency, A/B
// values, packs, rewards, challenges, audio and vibration switches). A template key must never
// be one of them, or a flag toggle would overwrite the player's progress.
bool isGameOwnedPreferenceKey(const std::string& key);

class TransientFlagTrigger : public platform::Component {
  MARIONETTE_COMPONENT(TransientFlagTrigger, platform::Component)
 public:
  std::string transientKey;
  bool defaultValue = false;
  platform::EventList<> onTrue;
  platform::EventList<> onFalse;
  bool currentValue = false;

  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<TransientFlagTrigger>& b);
  void toggle();
  void setValue(bool b);

  // The flags of the running engine, shared by every instance.
  static bool getBool(const std::string& key, bool defaultValue);
  static void setBool(const std::string& key, bool value);

 protected:
  void onEnable() override;
};

class PersistedFlagTrigger : public platform::Component {
  MARIONETTE_COMPONENT(PersistedFlagTrigger, platform::Component)
 public:
  std::string persistedKey;
  bool defaultValue = false;
  platform::EventList<> onTrue;
  platform::EventList<> onFalse;
  bool currentValue = false;

  // A file giving an empty or game-owned `persistedKey` fails to load (the error names the file
  // and the field). A key left out of the file, or set in code, is checked when the component is
  // created: the flag then logs one error and never reads or writes the store.
  void visitFields(platform::FieldVisitor& v) override;
  static void registerOperations(platform::OperationBuilder<PersistedFlagTrigger>& b);
  void toggle();
  void setValue(bool b);
  bool hasUsableKey() const;

 protected:
  void awake() override;
  void onEnable() override;

 private:
  bool refused_ = false;
};

// Keeps the transient flags on an object of the engine's persistent scene, so they survive
// level and scene loads and go with the engine.
class TransientFlagStore : public platform::Component {
  MARIONETTE_COMPONENT(TransientFlagStore, platform::Component)
 public:
  std::map<std::string, bool> flags;
  static TransientFlagStore& of(platform::Engine& engine);
};

}  // namespace game
