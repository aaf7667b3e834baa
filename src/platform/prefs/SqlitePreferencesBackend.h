#pragma once

#include <string>

#include "platform/prefs/PreferencesBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Preferences in one SQLite file: WAL journal with synchronous=FULL, so a commit that returned
// is on disk and a crash mid-commit leaves the previous state intact.
//
// A file that cannot be opened, is not a database or fails its integrity check is closed
// straight away and never written: the player may still recover it, and overwriting it with
// defaults would lose their progress for good.
class SqlitePreferencesBackend final : public PreferencesBackend {
 public:
  explicit SqlitePreferencesBackend(std::string path);
  ~SqlitePreferencesBackend() override;
  SqlitePreferencesBackend(const SqlitePreferencesBackend&) = delete;
  SqlitePreferencesBackend& operator=(const SqlitePreferencesBackend&) = delete;

  PreferencesLoad load() override;
  bool commit(const PreferencesChanges& changes, std::string& error) override;

  // False once the file was found unusable; commits then always fail.
  bool isUsable() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  bool open(std::string& error);
  bool checkIntegrity(std::string& error);
  bool prepareStatements(std::string& error);
  bool readAll(PreferencesLoad& out, std::string& error);
  void close();
  std::string sqliteError() const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::string unusableReason_;
};

}  // namespace platform
