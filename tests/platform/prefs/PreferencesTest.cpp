/*
 * Tests the preferences store: typed reads with defaults, buffered writes, explicit flushes and
 * the timed flush driven by ticks. Writes collect in the store until a flush hands them to the
 * backend as a single commit. A recording backend, wrapped in a fixture, lets tests inspect those
 * commits, make them fail and count the attempts. Time is passed in as plain numbers, so no test
 * has to wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/prefs/MemoryPreferencesBackend.h"
#include "platform/prefs/Preferences.h"

namespace platform {
namespace {

// Records every commit and can be told to fail, to watch what the store hands to its backend.
class RecordingBackend final : public PreferencesBackend {
 public:
  explicit RecordingBackend(PrefMap initial = {}) : memory_(std::move(initial)) {}

  PreferencesLoad load() override { return memory_.load(); }
  bool commit(const PreferencesChanges& changes, std::string& error) override {
    // Counted before the failure check, so failed tries show in attempts, while commits and the
    // stored map hold successful ones only.
    ++attempts;
    if (failing) {
      error = "disk on fire";
      return false;
    }
    commits.push_back(changes);
    return memory_.commit(changes, error);
  }
  const PrefMap& stored() const { return memory_.stored(); }

  bool failing = false;
  int attempts = 0;
  std::vector<PreferencesChanges> commits;

 private:
  MemoryPreferencesBackend memory_;
};

struct Fixture {
  // The store takes ownership of the backend, so the raw pointer is fetched before the move and is
  // valid only as long as prefs lives. The callback captures this, so a fixture must stay at its
  // address.
  explicit Fixture(PrefMap initial = {}) {
    auto owned = std::make_unique<RecordingBackend>(std::move(initial));
    backend = owned.get();
    prefs = std::make_unique<Preferences>(std::move(owned),
                                          [this](const std::string& e) { errors.push_back(e); });
  }
  RecordingBackend* backend = nullptr;
  // Declared before prefs, so it is destroyed after it and the error callback has a list to write
  // to for the whole life of the store.
  std::vector<std::string> errors;
  std::unique_ptr<Preferences> prefs;
};

enum class Kind { Int, Float, String };

// The three values differ from the defaults used by the reading test, so a default can't be
// mistaken for a stored value; 4.25 is exact in binary.
void write(Preferences& p, Kind kind, const std::string& key) {
  switch (kind) {
    case Kind::Int:
      p.setInt(key, 42);
      break;
    case Kind::Float:
      p.setFloat(key, 4.25f);
      break;
    case Kind::String:
      p.setString(key, "forty-two");
      break;
  }
}

TEST(Preferences, MissingKeysReadAsTheGivenDefault) {
  Preferences p = Preferences::inMemory();
  EXPECT_EQ(p.getInt("missing"), 0);
  EXPECT_EQ(p.getFloat("missing"), 0.0f);
  EXPECT_EQ(p.getString("missing"), "");
  EXPECT_EQ(p.getInt("missing", 2), 2);
  EXPECT_EQ(p.getFloat("missing", -1.5f), -1.5f);
  EXPECT_EQ(p.getString("missing", "Purchased"), "Purchased");
  EXPECT_FALSE(p.hasKey("missing"));
  // The reads above must neither create the key nor leave a pending change.
  EXPECT_FALSE(p.hasUnflushedChanges());
}

// Every written kind, read back as every kind: only the written kind sees the value.
TEST(Preferences, ReadingAnotherKindReturnsTheDefault) {
  for (Kind written : {Kind::Int, Kind::Float, Kind::String}) {
    SCOPED_TRACE(static_cast<int>(written));
    Preferences p = Preferences::inMemory();
    write(p, written, "k");
    EXPECT_TRUE(p.hasKey("k"));
    EXPECT_EQ(p.getInt("k", -7), written == Kind::Int ? 42 : -7);
    EXPECT_EQ(p.getFloat("k", -7.0f), written == Kind::Float ? 4.25f : -7.0f);
    EXPECT_EQ(p.getString("k", "def"), written == Kind::String ? "forty-two" : "def");
  }
}

TEST(Preferences, WritingAnotherKindReplacesTheKind) {
  Preferences p = Preferences::inMemory();
  p.setInt("k", 1);
  p.setString("k", "1");
  // A key holds one value of one kind, so the integer is gone, and the text "1" is not converted
  // back to a number.
  EXPECT_EQ(p.getInt("k", -1), -1);
  EXPECT_EQ(p.getString("k"), "1");
  p.setFloat("k", 1.0f);
  EXPECT_EQ(p.getString("k", "none"), "none");
  EXPECT_EQ(p.getFloat("k"), 1.0f);
}

TEST(Preferences, FlushCommitsEveryChangeInOneStep) {
  Fixture f({{"stale", PrefValue(5)}, {"kept", PrefValue(std::string("yes"))}});
  Preferences& p = *f.prefs;
  EXPECT_EQ(p.getInt("stale"), 5);
  p.setInt("a", 1);
  // Both writes to "a" merge into one pending entry, and the commit carries just the last value,
  // 2.
  p.setInt("a", 2);
  p.setFloat("b", 0.5f);
  p.setString("c", "x");
  p.deleteKey("stale");
  // Deleting a key that is not there adds nothing to the commit, whereas "stale" appears as an
  // empty optional, which marks a deletion.
  p.deleteKey("never-existed");
  EXPECT_FALSE(p.hasKey("stale"));
  ASSERT_TRUE(p.hasUnflushedChanges());
  EXPECT_TRUE(f.backend->commits.empty()) << "nothing is written before a flush";

  ASSERT_TRUE(p.flush());
  ASSERT_EQ(f.backend->commits.size(), 1u);
  const PreferencesChanges& c = f.backend->commits[0];
  EXPECT_FALSE(c.clearAll);
  using Entries = std::map<std::string, std::optional<PrefValue>>;
  EXPECT_EQ(c.entries, (Entries{{"a", PrefValue(2)},
                                {"b", PrefValue(0.5f)},
                                {"c", PrefValue(std::string("x"))},
                                {"stale", std::nullopt}}));
  EXPECT_FALSE(p.hasUnflushedChanges());
  EXPECT_TRUE(p.flush()) << "nothing to do is success";
  EXPECT_EQ(f.backend->commits.size(), 1u);

  // Sets the clear flag of the next commit. The write that follows must survive it, so the backend
  // ends up with "after" alone.
  p.deleteAll();
  p.setInt("after", 3);
  EXPECT_FALSE(p.hasKey("kept"));
  ASSERT_TRUE(p.flush());
  ASSERT_EQ(f.backend->commits.size(), 2u);
  EXPECT_TRUE(f.backend->commits[1].clearAll);
  EXPECT_EQ(f.backend->stored(), (PrefMap{{"after", PrefValue(3)}}));
}

// Saving the same state again must not cost a disk write; but a different bit pattern must.
TEST(Preferences, RewritingTheSameValueIsNoChange) {
  Fixture f({{"i", PrefValue(1)}, {"f", PrefValue(0.0f)}, {"s", PrefValue(std::string("v"))}});
  Preferences& p = *f.prefs;
  p.setInt("i", 1);
  p.setFloat("f", 0.0f);
  p.setString("s", "v");
  p.deleteKey("absent");
  EXPECT_FALSE(p.hasUnflushedChanges());

  // Equal to 0.0f under ==, so a change check using that operator would miss it.
  p.setFloat("f", -0.0f);
  EXPECT_TRUE(p.hasUnflushedChanges());
  ASSERT_TRUE(p.flush());
  EXPECT_TRUE(std::signbit(std::get<float>(f.backend->stored().at("f"))));

  // Back to the stored value before a flush still has to be written: the pending one differs.
  p.setInt("i", 2);
  p.setInt("i", 1);
  EXPECT_TRUE(p.hasUnflushedChanges());
}

TEST(Preferences, FailedFlushKeepsChangesAndReports) {
  Fixture f({{"gone", PrefValue(9)}});
  Preferences& p = *f.prefs;
  p.setInt("a", 1);
  p.deleteKey("gone");
  f.backend->failing = true;
  EXPECT_FALSE(p.flush());
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_NE(f.errors[0].find("disk on fire"), std::string::npos);
  EXPECT_EQ(p.lastError(), f.errors[0]);
  EXPECT_TRUE(p.hasUnflushedChanges());
  EXPECT_EQ(p.getInt("a"), 1);

  // Written after the failure, it must join the kept changes: the retry stores "a" and "b" and
  // also carries out the deletion of "gone".
  p.setString("b", "later");
  f.backend->failing = false;
  EXPECT_TRUE(p.flush());
  EXPECT_FALSE(p.hasUnflushedChanges());
  EXPECT_EQ(f.backend->stored(),
            (PrefMap{{"a", PrefValue(1)}, {"b", PrefValue(std::string("later"))}}));
}

TEST(Preferences, TickFlushesOnceTheOldestWriteIsOldEnough) {
  struct Case {
    double delay;
    double firstTick;
    double lastTickWithoutFlush;
    double flushTick;
  };
  for (const Case& c :
       {Case{1.0, 10.0, 10.99, 11.0}, Case{0.25, 0.0, 0.2, 0.25}, Case{0.0, 5.0, -1.0, 5.0}}) {
    SCOPED_TRACE(c.delay);
    Fixture f;
    Preferences& p = *f.prefs;
    p.setAutoFlushDelaySeconds(c.delay);
    // A tick with nothing pending must not start the clock. In the first case it comes at 7.0;
    // counted from there, the tick at 10.0 would already flush. Counted from 10.0, 10.99 is too
    // early and 11.0 is due.
    p.tick(c.firstTick - 3.0);
    EXPECT_EQ(f.backend->attempts, 0) << "no writes, no flush";
    p.setInt("k", 1);
    if (c.lastTickWithoutFlush >= c.firstTick) {
      p.tick(c.firstTick);
      p.tick(c.lastTickWithoutFlush);
      EXPECT_EQ(f.backend->attempts, 0);
    }
    p.tick(c.flushTick);
    EXPECT_EQ(f.backend->attempts, 1);
    EXPECT_FALSE(p.hasUnflushedChanges());
  }
}

// A write every frame must not keep postponing the flush.
TEST(Preferences, TickFlushesDuringContinuousWrites) {
  Fixture f;
  Preferences& p = *f.prefs;
  const double frame = 1.0 / 60.0;
  int firstFlushFrame = -1;
  // Stops at the first attempt, with a bound of 300 frames, or 5 s, so that a flush that never
  // comes fails the test instead of hanging it.
  for (int i = 0; i < 300 && firstFlushFrame < 0; ++i) {
    p.setInt("frame", i);
    p.tick(i * frame);
    if (f.backend->attempts > 0) firstFlushFrame = i;
  }
  ASSERT_GE(firstFlushFrame, 0);
  EXPECT_NEAR(firstFlushFrame * frame, Preferences::DEFAULT_AUTO_FLUSH_DELAY_SECONDS, 2 * frame);
  // Each frame writes before it ticks, so the flush includes the value of its own frame.
  EXPECT_EQ(f.backend->stored().at("frame"), PrefValue(firstFlushFrame));
}

TEST(Preferences, AutoFlushBacksOffWhileFailingAndRecovers) {
  Fixture f;
  Preferences& p = *f.prefs;
  p.setInt("k", 1);
  f.backend->failing = true;
  const double frame = 0.1;
  for (int i = 0; i <= 100; ++i) p.tick(i * frame);  // 10 seconds
  // Attempts at 1 s, then 2 s and 4 s later: a handful, not one per frame.
  EXPECT_EQ(f.backend->attempts, 3);
  EXPECT_EQ(f.errors.size(), 3u);
  EXPECT_TRUE(p.hasUnflushedChanges());

  f.backend->failing = false;
  // Time goes on from 10.1 s up to 40 s, which leaves room for the longer wait still running from
  // the last failure.
  for (int i = 101; i <= 400 && p.hasUnflushedChanges(); ++i) p.tick(i * frame);
  EXPECT_FALSE(p.hasUnflushedChanges());
  EXPECT_EQ(f.backend->stored().at("k"), PrefValue(1));

  // After recovering, the normal delay applies again.
  p.setInt("k", 2);
  const int before = f.backend->attempts;
  // Starts the clock for the new write; one second later it is due, which shows that the
  // lengthened wait is no longer in force.
  p.tick(100.0);
  p.tick(101.0);
  EXPECT_EQ(f.backend->attempts, before + 1);
}

}  // namespace
}  // namespace platform
