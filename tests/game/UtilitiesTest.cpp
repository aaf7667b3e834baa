/*
 * Checks the small helpers for colours, integer vectors, bounds, random ranges and stored booleans
 * against fixed inputs and expected values. Most tests call the helpers directly; the one for
 * stored booleans first registers an in-memory preference store with an engine, because the helper
 * is called without being given a store.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "game/CollectionUtils.h"
#include "game/ColorUtils.h"
#include "game/IntVec2.h"
#include "game/PersistenceUtils.h"
#include "game/TransformUtils.h"
#include "platform/prefs/Preferences.h"

using namespace platform;
using namespace game;

namespace {

TEST(Utilities, HexColours) {
  struct Case {
    const char* text;
    Color expect;
  };
  // The prefix may be #, 0x or absent. Eight digits carry alpha last, so 80 gives 128 / 255, and
  // six digits leave alpha at 1.
  for (const Case& c : {Case{"#FF000080", {1, 0, 0, 128 / 255.0f}}, Case{"0x00FF00", {0, 1, 0, 1}},
                        Case{"0000ff", {0, 0, 1, 1}}}) {
    const Color got = ColorUtils::set(std::string(c.text)).get();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expect[i], 1e-6) << c.text;
  }
  EXPECT_THROW(ColorUtils::set(std::string("#12")), std::invalid_argument);
  EXPECT_THROW(ColorUtils::set(std::string("zz0000")), std::invalid_argument);
  // The largest channel, 0.5, is raised to 1, which doubles the others: 0.25 becomes 0.5 and 0.1
  // becomes 0.2. Alpha is not scaled but ends at 1.
  const Color bright = ColorUtils::set(Color(0.25f, 0.5f, 0.1f, 0.3f)).intensity(1).get();
  EXPECT_EQ(bright, Color(0.5f, 1.0f, 0.2f, 1.0f));
  // A channel difference of 0.09 still counts as equal and 0.11 does not. Alpha is ignored, as 1
  // against 0 passes.
  EXPECT_TRUE(ColorUtils::equalRgb({0.5f, 0.5f, 0.5f, 1}, {0.59f, 0.5f, 0.5f, 0}));
  EXPECT_FALSE(ColorUtils::equalRgb({0.5f, 0.5f, 0.5f, 1}, {0.61f, 0.5f, 0.5f, 1}));
}

TEST(Utilities, IntVec2) {
  EXPECT_EQ(IntVec2(-2, 7).toString(), "[-2,7]");
  EXPECT_EQ(IntVec2(5, 3) - IntVec2(1, 1), IntVec2(4, 2));
  EXPECT_FALSE(IntVec2::zero.Equals(nullptr));
  // The vector's x lands in z, y stays y, and x is filled with 0.
  EXPECT_EQ(IntVec2(2, 3).toV3zy(), vec3(0, 3, 2));
  // IntVec2::left equals (-1, 0), so the set keeps two entries; this needs the hash and the
  // equality to agree.
  std::unordered_set<IntVec2> set{IntVec2::left, IntVec2::right, IntVec2(-1, 0)};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Utilities, Bounds) {
  Bounds one = Bounds::fromMinMax({1, 1, 1}, {2, 3, 4});
  EXPECT_EQ(TransformUtils::encapsulateBounds({one}), one);
  Bounds flat;  // degenerate first box is replaced, the origin is not included
  EXPECT_EQ(TransformUtils::encapsulateBounds({flat, one}), one);
  try {
    TransformUtils::encapsulateBounds({});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Required at least one bounds instance in provided list");
  }
  // Flat points give a box with z at 0, and its corners may come from different points: the
  // minimum takes -1 from the second and 2 from the same, the maximum 3 from the third and 5 from
  // the first.
  const Bounds b = TransformUtils::getBounds({{1, 5}, {-1, 2}, {3, 3}});
  EXPECT_EQ(b.min(), vec3(-1, 2, 0));
  EXPECT_EQ(b.max(), vec3(3, 5, 0));
  EXPECT_THROW(TransformUtils::getBounds({}), std::invalid_argument);
}

TEST(Utilities, RandomRangesStayInBounds) {
  // A fixed seed makes a failing draw repeatable.
  RandomUtils::seed(7);
  for (int i = 0; i < 200; ++i) {
    const int n = RandomUtils::getRange(IntVec2(3, 6));
    // The integer range leaves out its upper end, while the float range below may return it.
    EXPECT_TRUE(n >= 3 && n < 6);
    const float f = RandomUtils::getRange(1.0f, 2.0f);
    EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
  }
  // A range with equal ends returns that value instead of failing, although the upper end is
  // otherwise excluded.
  EXPECT_EQ(RandomUtils::getRange(4, 4), 4);
  EXPECT_THROW(CollectionUtils::random(std::vector<int>{}), std::out_of_range);
  EXPECT_EQ(CollectionUtils::random(std::vector<int>{9}), 9);
}

TEST(Utilities, PersistedBooleansAreTrueOnlyForOne) {
  Engine engine{EngineConfig{.consoleLog = false}};
  Preferences prefs = Preferences::inMemory();
  // Must come before the first PersistenceUtils call, which has to find the store through this
  // service.
  engine.setService<Preferences>(&prefs);
  struct Case {
    int stored;
    bool expect;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    // The fallback passed below is true, so a false result for 0, 2 and -1 can only come from the
    // stored number.
    prefs.setInt("k", c.stored);
    EXPECT_EQ(PersistenceUtils::getBool("k", true), c.expect) << c.stored;
  }
  EXPECT_TRUE(PersistenceUtils::getBool("missing", true));
  PersistenceUtils::setBool("k", true);
  EXPECT_EQ(prefs.getInt("k", 0), 1);
  EXPECT_FALSE(prefs.hasUnflushedChanges() == false);  // not flushed
}

}  // namespace
