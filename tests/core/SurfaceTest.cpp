#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace quillo {
namespace {

constexpr TColor kRed = RGB(255, 0, 0);

// '.' white, '#' black, 'o' red, '?' any other colour; rows end with '\n'.
std::string Grid(const Bitmap& b) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.Pixel(x, y);
      s += c == clWhite ? '.' : c == clBlack ? '#' : c == kRed ? 'o' : '?';
    }
    s += '\n';
  }
  return s;
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + '\n';
  return s;
}

Bitmap White(int w, int h) { return Bitmap::Filled(w, h, clWhite); }

// The pen stamp of the canvas: a one-pixel pen and a solid brush of one colour.
void Stamp(Surface& s, int x, int y, int size) {
  const int h = size / 2, e = size - h;
  s.pen.Width = 1;
  s.brush.Style = BrushStyle::bsSolid;
  s.brush.Color = s.pen.Color;
  s.Ellipse(x - h, y - h, x + e, y + e);
}

// Columns covered on row y, as "first..last", or "" when none.
std::string CoveredColumns(const Bitmap& b, int y) {
  int first = -1, last = -1;
  for (int x = 0; x < b.Width(); ++x) {
    if (b.Pixel(x, y) != clWhite) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? "" : std::to_string(first) + ".." + std::to_string(last);
}

TEST(SurfaceStamp, DiscStampsCoverTheCanvasPenSizes) {
  struct {
    int size;
    std::string middleRow;  // around x = 10
  } cases[] = {{1, "10..10"}, {2, "9..10"}, {4, "8..11"}, {5, "8..12"}, {20, "0..19"}};
  for (const auto& c : cases) {
    Bitmap b = White(21, 21);
    Surface s(b);
    Stamp(s, 10, 10, c.size);
    EXPECT_EQ(CoveredColumns(b, 10), c.middleRow) << "size " << c.size;
  }
  Bitmap one = White(3, 3);
  Surface s(one);
  Stamp(s, 1, 1, 1);
  EXPECT_EQ(Grid(one), Rows({"...", ".#.", "..."}));
}

TEST(SurfaceStamp, SmallDiscsAreRound) {
  Bitmap b = White(20, 6);
  Surface s(b);
  Stamp(s, 1, 2, 3);
  Stamp(s, 6, 2, 4);
  Stamp(s, 12, 2, 5);
  EXPECT_EQ(Grid(b), Rows({".....##....###......",  //
                           ".#..####..#####.....",  //
                           "###.####..#####.....",  //
                           ".#...##...#####.....",  //
                           "...........###......",  //
                           "...................."}));
}

TEST(SurfaceStamp, FilledRectangleStampCoversExactlyItsBox) {
  for (int size : {1, 2, 4, 16}) {
    Bitmap b = White(20, 20);
    Surface s(b);
    s.pen.Color = s.brush.Color = clBlack;
    const int h = size / 2, e = size - h;
    s.Rectangle(10 - h, 10 - h, 10 + e, 10 + e);
    Bitmap expected = White(20, 20);
    for (int y = 10 - h; y < 10 + e; ++y) {
      for (int x = 10 - h; x < 10 + e; ++x) expected.SetPixel(x, y, clBlack);
    }
    EXPECT_EQ(b, expected) << "size " << size;
  }
}

TEST(SurfaceLine, OnePixelLinesLeaveOutTheirEndPoint) {
  Bitmap b = White(12, 6);
  Surface s(b);
  s.MoveTo(0, 0);
  s.LineTo(7, 3);
  EXPECT_EQ(s.PenPos(), (Point{7, 3}));
  s.MoveTo(11, 5);
  s.LineTo(11, 5);  // no length: nothing
  s.LineTo(4, 5);
  EXPECT_EQ(Grid(b), Rows({"##..........",  //
                           "..##........",  //
                           "....##......",  //
                           "......#.....",  //
                           "............",  //
                           ".....#######"}));
}

TEST(SurfaceLine, WidePensAreCentredWithRoundCaps) {
  Bitmap b = White(16, 12);
  Surface s(b);
  s.pen.Width = 4;
  s.MoveTo(3, 2);
  s.LineTo(12, 2);
  s.pen.Width = 5;
  s.MoveTo(3, 8);
  s.LineTo(12, 8);
  EXPECT_EQ(Grid(b), Rows({"..###########...",  //
                           ".#############..",  //
                           ".#############..",  //
                           "..###########...",  //
                           "................",  //
                           "................",  //
                           "..############..",  //
                           ".##############.",  //
                           ".##############.",  //
                           ".##############.",  //
                           "..############..",  //
                           "................"}));
}

TEST(SurfaceLine, DashStylesRepeatAlongTheLine) {
  struct {
    PenStyle style;
    const char* row;
  } cases[] = {
      {PenStyle::psDash, "##################......######"},
      {PenStyle::psDot, "###...###...###...###...###..."},
      {PenStyle::psDashDot, "#########......###......######"},
      {PenStyle::psDashDotDot, "#########...###...###...######"},
      {PenStyle::psClear, ".............................."},
  };
  for (const auto& c : cases) {
    Bitmap b = White(30, 1);
    Surface s(b);
    s.pen.Style = c.style;
    s.brush.Style = BrushStyle::bsClear;  // gaps stay untouched
    s.MoveTo(0, 0);
    s.LineTo(30, 0);
    EXPECT_EQ(Grid(b), std::string(c.row) + "\n") << int(c.style);
  }
  // Under a solid brush the gaps take the brush colour.
  Bitmap b = White(12, 1);
  Surface s(b);
  s.pen.Style = PenStyle::psDot;
  s.brush.Color = kRed;
  s.MoveTo(0, 0);
  s.LineTo(12, 0);
  EXPECT_EQ(Grid(b), "###ooo###ooo\n");
}

TEST(SurfaceShape, RectangleOutlineAndInside) {
  Bitmap b = White(16, 6);
  Surface s(b);
  s.brush.Color = kRed;
  s.Rectangle(6, 5, 1, 0);  // corners in any order
  s.brush.Style = BrushStyle::bsClear;
  s.Rectangle(8, 1, 15, 5);
  EXPECT_EQ(Grid(b), Rows({".#####..........",  //
                           ".#ooo#..#######.",  //
                           ".#ooo#..#.....#.",  //
                           ".#ooo#..#.....#.",  //
                           ".#####..#######.",  //
                           "................"}));
}

TEST(SurfaceShape, WithoutPenTheInsideIsOnePixelSmaller) {
  Bitmap b = White(8, 5);
  Surface s(b);
  s.pen.Style = PenStyle::psClear;
  s.brush.Color = kRed;
  s.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Grid(b), Rows({"........",  //
                           ".ooo....",  //
                           ".ooo....",  //
                           "........",  //
                           "........"}));
}

