/*
 * Keeps preferences in a single SQLite table, one row per key with its kind beside the value.
 * load() opens the file, checks its integrity, reads the rows and only then switches the journal
 * mode, creates the table and prepares the three statements that commit() reuses. If one of these
 * steps fails, the connection is closed, and the null db_ makes every later commit() fail with the
 * reason kept in unusableReason_. commit() wraps all changes in one transaction and rolls back at
 * the first error.
 */
#include "platform/prefs/SqlitePreferencesBackend.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform {

namespace {

// How long SQLite waits for a lock held by another connection before a call fails as busy.
constexpr int BUSY_TIMEOUT_MS = 500;
constexpr int MAX_REPORTED_PROBLEMS = 3;

// Used only to look the table up; the SQL texts below spell the name out themselves, so both have
// to change together.
constexpr const char* TABLE = "preferences";
// These words are stored in the kind column, so changing one makes existing rows of that kind
// unreadable.
constexpr const char* KIND_INT = "int";
constexpr const char* KIND_FLOAT = "float";
constexpr const char* KIND_STRING = "string";

// Binds text with its length so keys and values may hold any bytes, NULs included.
int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_STATIC means SQLite keeps the pointer without copying, so the string must stay alive
  // and unchanged until the statement has run and its bindings are cleared.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  // Read as a blob with its byte count so embedded NULs survive. The bytes are copied at once
  // because the pointer dies with the next step or finalize; a null pointer becomes an empty
  // string.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  const int size = sqlite3_column_bytes(stmt, column);
  return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// Ends the transaction of a failed commit; SQLite may already have rolled it back itself.
void rollbackIfOpen(sqlite3* db) {
  // Autocommit is off only while a transaction is open; ROLLBACK outside one would itself be an
  // error.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

SqlitePreferencesBackend::SqlitePreferencesBackend(std::string path) : path_(std::move(path)) {}

SqlitePreferencesBackend::~SqlitePreferencesBackend() { close(); }

std::string SqlitePreferencesBackend::sqliteError() const {
  return db_ ? std::string(sqlite3_errmsg(db_)) : std::string("no database connection");
}

void SqlitePreferencesBackend::close() {
  // Finalizing null does nothing, so this works after a load that failed halfway and again from
  // the destructor. Resetting the pointers afterwards prevents a double finalize.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  sqlite3_finalize(clear_);
  upsert_ = remove_ = clear_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

PreferencesLoad SqlitePreferencesBackend::load() {
  PreferencesLoad out;
  // Each step fills this with a phrase that continues "Preferences file '...'", such as "is
  // damaged (...)", and the first failure stops the chain.
  std::string error;
  // Everything that could reject the file runs before the first write to it.
  if (!open(error) || !checkIntegrity(error) || !readAll(out, error) || !prepareStatements(error)) {
    close();
    // readAll may have filled in some rows before it failed; a rejected file must not supply half
    // its values.
    out.entries.clear();
    // Kept so that later commits can repeat why the file is not written.
    unusableReason_ = error;
    out.errors.push_back(fmt::format(
        "Preferences file '{}' {}; starting with default values and leaving the file untouched",
        path_, error));
  }
  return out;
}

bool SqlitePreferencesBackend::open(std::string& error) {
  if (path_.empty()) {
    error = "has no path";
    return false;
  }
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  std::error_code ec;
  // A bare file name has an empty parent and needs no folder.
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
    std::filesystem::create_directories(parent, ec);
    if (ec) {
      error = fmt::format("cannot be created: folder '{}' could not be made ({})", parent.string(),
                          ec.message());
      return false;
    }
  }
  const int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and it carries the better
    // message; load() then releases it through close(). Without one only the result code is left
    // to describe.
    error = fmt::format("cannot be opened ({})", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
  return true;
}

// Runs before anything could write to the file, so a damaged one is found while still intact.
bool SqlitePreferencesBackend::checkIntegrity(std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
  std::string problems;
  int problemCount = 0;
  bool ok = rc == SQLITE_OK;
  // The check yields a single row "ok" for a sound file, otherwise one row per problem.
  while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string line = columnText(stmt, 0);
    if (line == "ok") continue;
    // Counting goes on past the limit, so with five problems the message says 5 but quotes the
    // first three.
    if (problemCount++ < MAX_REPORTED_PROBLEMS) {
      if (!problems.empty()) problems += "; ";
      problems += line;
    }
  }
  // The loop also ends when a step fails; only SQLITE_DONE means the check ran to its end.
  if (ok && rc != SQLITE_DONE) ok = false;
  sqlite3_finalize(stmt);
  if (!ok) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT.
    const int code = sqlite3_extended_errcode(db_) & 0xff;
    if (code == SQLITE_NOTADB) {
      error = fmt::format("is not a preferences database ({})", sqliteError());
    } else if (code == SQLITE_CORRUPT) {
      error = fmt::format("is damaged ({})", sqliteError());
    } else {
      error = fmt::format("cannot be read ({})", sqliteError());
    }
    return false;
  }
  if (problemCount > 0) {
    error = fmt::format("is damaged ({} problem{} found: {})", problemCount,
                        problemCount == 1 ? "" : "s", problems);
    return false;
  }
  return true;
}

bool SqlitePreferencesBackend::prepareStatements(std::string& error) {
  // The value column has no declared type, so SQLite keeps each value in the storage class it was
  // bound with, which readAll checks. It also has no NOT NULL, because a NaN float arrives as
  // NULL.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS preferences("
      "  key TEXT PRIMARY KEY NOT NULL,"
      "  kind TEXT NOT NULL,"
      "  value"
      ") WITHOUT ROWID;";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = fmt::format("cannot be prepared for use ({})", sqliteError());
    return false;
  }
  struct Statement {
    const char* sql;
    sqlite3_stmt** stmt;
  };
  // Preparing these also tests the layout: an existing table without the expected columns fails
  // here, during load, rather than at the first save.
  const Statement statements[] = {
      {"INSERT INTO preferences(key, kind, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
       &upsert_},
      {"DELETE FROM preferences WHERE key = ?1", &remove_},
      {"DELETE FROM preferences", &clear_},
  };
  for (const Statement& s : statements) {
    // The persistent flag tells SQLite that these statements will be kept and reused for a long
    // time.
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) !=
        SQLITE_OK) {
      error = fmt::format("has an unexpected layout ({})", sqliteError());
      return false;
    }
  }
  return true;
}

