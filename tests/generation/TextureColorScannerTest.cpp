#include <gtest/gtest.h>

#include "generation/LevelGenerator.h"
#include "generation/TextureColorScanner.h"

using namespace game;
using platform::ImageData;

namespace {

// Paints pixels given as rows top to bottom: '.' empty, letters are colours.
ImageData paint(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = int(rows[0].size());
  ImageData image(w, h, 4, 0);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      const char c = rows[size_t(r)][size_t(x)];
      if (c == '.') continue;
      uint8_t* p = image.at(x, h - 1 - r);
      p[0] = uint8_t(c == 'R' ? 255 : (c == 'G' || c == 'B') ? 0 : 10 * (c - 'A'));
      p[1] = uint8_t(c == 'G' ? 255 : 0);
      p[2] = uint8_t(c == 'B' ? 255 : 0);
      p[3] = 255;
    }
  return image;
}

std::vector<IntVec2> reported(TextureColorScanner& s) {
  std::vector<IntVec2> out;
  while (s.next()) out.push_back(s.coord());
  return out;
}

TEST(TextureColorScanner, ScansColumnsBottomUpSkippingThePaletteAndPixelOneZero) {
  const ImageData image = paint({
      "R.R.",
      "G..G",
      "BR.R",
  });
  TextureColorScanner s(image);
  ASSERT_EQ(s.indexedColor().size(), 3u);  // palette column bottom-up: B, G, R
  EXPECT_EQ(s.indexedColor()[0], platform::Color(0, 0, 1, 1));
  // (1, 0) is passed over by the first step.
  EXPECT_EQ(reported(s), (std::vector<IntVec2>{{2, 2}, {3, 0}, {3, 1}}));
  EXPECT_EQ(s.x(), 4);
}

TEST(TextureColorScanner, FillTakesConnectedRegionsAndLineTakesOneStraightRun) {
  const ImageData image = paint({
      ".RRR.R",
      ".R.R..",
      ".RRR.R",
      "......",
      ".GGGG.",
      ".G....",
  });
  TextureColorScanner s(image);
  ASSERT_TRUE(s.next());  // (1, 1): the L-shape's horizontal arm has a neighbour on the right
  std::vector<IntVec2> line;
  s.fillLine(line);
  EXPECT_EQ(line.size(), 4u);
  for (const IntVec2& p : line) EXPECT_EQ(p.y, 1);
  // The ring is one region; the corner pixels touching it diagonally are not.
  while (s.next() && s.coord() != IntVec2(1, 3)) {
  }
  std::vector<IntVec2> ring;
  s.fill(ring);
  EXPECT_EQ(ring.size(), 8u);
  EXPECT_TRUE(s.isMarked(3, 4));
  EXPECT_FALSE(s.isMarked(5, 5));
  // Without a same-coloured neighbour beside it, the run is vertical.
  const ImageData column = paint({".R.", ".R.", ".R.", "..."});
  TextureColorScanner v(column);
  ASSERT_TRUE(v.next());
  std::vector<IntVec2> vertical;
  v.fillLine(vertical);
  EXPECT_EQ(vertical.size(), 3u);
}

TEST(TextureColorScanner, ColoursDifferingOnlyInAlphaAreOneShape) {
  ImageData image = paint({".RR"});
  image.at(2, 0)[3] = 40;
  TextureColorScanner s(image);
  // Row 0 of column 1 is never reported; column 2 is.
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.coord(), IntVec2(2, 0));
  std::vector<IntVec2> region;
  s.fill(region);
  EXPECT_EQ(region.size(), 2u);
  EXPECT_EQ(s.getTag(-1, 0), nullptr);
  s.tag(99, 99, &region);  // outside: ignored
}

TEST(ScannedShape, BoundsCoverWholePixelCells) {
  const ScannedShape one({{7, 4}}, {1, 0, 0, 1});
  EXPECT_EQ(one.bounds.center, platform::vec3(7, 4, 0));
  EXPECT_EQ(one.bounds.size(), platform::vec3(1, 1, 1));
  const ScannedShape run({{3, 4}, {4, 4}, {5, 4}}, {1, 0, 0, 1});
  EXPECT_EQ(run.bounds.center, platform::vec3(4, 4, 0));
  EXPECT_EQ(run.bounds.size(), platform::vec3(3, 1, 1));
}

}  // namespace
