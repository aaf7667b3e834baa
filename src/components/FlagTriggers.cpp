/*
 * Both flag components follow one path: onEnable loads the stored flag into currentValue and fires
 * the matching list, and toggle flips currentValue, stores it and fires again. setValue is a
 * toggle that runs only on a real change. Transient flags sit in a map on a persistent object that
 * is created on first use; persisted flags go to the preferences store as integers. Persisted keys
 * are screened while a file loads, again in awake, and before each read or write, so that a flag
 * cannot land on the game's own data.
 */
#include "components/FlagTriggers.h"

#include <array>
#include <string_view>

#include "game/PersistenceUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"

using namespace platform;

namespace game {

MARIONETTE_REGISTER_COMPONENT(TransientFlagTrigger)
MARIONETTE_REGISTER_COMPONENT(PersistedFlagTrigger)
MARIONETTE_REGISTER_COMPONENT(TransientFlagStore)

namespace {

// Only labels the holder object; the store is found by its component type, not by this name.
constexpr const char* TRANSIENT_FLAG_STORE_NAME = "TransientFlags";

// Compared whole and case-sensitively. The array size is written out, so it has to change together
// with the list.
constexpr std::array<std::string_view, 17> GAME_OWNED_KEYS{"LevelIndex",
                                                           "CurrencyCount",
                                                           "prAppCompatibilityVersion",
                                                           "prAppFirstLaunch",
                                                           "LoveStoryLastLevelIndex",
                                                           "PRCurrentRewardIndx",
                                                           "PRPreviousRewardPrc",
                                                           "PRCurrentRewardPrc",
                                                           "VIPExclamationMark",
                                                           "numberOfCompletedCrateLevels",
                                                           "crateChallengeUnlocked",
                                                           "numberOfCompletedSquidLevels",
                                                           "squidChallengeUnlocked",
                                                           "squidChallengeAdvertised",
                                                           "AudioManager_IsMusicActive",
                                                           "IsVibrations",
                                                           "LastDebugCommand"};
// Families of keys: per reward, per item, and the packs' own keys (pack name + suffix).
constexpr std::array<std::string_view, 2> GAME_OWNED_PREFIXES{"ClaimedRewardConfig", "Item_"};
// Keep the size equal to the number of entries. A larger one would leave an empty view at the end,
// and since every string ends with an empty one, every key would be refused. The same holds for
// the prefixes.
constexpr std::array<std::string_view, 5> GAME_OWNED_SUFFIXES{
    "ExclamationMark", "AllowShowingInStore", "ConfigKey", "CurrentLevelIndex",
    "ClaimedLevelIndex"};

// Null means the key is usable. Any other result is the end of a sentence that refusalMessage
// begins.
const char* refusalReason(const std::string& key) {
  if (key.empty()) return "is empty";
  if (isGameOwnedPreferenceKey(key)) return "belongs to the game's own saved state";
  return nullptr;
}

std::string refusalMessage(const std::string& key, const char* reason) {
  return "persisted flag key \"" + key + "\" " + reason;
}

// The string traits, with a reading that refuses unusable keys while the file loads.
const FieldOps& persistedKeyOps() {
  // Built on the first call and kept for the rest of the process, so the returned reference stays
  // valid.
  static const FieldOps ops{fieldOps<std::string>().copy, fieldOps<std::string>().remap,
                            [](void* value, const JsonIn& json, ReadContext& ctx) {
                              // The value has to be read before it can be judged; the checks below
                              // look at the text just stored in the field.
                              fieldOps<std::string>().read(value, json, ctx);
                              const auto& key = *static_cast<std::string*>(value);
                              if (const char* reason = refusalReason(key))
                                ctx.fail(refusalMessage(key, reason));
                            },
                            fieldOps<std::string>().write};
  return ops;
}

}  // namespace

bool isGameOwnedPreferenceKey(const std::string& key) {
  for (auto k : GAME_OWNED_KEYS) {
    if (key == k) return true;
  }
  // A key equal to the bare prefix or suffix matches too. "Item_7" is refused here, and
  // "DesertConfigKey" by the suffix loop.
  for (auto p : GAME_OWNED_PREFIXES) {
    if (std::string_view(key).starts_with(p)) return true;
  }
  for (auto s : GAME_OWNED_SUFFIXES) {
    if (std::string_view(key).ends_with(s)) return true;
  }
  return false;
}

TransientFlagStore& TransientFlagStore::of(Engine& engine) {
  for (SceneObject* root : engine.persistentScene().rootObjects()) {
    // A store on a dying object would soon vanish along with any flag written to it, so a fresh
    // one is made instead.
    if (root->isDestroying()) continue;
    if (auto* store = root->getComponent<TransientFlagStore>()) return *store;
  }
  // Even a plain read gets here if no store exists yet.
  SceneObject* holder = engine.createObject(TRANSIENT_FLAG_STORE_NAME);
  // Moves the holder into the scene searched above; without this the next call would not find it
  // and would create a second, empty store.
  engine.dontDestroyOnLoad(holder);
  return *holder->addComponent<TransientFlagStore>();
}

void TransientFlagTrigger::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v("transientKey", transientKey);
  v("defaultValue", defaultValue);
  v("onTrue", onTrue);
  v("onFalse", onFalse);
  v("currentValue", currentValue);
}

