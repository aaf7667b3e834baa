/*
 * Drives the preferences store through real SQLite files in a temporary folder. Most tests write
 * inside an inner scope, so the first Preferences object is destroyed before the same path is
 * opened again and the later reads come from disk rather than memory. Other tests spoil the file,
 * either as raw bytes or through sqlite3 directly, then compare the messages gathered in ErrorLog
 * and what the store still offers. The last test kills a forked writer and checks which generation
 * its file holds.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/SqlitePreferencesBackend.h"

namespace platform {
namespace {

using test::TempDir;
using namespace std::string_literals;

// The callback captures this, so the log must stay at one address and outlive the Preferences that
// reports to it. The tests therefore declare the log first.
struct ErrorLog {
  std::vector<std::string> messages;
  Preferences::ErrorCallback callback() {
    return [this](const std::string& m) { messages.push_back(m); };
  }
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes, std::streamoff at = 0,
                bool truncate = true) {
  // With trunc a missing file is created and old content dropped. Without it the file must already
  // exist, and bytes outside the written range keep their values.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out |
                             (truncate ? std::ios::trunc : std::ios::openmode{}));
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives "ok" for a sound database, otherwise the problems run together in one string, or the open
// error.
std::string integrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result;
  // Without the CREATE flag a missing file is an error. Creating one would give an empty database
  // that passes the check.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
          // A non-zero return would make sqlite3_exec stop before the remaining rows.
          return 0;
        },
        &result, nullptr);
  } else {
    result = sqlite3_errmsg(db);
  }
  // SQLite normally hands back a handle even when opening fails, so the close covers both branches
  // and comes after sqlite3_errmsg has been read.
  sqlite3_close(db);
  return result;
}

// Comparing bit patterns tells 0.0f from -0.0f, which the == operator treats as equal.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(SqlitePreferences, ValuesOfEveryKindSurviveReopenExactly) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  const std::vector<int> ints = {
      0, 1, -1, 2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const std::vector<float> floats = {0.0f,
                                     -0.0f,
                                     1.0f / 3.0f,
                                     -123456.789f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  // The s suffix keeps the text after the embedded NUL. A plain literal would be cut to "nul" when
  // converted.
  const std::vector<std::string> strings = {
      "", "Purchased", "two\nlines\ttab", "nul\0inside"s, "Ünïcödé 鍵 🎮", std::string(100000, 'x')};
  {
    ErrorLog log;
    Preferences p = Preferences::openFile(path, log.callback());
    // The streamed part runs only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    for (std::size_t i = 0; i < ints.size(); ++i) p.setInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) p.setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < strings.size(); ++i)
      p.setString("s" + std::to_string(i), strings[i]);
    p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(p.flush()) << p.lastError();
  }
  ErrorLog log;
  Preferences p = Preferences::openFile(path, log.callback());
  EXPECT_TRUE(log.messages.empty());
  for (std::size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(p.getInt("i" + std::to_string(i)), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(bits(p.getFloat("f" + std::to_string(i))), bits(floats[i])) << i;
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(p.getString("s" + std::to_string(i)), strings[i]) << i;
  // The default is an ordinary number, so a key that was lost would give 1.0f and fail here.
  EXPECT_TRUE(std::isnan(p.getFloat("nan", 1.0f)));
  // Kinds survive too.
  EXPECT_EQ(p.getString("i1", "def"), "def");
  // A getter of the wrong kind must return its default and not convert: f2 holds 1.0f / 3.0f,
  // which would otherwise read as 0.
  EXPECT_EQ(p.getInt("f2", -5), -5);
  EXPECT_EQ(p.getFloat("s1", -5.0f), -5.0f);
}

// Keys are data, never SQL: each must come back as its own key and nothing else.
TEST(SqlitePreferences, ArbitraryKeysRoundTrip) {
  // "nul\0key" and "nul" are both present, so a store that cut keys at the NUL would merge them
  // and one value would overwrite the other.
  const std::vector<std::string> keys = {
      "",
      "LevelIndex",
      "Item_'quoted'",
      "say \"hi\"",
      "'; DROP TABLE preferences; --",
      "Robert'); DELETE FROM preferences WHERE ('1'='1",
      "%s %d ?1 :key @k $k",
      "back\\slash",
      "nul\0key"s,
      "nul",
      "Ünïcödé ключ 鍵 🎮",
      " leading and trailing ",
      std::string(10000, 'k'),
  };
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    Preferences p = Preferences::openFile(path);
    // Values start at 100, so none equals the -1 that getInt returns below for a missing key.
    for (std::size_t i = 0; i < keys.size(); ++i) p.setInt(keys[i], static_cast<int>(i) + 100);
    ASSERT_TRUE(p.flush()) << p.lastError();
  }
  {
    Preferences p = Preferences::openFile(path);
    for (std::size_t i = 0; i < keys.size(); ++i)
      EXPECT_EQ(p.getInt(keys[i], -1), static_cast<int>(i) + 100) << i;
    // Neither of these two was stored. Each is the start of a stored key, so a lookup that matched
    // prefixes or stopped at a quote would find it.
    EXPECT_FALSE(p.hasKey("Item_"));
    EXPECT_FALSE(p.hasKey("nul\0"s));
    // Removes the even positions. "nul\0key" is at 8 and "nul" at 9, so the first must go without
    // taking the second along.
    for (std::size_t i = 0; i < keys.size(); i += 2) p.deleteKey(keys[i]);
    ASSERT_TRUE(p.flush()) << p.lastError();
  }
  Preferences p = Preferences::openFile(path);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(p.hasKey(keys[i]), i % 2 == 1) << i;
  EXPECT_EQ(integrityCheck(path), "ok");
}

TEST(SqlitePreferences, DeletionsAreDurableAfterFlush) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    Preferences p = Preferences::openFile(path);
    p.setInt("a", 1);
    p.setString("Item_hat", "Purchased");
    p.setFloat("c", 3.0f);
    ASSERT_TRUE(p.flush());
    // The row is already on disk from the first flush, so the second one has to remove it there,
    // not just drop a pending write.
    p.deleteKey("Item_hat");
    ASSERT_TRUE(p.flush());
  }
  {
    Preferences p = Preferences::openFile(path);
    EXPECT_FALSE(p.hasKey("Item_hat"));
    EXPECT_EQ(p.getInt("a"), 1);
    EXPECT_EQ(p.getFloat("c"), 3.0f);
    // The wipe and the two writes after it go out in one flush. Their order matters: a wipe
    // applied last would also remove a and fresh.
    p.deleteAll();
    p.setInt("a", 7);  // same key written again after the wipe
    p.setInt("fresh", 2);
    ASSERT_TRUE(p.flush());
  }
  Preferences p = Preferences::openFile(path);
  EXPECT_EQ(p.getInt("a"), 7);
  EXPECT_EQ(p.getInt("fresh"), 2);
  EXPECT_FALSE(p.hasKey("c"));
}

TEST(SqlitePreferences, OnlyFlushedChangesSurviveReopen) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    Preferences p = Preferences::openFile(path);
    p.setInt("CurrencyCount", 100);
    p.setInt("LevelIndex", 4);
    ASSERT_TRUE(p.flush());
    // An overwrite, a new key and a deletion are left pending when the scope ends, so the test
    // also shows that destroying the object does not save them.
    p.setInt("CurrencyCount", 150);  // not flushed
    p.setString("Item_boots", "Purchased");
    p.deleteKey("LevelIndex");
    EXPECT_TRUE(p.hasUnflushedChanges());
  }
  Preferences p = Preferences::openFile(path);
  EXPECT_EQ(p.getInt("CurrencyCount"), 100);
  EXPECT_EQ(p.getInt("LevelIndex"), 4);
  EXPECT_FALSE(p.hasKey("Item_boots"));
  EXPECT_FALSE(p.hasUnflushedChanges());
}

TEST(SqlitePreferences, TickMakesWritesDurable) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    Preferences p = Preferences::openFile(path);
    p.setInt("LevelIndex", 9);
    // The write is still pending half a unit after the first tick and must be saved one unit after
    // it. Starting at 50.0 shows that the delay does not count from zero.
    p.tick(50.0);
    p.tick(50.5);
    EXPECT_TRUE(p.hasUnflushedChanges());
    p.tick(51.0);
    EXPECT_FALSE(p.hasUnflushedChanges());
  }
  EXPECT_EQ(Preferences::openFile(path).getInt("LevelIndex"), 9);
}

TEST(SqlitePreferences, CreatesMissingParentFolders) {
  TempDir dir;
  // The temporary folder is new, so a, b and c do not exist yet.
  const std::string path = dir.file("a/b/c/prefs.db");
  ErrorLog log;
  {
    Preferences p = Preferences::openFile(path, log.callback());
    p.setInt("k", 1);
    EXPECT_TRUE(p.flush()) << p.lastError();
  }
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(Preferences::openFile(path).getInt("k"), 1);
}

// A valid store with enough rows to span many pages, for damaging later.
void makeStore(const std::string& path) {
  Preferences p = Preferences::openFile(path);
  // The values alone take 400 * 100 = 40000 bytes, close to ten pages of 4096 bytes.
  for (int i = 0; i < 400; ++i) p.setString("key" + std::to_string(i), std::string(100, 'v'));
  // ASSERT leaves only this function, so a caller carries on after a failure here.
  ASSERT_TRUE(p.flush());
}

struct DamageCase {
  const char* name;
  // Receives the path of an existing empty file and must leave some bytes in it.
  std::function<void(const std::string& path)> damage;
  const char* expectedWords;  // in the error, besides the path
};

// Whatever is wrong with the file, the game gets defaults and an error naming the file, and the
// file stays exactly as it was so the player's data can still be rescued.
TEST(SqlitePreferences, DamagedFileIsReportedAndLeftUntouched) {
  const std::vector<DamageCase> cases = {
      {"garbage bytes",
       [](const std::string& path) {
         // The fixed seed gives the same junk on each run.
         std::mt19937 rng(7);
         std::string junk(5000, '\0');
         for (char& c : junk) c = static_cast<char>(rng());
         writeBytes(path, junk);
       },
       "not a preferences database"},
      {"short text file", [](const std::string& path) { writeBytes(path, "hello, world\n"); },
       "not a preferences database"},
      {"overwritten pages",
       [](const std::string& path) {
         makeStore(path);
         // Overwrites bytes 8192 to 16383, the third and fourth pages of 4096 bytes. The first
         // page stays whole, so the file still looks like a database when opened.
         writeBytes(path, std::string(8192, '\xA5'), 4096 * 2, false);
       },
       "damaged"},
      {"keys out of order in page 2, which only the full check sees",
       [](const std::string& path) {
         makeStore(path);
         std::string bytes = readBytes(path);
         // Starting at 4096 skips the first page. The bound below keeps the hit within page 2 and
         // also catches npos, which is larger than 8192.
         const size_t at = bytes.find("key1", 4096);
         ASSERT_LT(at, size_t(8192));
         // Turns "key1" into "kez1" without changing its length. The page stays well formed and
         // just the sort order is broken.
         bytes[at + 2] = 'z';
         writeBytes(path, bytes);
       },
       "damaged"},
      {"truncated store",
       [](const std::string& path) {
         makeStore(path);
         std::string bytes = readBytes(path);
         // The first page survives, but later pages that the table refers to are cut off.
         writeBytes(path, bytes.substr(0, bytes.size() / 2));
       },
       "damaged"},
      {"table of another layout",
       [](const std::string& path) {
         // This one is a sound database with a table of the expected name, so the refusal has to
         // come from looking at its columns.
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db,
                      "CREATE TABLE preferences(name TEXT, data BLOB);"
                      "INSERT INTO preferences VALUES('LevelIndex', x'07');",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "unexpected layout"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    // SQLite treats a zero-length file as a new, empty database, so the cases that build a store
    // can start from it.
    writeBytes(path, "");
    c.damage(path);
    const std::string before = readBytes(path);
    // An ASSERT inside a damage function returns from that function alone, so this catches a case
    // that wrote nothing.
    ASSERT_FALSE(before.empty());

    ErrorLog log;
    {
      Preferences p = Preferences::openFile(path, log.callback());
      ASSERT_EQ(log.messages.size(), 1u);
      // Refers into the vector, which may move its elements when flush() adds a second message. It
      // is not used after that point.
      const std::string& message = log.messages[0];
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.expectedWords), std::string::npos) << message;
      EXPECT_EQ(p.lastError(), message);
      // In the cases built by makeStore this key was really written, so finding it would mean that
      // part of a damaged file had been loaded.
      EXPECT_FALSE(p.hasKey("key1"));
      EXPECT_EQ(p.getInt("LevelIndex", 3), 3);

      p.setInt("LevelIndex", 5);  // the game keeps running on memory
      EXPECT_EQ(p.getInt("LevelIndex"), 5);
      EXPECT_FALSE(p.flush());
      ASSERT_EQ(log.messages.size(), 2u);
      EXPECT_NE(log.messages[1].find(path), std::string::npos) << log.messages[1];
      EXPECT_TRUE(p.hasUnflushedChanges());
      // A wipe and a run of ticks are further ways to reach the file, and neither may write to it.
      p.deleteAll();
      EXPECT_FALSE(p.flush());
      for (int i = 0; i < 10; ++i) p.tick(i);
    }
    // Read after the scope closes, so a write made during destruction would show up too.
    EXPECT_EQ(readBytes(path), before);
  }
}

TEST(SqlitePreferences, UnopenablePathIsReported) {
  TempDir dir;
  const std::string blocker = dir.file("not-a-folder");
  writeBytes(blocker, "x");
  // The first path is itself a folder. The second needs a folder where a regular file stands, so
  // it cannot be created either.
  const std::vector<std::string> paths = {dir.path().string(), blocker + "/prefs.db"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ErrorLog log;
    Preferences p = Preferences::openFile(path, log.callback());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find(path), std::string::npos) << log.messages[0];
    p.setInt("k", 1);
    EXPECT_FALSE(p.flush());
    EXPECT_EQ(p.getInt("k"), 1);
  }
  EXPECT_EQ(readBytes(blocker), "x");
}

// Rows the store cannot read (an edit by hand, a future version) are skipped one by one.
TEST(SqlitePreferences, UnreadableRowsAreSkippedNotFatal) {
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  {
    Preferences p = Preferences::openFile(path);
    p.setInt("good", 1);
    ASSERT_TRUE(p.flush());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Each row fails differently: 9999999999 is above the int limit of 2147483647, "colour" is no
  // known kind, and the last has text where its kind promises an int.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO preferences VALUES('big', 'int', 9999999999);"
                         "INSERT INTO preferences VALUES('odd', 'colour', 'red');"
                         "INSERT INTO preferences VALUES('mixed', 'int', 'text');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  ErrorLog log;
  Preferences p = Preferences::openFile(path, log.callback());
  EXPECT_EQ(log.messages.size(), 3u);
  EXPECT_EQ(p.getInt("good"), 1);
  EXPECT_FALSE(p.hasKey("big"));
  EXPECT_FALSE(p.hasKey("odd"));
  // The inserted row for odd was not loaded, so this write can meet a key that already has a row,
  // and the flush must still succeed.
  p.setInt("odd", 2);
  EXPECT_TRUE(p.flush()) << "the store stays writable";
}

constexpr int CRASH_KEYS = 200;

std::string crashKey(int k) {
  std::string key = std::to_string(k);
  key.insert(0, 1, 'k');
  return key;
}

// Child: flush generation after generation and tell the parent each one that is durable.
[[noreturn]] void crashChild(const std::string& path, int reportFd) {
  Preferences p = Preferences::openFile(path);
  // Continues from the generation on disk, so numbers keep rising from one round to the next. An
  // empty store starts at 1.
  for (int gen = p.getInt("gen") + 1;; ++gen) {
    for (int k = 0; k < CRASH_KEYS; ++k) p.setInt(crashKey(k), gen);
    // Length and letter both follow from gen, so the parent can rebuild the text: generation 27
    // gives 27 times 'b'.
    p.setString("text", std::string(static_cast<std::size_t>(gen % 500), 'a' + gen % 26));
    // Odd generations delete the key and even ones write it, so a mix of two generations would
    // show in deletions as well.
    if (gen % 2) {
      p.deleteKey("even");
    } else {
      p.setInt("even", gen);
    }
    p.setInt("gen", gen);
    // _exit ends the forked copy without running the exit handlers it inherited from the test
    // program.
    if (!p.flush()) _exit(2);
    // Reporting comes after the flush, so a number in the pipe stands for a finished save. Writes
    // this small are atomic on a pipe, so the parent does not see half an int.
    if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(3);
  }
}

// Every generation the child reported is on disk, and what is on disk is one whole generation.
TEST(SqlitePreferences, SurvivesKillDuringWrites) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no second process to kill";
#endif
  TempDir dir;
  const std::string path = dir.file("prefs.db");
  std::mt19937 rng(12345);
  int lastReported = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      // Does not return, so the child cannot run on into the parent's half of the loop.
      crashChild(path, fds[1]);
    }
    // While the parent held a write end, the draining read after the kill would wait forever
    // instead of seeing the end of the pipe.
    close(fds[1]);
    // Between 3 and 22 reports.
    const int reportsBeforeKill = 3 + static_cast<int>(rng() % 20);
    for (int i = 0; i < reportsBeforeKill; ++i) {
      int gen = 0;
      ASSERT_EQ(read(fds[0], &gen, sizeof gen), static_cast<ssize_t>(sizeof gen));
      ASSERT_GT(gen, lastReported);
      lastReported = gen;
    }
    // Land the kill at varying points of the next generation's writes and commit.
    usleep(static_cast<useconds_t>(rng() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that stopped by itself exits with 2 for a failed flush or 3 for a failed report.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << WEXITSTATUS(status);
    // Reports sent between the last read and the kill are still in the pipe. Without draining them
    // lastReported would be too low for the upper bound below.
    int gen = 0;
    while (read(fds[0], &gen, sizeof gen) == static_cast<ssize_t>(sizeof gen)) lastReported = gen;
    close(fds[0]);

    {
      ErrorLog log;
      Preferences p = Preferences::openFile(path, log.callback());
      EXPECT_TRUE(log.messages.empty()) << log.messages.front();
      const int stored = p.getInt("gen");
      // The kill can fall after a commit but before its report. If 12 was the last report, the
      // file may hold 12 or 13.
      EXPECT_GE(stored, lastReported);
      EXPECT_LE(stored, lastReported + 1);
      for (int k = 0; k < CRASH_KEYS; ++k) ASSERT_EQ(p.getInt(crashKey(k)), stored) << k;
      EXPECT_EQ(p.getString("text"),
                std::string(static_cast<std::size_t>(stored % 500), 'a' + stored % 26));
      EXPECT_EQ(p.hasKey("even"), stored % 2 == 0);
      // The next child starts at stored + 1, so this keeps the rising check valid even when the
      // stored generation went unreported.
      lastReported = stored;
    }
    EXPECT_EQ(integrityCheck(path), "ok");
  }
}

}  // namespace
}  // namespace platform
