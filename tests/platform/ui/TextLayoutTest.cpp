#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "platform/ui/TextLayout.h"

namespace platform {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"Get\n3", {'G', 'e', 't', '\n', '3'}},
      {"闯关成功!", {0x95EF, 0x5173, 0x6210, 0x529F, '!'}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"a\xFF"
       "b",
       {'a', 0xFFFD, 'b'}},
      {"\xE9\x97", {0xFFFD, 0xFFFD}},              // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
  };
  std::vector<uint32_t> out;
  for (const auto& c : cases) {
    decodeUtf8(c.bytes, out);
    EXPECT_EQ(out, c.expected) << c.bytes;
  }
  EXPECT_EQ(encodeUtf8({0x95EF, 'x', 0x1F600}), "闯x\xF0\x9F\x98\x80");
  EXPECT_EQ(toUpperText("get 3 coins, 解锁"), "GET 3 COINS, 解锁");
}

struct LayoutFixture : ::testing::Test {
  std::shared_ptr<Font> font = test::defaultFont();
  TextLayoutResult result;
  void SetUp() override { ASSERT_TRUE(font) << "fonts missing from " << test::fontsDir(); }
  TextLayoutResult lay(const std::string& text, TextLayoutSettings s) {
    layoutText(*font, text, s, result);
    return result;
  }
};

TEST_F(LayoutFixture, ChineseComesFromTheFallbackAndLatinFromTheMainFont) {
  EXPECT_TRUE(font->hasGlyph(U'闯'));
  EXPECT_TRUE(font->hasGlyph('A'));
  EXPECT_EQ(font->fallback()->name().find("DroidSansFallback") != std::string::npos, true);
  auto r = lay("热辣舞蹈!!", {.fontSize = 40, .wrap = false});
  EXPECT_EQ(r.glyphs.size(), 6u);
  // About one em per CJK character plus two narrow marks.
  EXPECT_GT(r.preferredWidth, 4 * 40 * 0.9f);
  EXPECT_LT(r.preferredWidth, 4 * 40 * 1.1f + 2 * 40 * 0.6f);
}

TEST_F(LayoutFixture, AHugeStringIsLaidOutOnlyUpToTheCap) {
  auto r = lay(std::string(MAX_LAID_OUT_CHARACTERS * 5, 'a'), {.fontSize = 10, .wrap = false});
  EXPECT_EQ(r.glyphs.size(), MAX_LAID_OUT_CHARACTERS);
  r = lay(std::string(MAX_LAID_OUT_CHARACTERS * 2, 'a') + "\xE9\x97\xAF",
          {.fontSize = 10, .wrap = false});
  EXPECT_EQ(r.glyphs.size(), MAX_LAID_OUT_CHARACTERS);
}

TEST_F(LayoutFixture, SizeWrappingBreaksAndPreferredWidth) {
  auto small = lay("Hello world", {.fontSize = 20, .wrap = false});
  auto big = lay("Hello world", {.fontSize = 40, .wrap = false});
  EXPECT_NEAR(big.preferredWidth, 2 * small.preferredWidth, 2.0f);
  EXPECT_EQ(small.lineCount, 1);

  // Wrapping at a box narrower than the text breaks at the space, keeps the preferred width.
  auto wrapped = lay("Hello world",
                     {.fontSize = 20, .wrap = true, .boxSize = {small.preferredWidth * 0.7f, 200}});
  EXPECT_EQ(wrapped.lineCount, 2);
  EXPECT_FLOAT_EQ(wrapped.preferredWidth, small.preferredWidth);
  EXPECT_GT(wrapped.preferredHeight, small.preferredHeight * 1.5f);

  // CJK breaks between any two characters.
  auto cjk = lay("解锁后续舞蹈", {.fontSize = 20, .wrap = true, .boxSize = {45, 200}});
  EXPECT_EQ(cjk.lineCount, 3);

  // Explicit breaks always split, and a trailing break adds an empty line.
  EXPECT_EQ(lay("解锁后续\n3个舞蹈!", {.fontSize = 20, .wrap = false}).lineCount, 2);
  EXPECT_EQ(lay("Get\n", {.fontSize = 20, .wrap = false}).lineCount, 2);
  auto br = lay("ab\ncd", {.fontSize = 20, .wrap = false});
  ASSERT_EQ(br.glyphs.size(), 4u);
  EXPECT_LT(br.glyphs[2].max.y, br.glyphs[0].min.y + 1.0f);  // second line is below the first
}