void TransientFlagTrigger::registerOperations(OperationBuilder<TransientFlagTrigger>& b) {
  b.add("toggle", &TransientFlagTrigger::toggle);
  b.add("setValue", &TransientFlagTrigger::setValue);
}

bool TransientFlagTrigger::getBool(const std::string& key, bool defaultValue) {
  Engine* e = Engine::current();
  if (!e) return defaultValue;
  const auto& flags = TransientFlagStore::of(*e).flags;
  auto it = flags.find(key);
  // Uses find and not operator[], so asking for an unknown flag does not create it and later
  // callers still get their own default.
  return it == flags.end() ? defaultValue : it->second;
}

void TransientFlagTrigger::setBool(const std::string& key, bool value) {
  // Without a running engine the value is dropped. Enabled triggers are not told either: they keep
  // their currentValue and fire nothing until they are enabled again.
  if (Engine* e = Engine::current()) TransientFlagStore::of(*e).flags[key] = value;
}

void TransientFlagTrigger::onEnable() {
  const auto& flags = TransientFlagStore::of(engine()).flags;
  auto it = flags.find(transientKey);
  // The default is used but not stored, so triggers sharing an unset key may each start from a
  // different default.
  currentValue = it == flags.end() ? defaultValue : it->second;
  (currentValue ? onTrue : onFalse).invoke();
}

void TransientFlagTrigger::toggle() {
  // Flips this instance's own copy, taken at its last enable or toggle, and not the stored flag.
  currentValue = !currentValue;
  // Stored before the event fires, so a listener that calls getBool already sees the new value.
  TransientFlagStore::of(engine()).flags[transientKey] = currentValue;
  (currentValue ? onTrue : onFalse).invoke();
}

void TransientFlagTrigger::setValue(bool b) {
  // Setting the present value again neither writes nor fires.
  if (b != currentValue) toggle();
}

void PersistedFlagTrigger::visitFields(FieldVisitor& v) {
  Component::visitFields(v);
  v.field("persistedKey", &persistedKey, persistedKeyOps());
  v("defaultValue", defaultValue);
  v("onTrue", onTrue);
  v("onFalse", onFalse);
  v("currentValue", currentValue);
}

void PersistedFlagTrigger::registerOperations(OperationBuilder<PersistedFlagTrigger>& b) {
  b.add("toggle", &PersistedFlagTrigger::toggle);
  b.add("setValue", &PersistedFlagTrigger::setValue);
}

bool PersistedFlagTrigger::hasUsableKey() const {
  // The two tests cover different moments: refused_ keeps a component refused even if its key is
  // replaced after awake, and the second test catches a key that turned unusable later.
  return !refused_ && !refusalReason(persistedKey);
}

void PersistedFlagTrigger::awake() {
  if (const char* reason = refusalReason(persistedKey)) {
    refused_ = true;
    engine().logger().error("PersistedFlagTrigger on " + sceneObject().name() + ": " +
                            refusalMessage(persistedKey, reason) + "; the flag is ignored");
  }
}

void PersistedFlagTrigger::onEnable() {
  if (!hasUsableKey()) return;
  Preferences* store = PersistenceUtils::store();
  const int def = PersistenceUtils::boolToInt(defaultValue);
  // Only a stored 1 counts as true; a 2, for example, reads as false. Without a store the default
  // decides.
  currentValue = (store ? store->getInt(persistedKey, def) : def) == 1;
  (currentValue ? onTrue : onFalse).invoke();
}

void PersistedFlagTrigger::toggle() {
  if (!hasUsableKey()) return;
  currentValue = !currentValue;
  // Without a store the flag still flips and fires, but only in memory.
  if (Preferences* store = PersistenceUtils::store()) {
    store->setInt(persistedKey, PersistenceUtils::boolToInt(currentValue));
    // Flushed before the listeners run, so the write does not wait on whatever they set off.
    store->flush();
  }
  (currentValue ? onTrue : onFalse).invoke();
}

void PersistedFlagTrigger::setValue(bool b) {
  if (b != currentValue) toggle();
}

}  // namespace game
