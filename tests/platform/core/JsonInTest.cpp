/*
 * Runs the JSON parser over one sound document and a table of broken ones. The first test reads
 * each kind of value back through lookups, conversions and iteration. The second expects a
 * JsonSyntaxError whose message contains a given fragment and whose byte position lies within the
 * text. It ends with a number too small for a double, which is accepted where one too large is
 * refused.
 */
#include <gtest/gtest.h>

#include "platform/core/JsonIn.h"

using namespace platform;

TEST(JsonIn, ReadsValuesEscapesAndLeavesLookupsOfMissingNamesNull) {
  auto doc = JsonDocument::parse(
      R"({"a": [1, -2, 3.5, 1e3, 18446744073709551615], "s": "x\"\u00e9\ud83d\ude00\n", "t": true, "n": null, "o": {}})");
  const JsonIn& r = doc.root();
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["a"].size(), 5u);
  EXPECT_EQ(r["a"][1].get<int64_t>(), -2);
  EXPECT_TRUE(r["a"][2].is_number_float());
  EXPECT_DOUBLE_EQ(r["a"][3].get<double>(), 1000.0);
  // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one.
  EXPECT_TRUE(r["a"][4].is_number_unsigned());
  EXPECT_EQ(r["s"].get<std::string>(), "x\"\xC3\xA9\xF0\x9F\x98\x80\n");
  EXPECT_TRUE(r["t"].get<bool>());
  EXPECT_TRUE(r["n"].is_null());
  // A missing name and an explicit null both read as null, so is_null alone cannot tell them
  // apart.
  EXPECT_TRUE(r["missing"].is_null());
  EXPECT_TRUE(r["o"].is_object());
  EXPECT_EQ(r.value("missing", 7), 7);
  std::string keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys += it.key();
  // Iteration keeps the order of the text, not alphabetical order.
  EXPECT_EQ(keys, "astno");
}

// An object of `count` distinct names m0, m1, ... followed by `extra` names.
std::string manyMembers(int count, const std::vector<std::string>& extra) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += "\"m" + std::to_string(i) + "\": 0, ";
  for (const std::string& e : extra) text += "\"" + e + "\": 0, ";
  // A fixed last member lets each one before it end in a comma, even when `extra` is empty.
  text += "\"end\": 0}";
  return text;
}

TEST(JsonIn, MalformedTextIsASyntaxErrorWithItsPosition) {
  // In the last case m7 is the first to repeat in the text but m3 sorts before it, so reporting
  // the first repeat in sorted order would name the wrong member.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "unexpected end"},
      {"{\"a\": 1", "unexpected end of input in an object"},
      {"[1, 2,]", "invalid value"},
      {"{\"a\" 1}", "expected ':'"},
      {"{\"a\": 1, \"a\": 2}", "appears twice"},
      {"\"abc", "unterminated string"},
      {"\"\\x\"", "invalid escape"},
      {"\"\\ud800\"", "unpaired surrogate"},
      {"01", "unexpected text after"},
      {"1.", "invalid number"},
      {"tru", "invalid literal"},
      {std::string(300, '['), "nesting deeper than 256"},
      {"[1] x", "unexpected text after"},
      {"[1e400]", "number 1e400 is out of range"},
      {"[-2.5E+999]", "out of range"},
      // Many members (sorted, not compared in pairs): the repeat found first in the file is named.
      {manyMembers(40000, {"m7", "m3", "m7", "m3"}), "member \"m7\" appears twice"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      JsonDocument::parse(text);
      // Reached only if parse did not throw. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const JsonSyntaxError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
          << text << " -> " << e.what();
      // Equality is allowed because an error at the end of input points just past the last byte;
      // for empty text both are 0.
      EXPECT_LE(e.byte, text.size());
    }
  }
  // Too small a number rounds to zero, as it always did.
  const JsonDocument tiny = JsonDocument::parse("[1e-400]");
  // A bare 0 is also a null pointer constant and could match the lookup by name, hence the cast.
  EXPECT_EQ(tiny.root()[size_t(0)].get<double>(), 0.0);
}