TEST(SurfaceShape, InsideFrameKeepsWideOutlinesInTheBox) {
  for (int width : {2, 3, 4, 7}) {
    Bitmap b = White(30, 30);
    Surface s(b);
    s.pen.Width = width;
    s.pen.Style = PenStyle::psInsideFrame;
    s.brush.Style = BrushStyle::bsClear;
    s.Rectangle(5, 6, 20, 25);
    s.Ellipse(5, 6, 20, 25);
    s.RoundRect(5, 6, 20, 25, 8, 8);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        if (b.Pixel(x, y) != clWhite) {
          ASSERT_TRUE(x >= 5 && x < 20 && y >= 6 && y < 25) << x << "," << y << " width " << width;
        }
      }
    }
    EXPECT_EQ(CoveredColumns(b, 15), "5..19") << width;
  }
}

TEST(SurfaceShape, EllipseIsInscribedInItsBox) {
  Bitmap b = White(16, 10);
  Surface s(b);
  s.brush.Color = kRed;
  s.Ellipse(1, 1, 15, 9);
  EXPECT_EQ(Grid(b), Rows({"................",  //
                           ".....######.....",  //
                           "...##oooooo##...",  //
                           "..#oooooooooo#..",  //
                           ".#oooooooooooo#.",  //
                           ".#oooooooooooo#.",  //
                           "..#oooooooooo#..",  //
                           "...##oooooo##...",  //
                           ".....######.....",  //
                           "................"}));
}

