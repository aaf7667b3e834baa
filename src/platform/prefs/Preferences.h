#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/PreferencesBackend.h"

namespace platform {

// The game's key-value preferences. Reads and writes go to an in-memory map loaded at open, so
// they are instant and visible at once; a write becomes durable only when `flush()` (or the
// automatic flush driven by `tick()`) commits it. Main thread only.
//
// Values keep their kind: reading a key as another kind than it was written with returns the
// default. Keys are arbitrary byte strings.
class Preferences {
 public:
  using ErrorCallback = std::function<void(const std::string&)>;

  static constexpr double DEFAULT_AUTO_FLUSH_DELAY_SECONDS = 1.0;

  // Opens (or creates) the SQLite store at `path`, creating missing parent folders. If the file
  // cannot be opened, is not a database or is damaged, the problem goes to `onError`, the store
  // starts empty, and the file is never touched: every later flush fails instead.
  static Preferences openFile(const std::string& path, ErrorCallback onError = {});

  // The store of a page in the browser, kept in its local storage under `storageKey`.
  static Preferences openBrowserStorage(const std::string& storageKey, ErrorCallback onError = {});

  // A store that keeps nothing between runs.
  static Preferences inMemory(ErrorCallback onError = {});

  explicit Preferences(std::unique_ptr<PreferencesBackend> backend, ErrorCallback onError = {});
  Preferences(Preferences&&) noexcept;
  Preferences& operator=(Preferences&&) noexcept;
  // Does NOT flush: the host decides when state becomes durable.
  ~Preferences();

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0) const;
  std::string getString(const std::string& key, std::string def = "") const;

  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, std::string value);

  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Commits every change since the last successful flush, deletions included, in one
  // transaction. On failure reports the error, keeps the changes pending and returns false.
  bool flush();
  bool hasUnflushedChanges() const;

  // Call every frame with a monotonic clock. Flushes once the oldest unflushed write is
  // `autoFlushDelaySeconds()` old; after a failed automatic flush it waits longer before the
  // next try (doubling, capped at a minute) so a broken disk does not flood the log.
  void tick(double nowSeconds);

  double autoFlushDelaySeconds() const { return autoFlushDelaySeconds_; }
  void setAutoFlushDelaySeconds(double seconds) { autoFlushDelaySeconds_ = seconds; }

  // The most recent error reported, empty if there has been none.
  const std::string& lastError() const { return lastError_; }

 private:
  void set(const std::string& key, PrefValue value);
  void reportError(std::string message);

  std::unique_ptr<PreferencesBackend> backend_;
  ErrorCallback onError_;
  PrefMap values_;
  PreferencesChanges pending_;
  std::string lastError_;
  double autoFlushDelaySeconds_ = DEFAULT_AUTO_FLUSH_DELAY_SECONDS;
  std::optional<double> autoFlushDueAt_;
  int failedAutoFlushes_ = 0;
};

}  // namespace platform
