/*
 * Answers reads from values_ and collects in pending_ what the backend has not yet accepted.
 * Setters and deletes update both maps, and flush() passes pending_ to the backend and empties it
 * only on success, so a failed save is retried with everything still in it. tick() calls flush()
 * on a timer, backing off after failures. The three factories differ only in the backend they plug
 * in.
 */
#include "platform/prefs/Preferences.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/prefs/BrowserStoragePreferencesBackend.h"
#include "platform/prefs/MemoryPreferencesBackend.h"
#include "platform/prefs/SqlitePreferencesBackend.h"

namespace platform {

namespace {

// Bounds in seconds for the wait after a failed automatic flush; the lower one also keeps a zero
// flush delay from retrying on every tick.
constexpr double MIN_AUTO_FLUSH_RETRY_SECONDS = 1.0;
constexpr double MAX_AUTO_FLUSH_RETRY_SECONDS = 60.0;

// Bitwise for floats: storing -0 over 0, or a NaN, is a real change.
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

Preferences Preferences::openFile(const std::string& path, ErrorCallback onError) {
  return Preferences(std::make_unique<SqlitePreferencesBackend>(path), std::move(onError));
}

Preferences Preferences::openBrowserStorage(const std::string& storageKey, ErrorCallback onError) {
  return Preferences(std::make_unique<BrowserStoragePreferencesBackend>(storageKey),
                     std::move(onError));
}

Preferences Preferences::inMemory(ErrorCallback onError) {
  return Preferences(std::make_unique<MemoryPreferencesBackend>(), std::move(onError));
}

// Loads at once, so the callback may already run inside this constructor, once per load error,
// before the caller has the object. The backend must not be null.
Preferences::Preferences(std::unique_ptr<PreferencesBackend> backend, ErrorCallback onError)
    : backend_(std::move(backend)), onError_(std::move(onError)) {
  PreferencesLoad loaded = backend_->load();
  values_ = std::move(loaded.entries);
  for (std::string& error : loaded.errors) reportError(std::move(error));
}

Preferences::Preferences(Preferences&&) noexcept = default;
Preferences& Preferences::operator=(Preferences&&) noexcept = default;
Preferences::~Preferences() = default;

int Preferences::getInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if yields null when the key holds another kind, which leads to the default rather than a
  // conversion.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : def;
}

float Preferences::getFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : def;
}

std::string Preferences::getString(const std::string& key, std::string def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : def;
}

void Preferences::setInt(const std::string& key, int value) { set(key, value); }
void Preferences::setFloat(const std::string& key, float value) { set(key, value); }
void Preferences::setString(const std::string& key, std::string value) {
  set(key, std::move(value));
}

// The in-memory map always equals what is stored plus what is pending, so a write that leaves
// the map unchanged needs no flush: the game may save the same state every frame.
void Preferences::set(const std::string& key, PrefValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && sameValue(it->second, value)) return;
  // pending_ takes a copy first because the next line moves the value away.
  pending_.entries.insert_or_assign(key, value);
  values_.insert_or_assign(key, std::move(value));
}

bool Preferences::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::deleteKey(const std::string& key) {
  // Deleting a missing key changes nothing and needs no flush. A key set and deleted before any
  // flush still leaves a delete in pending_, which the backends here accept for absent keys.
  if (values_.erase(key) == 0) return;
  pending_.entries.insert_or_assign(key, std::nullopt);
}

void Preferences::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  // Earlier pending writes and deletes are covered by the clear. Values set afterwards land in the
  // emptied list and are applied on top of it.
  pending_.entries.clear();
  pending_.clearAll = true;
}

bool Preferences::flush() {
  if (pending_.empty()) return true;
  std::string error;
  if (!backend_->commit(pending_, error)) {
    reportError(error.empty() ? std::string("preferences could not be saved") : std::move(error));
    return false;
  }
  // Reached only after a successful commit, by hand or from tick(), so either one also cancels the
  // timer and the backoff.
  pending_ = PreferencesChanges{};
  autoFlushDueAt_.reset();
  failedAutoFlushes_ = 0;
  return true;
}

bool Preferences::hasUnflushedChanges() const { return !pending_.empty(); }

void Preferences::tick(double nowSeconds) {
  if (pending_.empty()) {
    autoFlushDueAt_.reset();
    return;
  }
  // The first tick that sees a change stands in for the time of the write.
  if (!autoFlushDueAt_) autoFlushDueAt_ = nowSeconds + autoFlushDelaySeconds_;
  if (nowSeconds < *autoFlushDueAt_) return;
  if (flush()) return;
  ++failedAutoFlushes_;
  const double base = std::max(autoFlushDelaySeconds_, MIN_AUTO_FLUSH_RETRY_SECONDS);
  // With the default delay of 1 s the waits after successive failures are 2, 4, 8, 16 and 32 s,
  // then 60 instead of 64. Capping the exponent at 16 keeps the power finite in a long run of
  // failures.
  autoFlushDueAt_ = nowSeconds + std::min(base * std::exp2(std::min(failedAutoFlushes_, 16)),
                                          MAX_AUTO_FLUSH_RETRY_SECONDS);
}

void Preferences::reportError(std::string message) {
  // Stored before the callback runs, so lastError() already returns this message inside it.
  lastError_ = std::move(message);
  if (onError_) onError_(lastError_);
}

}  // namespace platform