TEST_F(LayoutFixture, AlignmentPlacesLinesInTheBox) {
  const vec2 box(400, 100);
  struct Case {
    TextAnchor anchor;
    float expectedLeft;  // where the line starts, as a fraction of (box - line width)
    bool top, middle;
  } cases[] = {
      {TextAnchor::UpperLeft, 0.0f, true, false},
      {TextAnchor::UpperCenter, 0.5f, true, false},
      {TextAnchor::MiddleRight, 1.0f, false, true},
      {TextAnchor::LowerLeft, 0.0f, false, false},
  };
  auto plain = lay("I", {.fontSize = 30, .wrap = false});
  float width = plain.preferredWidth;
  float inkLeft = plain.glyphs[0].min.x;
  for (const auto& c : cases) {
    auto r = lay("I", {.fontSize = 30, .alignment = c.anchor, .wrap = false, .boxSize = box});
    ASSERT_EQ(r.glyphs.size(), 1u);
    EXPECT_NEAR(r.glyphs[0].min.x - inkLeft, (box.x - width) * c.expectedLeft, 0.01f);
    float mid = (r.glyphs[0].min.y + r.glyphs[0].max.y) * 0.5f;
    if (c.top)
      EXPECT_GT(mid, box.y * 0.6f);
    else if (c.middle)
      EXPECT_NEAR(mid, box.y * 0.5f, 8.0f);
    else
      EXPECT_LT(mid, box.y * 0.4f);
  }
}

TEST_F(LayoutFixture, AtlasReusesGlyphsAndSurvivesBeingFilled) {
  GlyphAtlas small(64);
  // Huge glyphs fill a tiny atlas: it must start over, never crash or hand out stale uvs.
  for (int i = 0; i < 20; ++i) small.glyph(*font, U'A' + uint32_t(i), 40);
  EXPECT_GT(small.generation(), 1u);
  size_t before = font->atlas().glyphCount();
  lay("aaaa", {.fontSize = 17});
  lay("aaaa", {.fontSize = 17});
  EXPECT_LE(font->atlas().glyphCount(), before + 1);
  EXPECT_EQ(result.atlasGeneration, font->atlas().generation());
}

TEST(Font, RefusesBytesThatAreNotAFont) {
  std::string error;
  EXPECT_EQ(Font::fromMemory({1, 2, 3, 4}, "junk", &error), nullptr);
  EXPECT_NE(error.find("junk"), std::string::npos);
  EXPECT_EQ(Font::fromMemory({}, "empty"), nullptr);
  EXPECT_EQ(Font::load("/nonexistent.ttf"), nullptr);
}

// Cut or patched copies of the bundled font: each is refused by name before the TrueType reader
// follows an offset past the end (which crashed it).
TEST(Font, DamagedFontFilesAreRefusedAndTheOtherFontServes) {
  std::ifstream in(test::fontsDir() + "/DejaVuSans.ttf", std::ios::binary);
  const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(good.size(), 4096u);
  ASSERT_NE(Font::fromMemory(good, "good.ttf"), nullptr);
  auto patched = [&](size_t record, size_t field, uint32_t value) {
    std::vector<uint8_t> b = good;
    const size_t at = 12 + 16 * record + field;
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(value >> (24 - 8 * k));
    return b;
  };
  const std::pair<std::vector<uint8_t>, std::string> cases[] = {
      {std::vector<uint8_t>(good.begin(), good.begin() + 4096), "past the end of the file"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 20), "table directory runs past the end"},
      {patched(0, 8, 0xFFFFFFF0u), "past the end of the file"},   // an offset past the end
      {patched(1, 12, 0x7FFFFFFFu), "past the end of the file"},  // a length past the end
  };
  for (const auto& [bytes, expected] : cases) {
    std::string error;
    EXPECT_EQ(Font::fromMemory(bytes, "bad.ttf", &error), nullptr);
    EXPECT_NE(error.find("damaged TrueType font bad.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
  // A damaged first font leaves the second one serving, with one error to say so.
  const std::string dir = ::testing::TempDir() + "/fonts_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/DejaVuSans.ttf", std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), 4096);
  std::filesystem::copy_file(test::fontsDir() + "/DroidSansFallbackFull.ttf",
                             dir + "/DroidSansFallbackFull.ttf");
  std::string error;
  auto font = Font::loadDefault(dir, &error);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
  EXPECT_TRUE(font->hasGlyph(U'\u4F60'));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