TEST(SurfaceShape, EllipsesOfEverySmallSizeAreSymmetricAndClosed) {
  for (int w = 1; w <= 40; ++w) {
    for (int h = 1; h <= 40; ++h) {
      Bitmap b = White(w + 4, h + 4);
      Surface s(b);
      s.brush.Style = BrushStyle::bsClear;
      s.Ellipse(2, 2, 2 + w, 2 + h);
      for (int y = 0; y < h + 4; ++y) {
        for (int x = 0; x < w + 4; ++x) {
          const bool on = b.Pixel(x, y) == clBlack;
          ASSERT_EQ(on, b.Pixel(w + 3 - x, y) == clBlack) << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(on, b.Pixel(x, h + 3 - y) == clBlack) << w << "x" << h << " at " << x << "," << y;
          if (on) {
            ASSERT_TRUE(x >= 2 && x < 2 + w && y >= 2 && y < 2 + h) << w << "x" << h;
          }
        }
      }
      // Every row and column of the box is reached: the outline touches all four sides.
      EXPECT_EQ(CoveredColumns(b, 2 + h / 2), "2.." + std::to_string(1 + w)) << w << "x" << h;
      EXPECT_NE(CoveredColumns(b, 2), "") << w << "x" << h;
      EXPECT_NE(CoveredColumns(b, 1 + h), "") << w << "x" << h;
    }
  }
}

TEST(SurfaceShape, RoundRectHasEllipticCorners) {
  Bitmap b = White(16, 10);
  Surface s(b);
  s.brush.Color = kRed;
  s.RoundRect(0, 0, 16, 10, 6, 6);
  EXPECT_EQ(Grid(b), Rows({"..############..",  //
                           ".#oooooooooooo#.",  //
                           "#oooooooooooooo#",  //
                           "#oooooooooooooo#",  //
                           "#oooooooooooooo#",  //
                           "#oooooooooooooo#",  //
                           "#oooooooooooooo#",  //
                           "#oooooooooooooo#",  //
                           ".#oooooooooooo#.",  //
                           "..############.."}));
}

TEST(SurfaceShape, PolygonFillsEvenOddAndIncludesItsOutline) {
  // A square with a square hole, drawn as one path: the hole is enclosed twice.
  Bitmap b = White(11, 11);
  Surface s(b);
  s.pen.Style = PenStyle::psClear;
  s.brush.Color = kRed;
  const Point ring[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1},
                        {4, 4}, {7, 4},  {7, 7},   {4, 7}, {4, 4}};
  s.Polygon(ring);
  EXPECT_EQ(Grid(b), Rows({"...........",  //
                           ".ooooooooo.",  //
                           ".ooooooooo.",  //
                           ".ooooooooo.",  //
                           ".ooo...ooo.",  //
                           ".ooo...ooo.",  //
                           ".ooo...ooo.",  //
                           ".ooooooooo.",  //
                           ".ooooooooo.",  //
                           ".ooooooooo.",  //
                           "..........."}));
  // A square through four pixel corners fills exactly that box; the outline through the
  // vertices adds the right column and bottom row.
  Bitmap sq = White(6, 6);
  Surface t(sq);
  t.pen.Style = PenStyle::psClear;
  t.brush.Color = kRed;
  const Point box[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  t.Polygon(box);
  EXPECT_EQ(Grid(sq), Rows({"......", ".ooo..", ".ooo..", ".ooo..", "......", "......"}));
  t.pen.Style = PenStyle::psSolid;
  t.Polygon(box);
  EXPECT_EQ(Grid(sq), Rows({"......", ".####.", ".#oo#.", ".#oo#.", ".####.", "......"}));
}

}  // namespace
}  // namespace quillo
