/*
 * Checks the text encoding of preferences and the browser storage backend that keeps them. The
 * encoding tests round-trip difficult values and feed in malformed text; the storage tests write
 * through a store, flush, and open the same key again to see what was kept. Two helpers serve both
 * halves: a map of awkward values and an exact comparison of maps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/prefs/BrowserStoragePreferencesBackend.h"
#include "platform/prefs/Preferences.h"

namespace platform {
namespace {

// Every kind and the awkward values of each: arbitrary bytes in keys and strings, the float
// values that text formats lose (negative zero, denormals, infinities), the int extremes.
PrefMap awkwardEntries() {
  // The explicit length 7 keeps the bytes after the embedded zero, where a plain literal would
  // end. The empty key with an empty string is an entry too and must not vanish.
  return {
      {"level", 3},
      {std::string("k\0ey\n \xff", 7), std::string("v a\0l\n\xfe", 7)},
      {"", std::string()},
      {"min", std::numeric_limits<int>::min()},
      {"max", std::numeric_limits<int>::max()},
      {"negzero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"pi", 3.14159274f},
  };
}

// Equal sizes plus every key of one map found in the other means the key sets match.
void expectSame(const PrefMap& a, const PrefMap& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [key, value] : a) {
    auto it = b.find(key);
    ASSERT_NE(it, b.end()) << key;
    // The kind is compared first, so the std::get below cannot throw.
    ASSERT_EQ(value.index(), it->second.index()) << key;
    if (const float* f = std::get_if<float>(&value)) {
      // Bits are compared because -0.0f == 0.0f would hide a lost sign.
      EXPECT_EQ(std::bit_cast<uint32_t>(*f), std::bit_cast<uint32_t>(std::get<float>(it->second)))
          << key;
    } else {
      EXPECT_EQ(value, it->second) << key;
    }
  }
}

TEST(BrowserStoragePreferences, EncodingKeepsEveryKindAndByte) {
  PrefMap back;
  std::string error;
  ASSERT_TRUE(decodePreferences(encodePreferences(awkwardEntries()), back, error)) << error;
  expectSame(awkwardEntries(), back);
}

TEST(BrowserStoragePreferences, DamagedTextIsReportedNotTrusted) {
  const std::string good = encodePreferences({{"a", 1}, {"b", std::string("x")}});
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"another format", "{\"a\":1}"},
      {"cut short", good.substr(0, good.size() - 1)},
      {"unknown kind", "marionette-prefs 1\nq 61 1\n"},
      {"odd hex key", "marionette-prefs 1\ni 6 1\n"},
      {"bad int", "marionette-prefs 1\ni 61 1x\n"},
      {"int out of range", "marionette-prefs 1\ni 61 99999999999\n"},
      {"short float bits", "marionette-prefs 1\nf 61 3f80\n"},
      {"bad hex string", "marionette-prefs 1\ns 61 zz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefMap out;
    std::string error;
    EXPECT_FALSE(decodePreferences(c.text, out, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(BrowserStoragePreferences, FlushedValuesSurviveAReopen) {
  const std::string key = "test/reopen";
  {
    Preferences prefs = Preferences::openBrowserStorage(key);
    prefs.setInt("level", 3);
    prefs.setString("name", "ann");
    ASSERT_TRUE(prefs.flush());
    prefs.setInt("level", 4);  // never flushed: a reload now loses it, and only it
  }
  Preferences again = Preferences::openBrowserStorage(key);
  EXPECT_EQ(again.getInt("level"), 3);
  EXPECT_EQ(again.getString("name"), "ann");
  again.deleteKey("name");
  again.setFloat("volume", 0.5f);
  ASSERT_TRUE(again.flush());

  // Reads the storage directly, past the store's own view, to check the deletion and the new
  // float.
  BrowserStoragePreferencesBackend backend(key);
  PreferencesLoad loaded = backend.load();
  EXPECT_TRUE(loaded.errors.empty());
  expectSame(loaded.entries, PrefMap{{"level", 3}, {"volume", 0.5f}});

  PreferencesChanges clear;
  // The clearing has to apply before the entries of the same commit; otherwise "fresh" would be
  // wiped with the rest.
  clear.clearAll = true;
  clear.entries["fresh"] = PrefValue(1);
  std::string error;
  ASSERT_TRUE(backend.commit(clear, error));
  expectSame(BrowserStoragePreferencesBackend(key).load().entries, PrefMap{{"fresh", 1}});
}

TEST(BrowserStoragePreferences, StoresUnderDifferentKeysStayApart) {
  Preferences a = Preferences::openBrowserStorage("test/a");
  Preferences b = Preferences::openBrowserStorage("test/b");
  a.setInt("x", 1);
  b.setInt("x", 2);
  ASSERT_TRUE(a.flush());
  // Both stores hold the same name "x", so this second flush must leave the first store's value
  // alone.
  ASSERT_TRUE(b.flush());
  EXPECT_EQ(Preferences::openBrowserStorage("test/a").getInt("x"), 1);
  EXPECT_EQ(Preferences::openBrowserStorage("test/b").getInt("x"), 2);
}

}  // namespace
}  // namespace platform