bool SqlitePreferencesBackend::readAll(PreferencesLoad& out, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  // A new file has no table yet, and selecting from it would fail to prepare; asking the schema
  // first tells an empty store from a broken one.
  if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1,
                         &stmt, nullptr) != SQLITE_OK) {
    error = fmt::format("cannot be read ({})", sqliteError());
    return false;
  }
  sqlite3_bind_text(stmt, 1, TABLE, -1, SQLITE_STATIC);
  const int found = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (found == SQLITE_DONE) return true;  // a new store
  if (found != SQLITE_ROW) {
    error = fmt::format("cannot be read ({})", sqliteError());
    return false;
  }
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM preferences", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    error = fmt::format("has an unexpected layout ({})", sqliteError());
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string key = columnText(stmt, 0);
    const std::string kind = columnText(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    std::optional<PrefValue> value;
    if (kind == KIND_INT && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      // An integer that does not fit is refused, not truncated: with a 32-bit int, 3000000000
      // exceeds 2147483647, so value stays empty and the row is reported.
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        value = static_cast<int>(v);
      }
    } else if (kind == KIND_FLOAT && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      // A float widened to double by commit() narrows back to exactly the same float.
      value = static_cast<float>(sqlite3_column_double(stmt, 2));
    } else if (kind == KIND_FLOAT && type == SQLITE_NULL) {
      // SQLite stores NaN as NULL.
      value = std::numeric_limits<float>::quiet_NaN();
    } else if (kind == KIND_STRING && type == SQLITE_TEXT) {
      value = columnText(stmt, 2);
    }
    if (value) {
      out.entries.insert_or_assign(std::move(key), std::move(*value));
    } else {
      // One odd row is no reason to drop the rest of the player's data.
      out.errors.push_back(fmt::format(
          "Preferences file '{}': key '{}' holds an unreadable value of kind '{}'; ignoring it",
          path_, key, kind));
    }
  }
  sqlite3_finalize(stmt);
  // Any end other than SQLITE_DONE means that rows may be missing, so the whole read counts as
  // failed.
  if (rc != SQLITE_DONE) {
    error = fmt::format("is damaged ({})", sqliteError());
    return false;
  }
  return true;
}

bool SqlitePreferencesBackend::commit(const PreferencesChanges& changes, std::string& error) {
  if (!db_) {
    error = fmt::format("Preferences not saved: file '{}' {}, so it is left untouched", path_,
                        unusableReason_.empty() ? "is not open" : unusableReason_);
    return false;
  }
  auto fail = [&](const char* step) {
    // The message is built before the rollback, because running another statement replaces the
    // connection's error text.
    error = fmt::format("Preferences could not be saved to '{}' ({}: {}); keeping the changes",
                        path_, step, sqliteError());
    rollbackIfOpen(db_);
    return false;
  };
  // IMMEDIATE takes the write lock up front, so a competing writer is met here, before any change
  // has been made.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("begin");
  }
  if (changes.clearAll) {
    const int rc = sqlite3_step(clear_);
    // A stepped statement must be reset before its next run; the result is saved first because it
    // decides whether to go on.
    sqlite3_reset(clear_);
    if (rc != SQLITE_DONE) return fail("delete all");
  }
  for (const auto& [key, value] : changes.entries) {
    // An empty optional means delete, and that statement has only parameter 1, so the kind and
    // value are bound for upserts alone.
    sqlite3_stmt* stmt = value ? upsert_ : remove_;
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK && value) {
      if (const int* i = std::get_if<int>(&*value)) {
        rc = sqlite3_bind_text(stmt, 2, KIND_INT, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, *i);
      } else if (const float* f = std::get_if<float>(&*value)) {
        rc = sqlite3_bind_text(stmt, 2, KIND_FLOAT, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        rc = sqlite3_bind_text(stmt, 2, KIND_STRING, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = bindText(stmt, 3, std::get<std::string>(*value));
      }
    }
    // Folds the step's result into rc, so the check below covers failed binds and failed steps
    // alike, after the statement has been reset.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    sqlite3_reset(stmt);
    // Drops the pointers into `changes`, which may be gone by the next commit.
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK) return fail(value ? "write" : "delete");
  }
  // A COMMIT that fails, for instance as busy, can leave the transaction open; fail() then rolls
  // it back.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
  return true;
}

}  // namespace platform
