/*
 * Checks how Surface draws onto a Bitmap: pen stamps, one-pixel and wide lines, dash styles,
 * shapes, raster modes, stretched and transparent copies, clipping at extreme coordinates and
 * flood fills. Each test wraps a fresh Bitmap, usually white, in a Surface, sets the public pen
 * and brush fields and calls the drawing methods. It then compares the result, as a character grid
 * from Grid and Rows, against a hand-drawn picture or a plain reference computation. The reference
 * computations are a breadth-first fill, pixel-by-pixel line stepping, an even-odd point test and
 * a wide-band test. Randomised tests seed mt19937 with the loop counter, so any failure can be
 * reproduced from the printed seed.
 */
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

// Most tests fill with this colour and outline in black, so Grid shows fill and outline as 'o' and
// '#' and they can be told apart.
constexpr TColor kRed = RGB(255, 0, 0);

// '.' white, '#' black, 'o' red, '?' any other colour; rows end with '\n'.
std::string Grid(const Bitmap& b) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TColor c = b.Pixel(x, y);
      // Any colour outside the three named ones prints as '?', so an unexpected colour shows up in
      // the failure diff instead of being mistaken for white, black or red.
      s += c == clWhite ? '.' : c == clBlack ? '#' : c == kRed ? 'o' : '?';
    }
    s += '\n';
  }
  return s;
}

// Builds the expected side in Grid's layout: each row is followed by a newline, so Rows({"ab",
// "cd"}) gives "ab\ncd\n" and compares directly with Grid's output.
std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + '\n';
  return s;
}

Bitmap White(int w, int h) {
  return Bitmap::Filled(w, h, clWhite);
}

// The pen stamp of the canvas: a one-pixel pen and a solid brush of one colour.
void Stamp(Surface& s, int x, int y, int size) {
  // The box is x - h to x + e with the right and bottom edges left out. Size 5 gives h = 2 and e =
  // 3, covering x - 2..x + 2. Size 4 gives h = e = 2, covering x - 2..x + 1, so even sizes sit
  // half a pixel up and left of the centre.
  const int h = size / 2, e = size - h;
  s.pen.Width = 1;
  s.brush.Style = BrushStyle::bsSolid;
  // Copying the pen colour into the brush makes the disc one solid colour, so outline and fill
  // cannot be told apart.
  s.brush.Color = s.pen.Color;
  s.Ellipse(x - h, y - h, x + e, y + e);
}

// Columns covered on row y, as "first..last", or "" when none.
std::string CoveredColumns(const Bitmap& b, int y) {
  // Both values stay -1 until the first non-white pixel, which is how an empty row is recognised.
  // Red pixels count as covered too.
  int first = -1, last = -1;
  for (int x = 0; x < b.Width(); ++x) {
    if (b.Pixel(x, y) != clWhite) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? "" : std::to_string(first) + ".." + std::to_string(last);
}

// For each size, checks the columns the disc covers on its middle row. Size 20 at x = 10 gives h =
// e = 10 and a box of 0..20 with the right edge left out, so 0..19.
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
  // Size 1 gives a one-pixel box, and the disc must still mark that single pixel.
  Bitmap one = White(3, 3);
  Surface s(one);
  Stamp(s, 1, 1, 1);
  EXPECT_EQ(Grid(one), Rows({"...", ".#.", "..."}));
}

// The size-3 disc becomes a plus shape and sizes 4 and 5 lose their corners. This checks that
// small discs are round rather than square boxes.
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

// With the pen and brush the same colour, a filled rectangle must cover [left, right) by [top,
// bottom) and nothing more, so it can stand in for a square pen stamp of the same size.
TEST(SurfaceStamp, FilledRectangleStampCoversExactlyItsBox) {
  for (int size : {1, 2, 4, 16}) {
    Bitmap b = White(20, 20);
    Surface s(b);
    s.pen.Color = s.brush.Color = clBlack;
    // Same centring as Stamp, so even sizes lean up and left.
    const int h = size / 2, e = size - h;
    s.Rectangle(10 - h, 10 - h, 10 + e, 10 + e);
    Bitmap expected = White(20, 20);
    for (int y = 10 - h; y < 10 + e; ++y) {
      for (int x = 10 - h; x < 10 + e; ++x) expected.SetPixel(x, y, clBlack);
    }
    EXPECT_EQ(b, expected) << "size " << size;
  }
}

// A one-pixel line never draws its last point. Going from (0, 0) to (7, 3) marks x = 0..6. Going
// from (11, 5) to (4, 5) marks 11 down to 5, but not 4.
TEST(SurfaceLine, OnePixelLinesLeaveOutTheirEndPoint) {
  Bitmap b = White(12, 6);
  Surface s(b);
  s.MoveTo(0, 0);
  s.LineTo(7, 3);
  // LineTo moves the pen to the end point, so the following LineTo calls continue from there.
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

// Width 4 on row 2 covers rows 0..3, half a pixel up as with even stamps. Width 5 on row 8 covers
// rows 6..10. The round caps reach half a width past both ends: x 1..13 and 1..14. Unlike
// one-pixel lines, wide lines include their end point.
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

// Each row shows one pattern from its start, 30 pixels long because the end point is left out.
// psDash is 18 on and 6 off. psDot is 3 on and 3 off. psDashDot is 9 on, 6 off, 3 on and 6 off.
// psDashDotDot is 9 on followed by three pairs of 3 off and 3 on, then 3 off. The patterns restart
// after 24 pixels.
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

// The first rectangle's corners are given reversed and are sorted into 1..6 by 0..5. Its outline
// sits on columns 1 and 5 and rows 0 and 4, because the right and bottom edges are left out, and
// the red fill lies inside the outline.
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

// The box 1..5 by 1..4 would have an outline on columns 1..4 and rows 1..3. With the pen clear,
// only columns 1..3 and rows 1..2 are filled, one pixel short on the right and bottom.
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

// With psInsideFrame, every width keeps the outlines of all three shapes inside [5, 20) by [6,
// 25). Row 15 must still reach both side edges, columns 5 and 19.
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

// The box is 1..15 by 1..9 with the right and bottom edges left out, so the ellipse touches
// columns 1 and 14 and rows 1 and 8, and the red fill stays inside the black outline.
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

// Draws every outline size from 1x1 to 40x40 inside a two-pixel white margin. The image must
// mirror across both axes: in a bitmap w + 4 wide, column x mirrors to w + 3 - x. Every marked
// pixel must lie inside the box.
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
          ASSERT_EQ(on, b.Pixel(w + 3 - x, y) == clBlack)
              << w << "x" << h << " at " << x << "," << y;
          ASSERT_EQ(on, b.Pixel(x, h + 3 - y) == clBlack)
              << w << "x" << h << " at " << x << "," << y;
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

// The 6x6 corner ellipses round off two pixels at each corner. The straight edges run along the
// box, ending at columns 15 and 9 because the right and bottom edges are left out.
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

// The outer square through (1, 1) and (10, 10) fills columns and rows 1..9. The inner square
// through (4, 4) and (7, 7) is crossed twice, so under the even-odd rule columns and rows 4..6 are
// left empty.
TEST(SurfaceShape, PolygonFillsEvenOddAndIncludesItsOutline) {
  // A square with a square hole, drawn as one path: the hole is enclosed twice.
  Bitmap b = White(11, 11);
  Surface s(b);
  s.pen.Style = PenStyle::psClear;
  s.brush.Color = kRed;
  const Point ring[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1},
                        {4, 4}, {7, 4},  {7, 7},   {4, 7},  {4, 4}};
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

// Checks all 16 pen modes for the pen, for a brush fill and for a flood fill, in 24-bit and 32-bit
// formats.
TEST(SurfaceRasterMode, EveryModeCombinesBitsAsItsTableSays) {
  // Channels of P = 0x0C and D = 0x0A hold the four bit pairs (P, D) = (1, 1), (1, 0),
  // (0, 1), (0, 0) in bits 3 to 0, so the low nibble of the result is the mode's truth table;
  // the high bits have P = D = 0 and follow bit 0.
  struct {
    PenMode mode;
    int table;
  } cases[] = {
      {PenMode::pmBlack, 0b0000},       {PenMode::pmWhite, 0b1111},
      {PenMode::pmNop, 0b1010},         {PenMode::pmNot, 0b0101},
      {PenMode::pmCopy, 0b1100},        {PenMode::pmNotCopy, 0b0011},
      {PenMode::pmMergePenNot, 0b1101}, {PenMode::pmMaskPenNot, 0b0100},
      {PenMode::pmMergeNotPen, 0b1011}, {PenMode::pmMaskNotPen, 0b0010},
      {PenMode::pmMerge, 0b1110},       {PenMode::pmNotMerge, 0b0001},
      {PenMode::pmMask, 0b1000},        {PenMode::pmNotMask, 0b0111},
      {PenMode::pmXor, 0b0110},         {PenMode::pmNotXor, 0b1001},
  };
  const TColor p = RGB(0x0C, 0x0C, 0x0C), d = RGB(0x0A, 0x0A, 0x0A);
  for (const auto& c : cases) {
    // The four bits where P and D differ give the low nibble. The upper four bits have P = D = 0,
    // so each copies bit 0. For pmNot, table 0101 has bit 0 set, so the byte is 0xF5, which is the
    // inverse of D = 0x0A.
    const int byte = c.table | (c.table & 1 ? 0xF0 : 0);
    const TColor expected = RGB(byte, byte, byte);
    for (PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      Bitmap b(3, 3, format);
      b.Fill(d);
      Surface s(b);
      s.pen.Mode = c.mode;
      s.pen.Color = p;
      s.MoveTo(0, 0);
      // This line runs from (0, 0) to (2, 0), so the pen marks only (0, 0) and (1, 0). The end
      // point must keep D, which is checked next.
      s.LineTo(2, 0);  // pen: (0, 0) and (1, 0)
      EXPECT_EQ(b.Pixel(2, 0), d) << "end point of the line";
      b.SetPixel(2, 0, clBlack);  // keeps the flood fill below in its rows
      s.pen.Style = PenStyle::psClear;
      s.brush.Color = p;
      // With the pen clear, the rectangle fill loses its right column and bottom row, which leaves
      // (2, 1) and row 2 for the flood fill to paint.
      s.Rectangle(0, 1, 3, 3);                     // brush: (0..1, 1)
      s.FloodFill(2, 2, d, FillStyle::fsSurface);  // brush: the untouched (2, 1..2), (0..1, 2)
      // Samples one pixel for each path: the pen, the rectangle brush and the flood-fill brush.
      for (Point at : {Point{1, 0}, Point{1, 1}, Point{2, 2}}) {
        EXPECT_EQ(b.Pixel(at.x, at.y), expected) << "mode " << int(c.mode) << " bits "
                                                 << BitsOf(format) << " at " << at.x << "," << at.y;
      }
    }
  }
}

// Primitives whose pieces overlap: segments crossing, wide joins, outline over fill.
const std::vector<std::pair<const char*, void (*)(Surface&)>>& OverlappingFigures() {
  // Built once on first call. Each entry draws with whatever pen mode and colours the caller has
  // set, so the same figure can be compared across modes. Every figure has pieces that overlap:
  // line crossings, wide joins, or an outline drawn over a fill.
  static const std::vector<std::pair<const char*, void (*)(Surface&)>> figures = {
      {"crossing polyline, width 2",
       [](Surface& s) {
         s.pen.Width = 2;
         const Point pts[] = {{2, 2}, {20, 15}, {20, 3}, {3, 16}, {2, 2}};
         s.Polyline(pts);
       }},
      {"crossing one-pixel polyline",
       [](Surface& s) {
         const Point pts[] = {{2, 2}, {20, 15}, {20, 3}, {3, 16}, {2, 2}};
         s.Polyline(pts);
       }},
      {"wide line",
       [](Surface& s) {
         s.pen.Width = 7;
         s.MoveTo(3, 4);
         s.LineTo(19, 13);
       }},
      {"filled ellipse, wide pen",
       [](Surface& s) {
         s.pen.Width = 5;
         s.Ellipse(2, 3, 21, 17);
       }},
      {"filled rectangle, wide pen",
       [](Surface& s) {
         s.pen.Width = 4;
         s.Rectangle(3, 3, 20, 16);
       }},
      {"round rectangle", [](Surface& s) { s.RoundRect(1, 1, 22, 18, 9, 7); }},
      {"self-crossing polygon, wide pen",
       [](Surface& s) {
         s.pen.Width = 3;
         const Point pts[] = {{2, 2}, {20, 16}, {20, 2}, {2, 16}};
         s.Polygon(pts);
       }},
      {"dotted closed outline over its gaps",
       [](Surface& s) {
         s.pen.Style = PenStyle::psDot;
         const Point pts[] = {{2, 2}, {20, 16}, {20, 2}, {2, 16}};
         s.Polygon(pts);
       }},
  };
  return figures;
}

// A fixed seed gives the same picture on every call, which is what lets the pmNot and pmXor round
// trip compare against a second copy. The mask keeps the low 24 bits of each random number.
Bitmap Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, rng() & 0xFFFFFF);
  }
  return b;
}

// With pmNot, white turns black wherever the figure touches. The inverted picture must therefore
// match a plain black copy of the same figure. A pixel combined twice would turn white again and
// show as a difference.
TEST(SurfaceRasterMode, EachPixelOfAFigureIsCombinedOnce) {
  for (const auto& [name, draw] : OverlappingFigures()) {
    // Inverting white must give exactly the pixels a black copy covers: a pixel combined
    // twice would turn white again.
    Bitmap inverted = White(24, 20), copied = White(24, 20);
    Surface si(inverted), sc(copied);
    si.pen.Mode = PenMode::pmNot;
    sc.pen.Color = sc.brush.Color = clBlack;
    draw(si);
    draw(sc);
    EXPECT_EQ(Grid(inverted), Grid(copied)) << name;
    // Guards against a figure that draws nothing, which would make the first comparison pass
    // trivially.
    EXPECT_NE(Grid(copied), Grid(White(24, 20))) << name;

    // And pmNot or pmXor twice restores any picture.
    for (PenMode mode : {PenMode::pmNot, PenMode::pmXor}) {
      const Bitmap original = Noise(24, 20, 7);
      Bitmap b = original;
      for (int pass = 0; pass < 2; ++pass) {
        // A new Surface each pass resets any pen width and style changed by the figure, so both
        // passes draw the same pixels. Each pixel is then combined exactly twice and returns to
        // its original value.
        Surface s(b);
        s.pen.Mode = mode;
        s.pen.Color = RGB(200, 100, 50);
        s.brush.Color = RGB(10, 20, 30);
        draw(s);
      }
      EXPECT_EQ(b, original) << name << " mode " << int(mode);
    }
  }
}

// A destination whose right lies left of its left mirrors the image and covers columns right +
// 1..left. So {2, 0, -1, 2} covers columns 0..2 and puts source column 0 at column 2. The same
// holds for rows. Parts of the destination that fall outside the target are clipped.
TEST(SurfaceCopy, StretchIsNearestNeighbourAndMirrorsReversedAxes) {
  Bitmap src = White(3, 2);
  src.SetPixel(0, 0, clBlack);
  src.SetPixel(2, 1, kRed);
  struct {
    const char* name;
    Rect dest;
    std::string grid;
  } cases[] = {
      {"1:1", {0, 0, 3, 2}, Rows({"#.....", "..o...", "......", "......"})},
      {"doubled", {0, 0, 6, 4}, Rows({"##....", "##....", "....oo", "....oo"})},
      {"mirrored left-right", {2, 0, -1, 2}, Rows({"..#...", "o.....", "......", "......"})},
      {"upside down", {0, 1, 3, -1}, Rows({"..o...", "#.....", "......", "......"})},
      {"both, doubled", {5, 3, -1, -1}, Rows({"oo....", "oo....", "....##", "....##"})},
      {"clipped at the left", {-3, 0, 3, 4}, Rows({"......", "......", ".oo...", ".oo..."})},
  };
  for (const auto& c : cases) {
    Bitmap b = White(6, 4);
    Surface s(b);
    s.StretchDraw(c.dest, src);
    EXPECT_EQ(Grid(b), c.grid) << c.name;
  }
  // Each destination pixel takes the source pixel under its centre: halving keeps the odd
  // columns, two thirds drops the middle one of three.
  Bitmap stripes = White(9, 1);
  for (int x = 0; x < 9; x += 2) stripes.SetPixel(x, 0, clBlack);
  Bitmap half = White(4, 1), third = White(6, 1);
  // Each Surface is a temporary that lives only for its call, and the copied pixels are found in
  // half and third afterwards. For half, the centre of destination pixel x maps to source 2x + 1,
  // which is always an odd, white column. For third, the centres map to 0.75, 2.25, 3.75 and so
  // on.
  Surface(half).CopyRect({0, 0, 4, 1}, stripes, {0, 0, 8, 1});
  Surface(third).CopyRect({0, 0, 6, 1}, stripes, {0, 0, 9, 1});
  EXPECT_EQ(Grid(stripes), "#.#.#.#.#\n");
  EXPECT_EQ(Grid(half), "....\n");
  EXPECT_EQ(Grid(third), "##..##\n");  // columns 0, 2, 3, 5, 6, 8
}

TEST(SurfaceCopy, SourceOutsideItsBitmapLeavesTheTarget) {
  Bitmap src = Bitmap::Filled(2, 2, clBlack);
  Bitmap b = White(4, 2);
  Surface s(b);
  // The source rectangle is 4 columns wide: one outside src on each side, with src's two columns
  // between them. The 1:1 copy leaves the target white where the source falls outside src, rather
  // than filling it with black.
  s.CopyRect({0, 0, 4, 2}, src, {-1, 0, 3, 2});
  EXPECT_EQ(Grid(b), Rows({".##.", ".##."}));
}

TEST(SurfaceCopy, DrawAndDrawTransparent) {
  Bitmap src = White(3, 2);
  src.SetPixel(1, 0, kRed);
  src.SetPixel(2, 1, clBlack);
  Bitmap b = Bitmap::Filled(5, 3, RGB(1, 2, 3));
  Surface s(b);
  // White source pixels are skipped, so the background RGB(1, 2, 3), shown as '?', survives
  // everywhere except under the red and black pixels.
  s.DrawTransparent(1, 1, src, clWhite);
  EXPECT_EQ(Grid(b), Rows({"?????", "??o??", "???#?"}));
  // Draw copies white pixels too, and the column at x = -1 is clipped off.
  s.Draw(-1, 0, src);
  EXPECT_EQ(Grid(b), Rows({"o.???", ".#o??", "???#?"}));
}

// Each pixel is four bytes and byte 3 is alpha. After drawing, alpha must be 255 exactly where the
// rectangle (columns 1..2) or the drawn pixel (3, 1) landed, and must stay 0 elsewhere.
TEST(SurfaceCopy, Works32BitAndLeavesTouchedPixelsOpaque) {
  Bitmap b(4, 2, PixelFormat::pf32bit);  // transparent black
  Surface s(b);
  s.pen.Color = s.brush.Color = kRed;
  s.Rectangle(1, 0, 3, 2);
  s.Draw(3, 1, White(1, 1));
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(b.Row(0)[4 * x + 3], x == 1 || x == 2 ? 255 : 0) << x;
    EXPECT_EQ(b.Row(1)[4 * x + 3], x == 0 ? 0 : 255) << x;
  }
  EXPECT_EQ(b.Pixel(2, 1), kRed);
  EXPECT_EQ(b.Pixel(3, 1), clWhite);
}

// In the 8-bit paletted format, the brush colour (250, 5, 5) must be stored as an entry that reads
// back exactly as kRed. Writes from the Rectangle, FloodFill and Draw paths are all checked.
TEST(SurfaceCopy, PalettedTargetsTakeTheNearestEntry) {
  Bitmap b(6, 3, PixelFormat::pf8bit);
  b.Fill(clWhite);
  Surface s(b);
  s.pen.Color = clBlack;
  s.brush.Color = RGB(250, 5, 5);  // nearest entry: pure red
  s.Rectangle(0, 0, 4, 3);
  s.FloodFill(5, 0, clWhite, FillStyle::fsSurface);
  s.Draw(4, 1, Bitmap::Filled(1, 1, clBlack));
  EXPECT_EQ(Grid(b), Rows({"####oo", "#oo##o", "####oo"}));
}

// Coordinates at INT_MIN and INT_MAX make differences such as INT_MAX - INT_MIN, which overflow
// int. Each case must still produce exactly the pixels the visible part of the shape covers.
TEST(SurfaceClip, HugeCoordinatesClipExactlyAndFast) {
  struct {
    const char* name;
    void (*draw)(Surface&);
    std::string grid;
  } cases[] = {
      {"diagonal across the int range",
       [](Surface& s) {
         s.MoveTo(INT_MIN, INT_MIN);
         s.LineTo(INT_MAX, INT_MAX);
       },
       Rows({"#.....", ".#....", "..#...", "...#..", "....#.", ".....#"})},
      {"row through the middle",
       [](Surface& s) {
         s.MoveTo(-1000000, 2);
         s.LineTo(1000000, 2);
       },
       Rows({"......", "......", "######", "......", "......", "......"})},
      {"wide row",
       [](Surface& s) {
         s.pen.Width = 3;
         s.MoveTo(INT_MAX, 3);
         s.LineTo(INT_MIN, 3);
       },
       Rows({"......", "......", "######", "######", "######", "......"})},
      {"shallow line from far away",
       [](Surface& s) {
         s.MoveTo(-1000000, 0);
         // The line falls one row over 2000006 columns, and its midpoint x = 3 decides the step.
         // Row 0 keeps columns 0..3 and row 1 gets 4..5.
         s.LineTo(1000006, 1);  // steps down at its middle, x = 3.5
       },
       Rows({"####..", "....##", "......", "......", "......", "......"})},
      {"rectangle around everything",
       [](Surface& s) { s.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"rectangle edge inside", [](Surface& s) { s.Rectangle(INT_MIN, 2, INT_MAX, INT_MAX); },
       Rows({"......", "......", "######", "oooooo", "oooooo", "oooooo"})},
      {"ellipse around everything",
       [](Surface& s) {
         s.pen.Width = 9;
         s.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
       },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"ellipse whose top crosses the bitmap",
       [](Surface& s) { s.Ellipse(-1000000, 3, 1000000, 2000000); },
       Rows({"......", "......", "......", "######", "oooooo", "oooooo"})},
      {"round rectangle with huge corners",
       [](Surface& s) { s.RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN); },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"polygon around everything",
       [](Surface& s) {
         const Point pts[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
         s.Polygon(pts);
       },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"wide polygon edge from afar",
       [](Surface& s) {
         s.pen.Width = 2;
         const Point pts[] = {{INT_MIN, 1}, {INT_MAX, 1}, {INT_MAX, INT_MIN}};
         s.brush.Style = BrushStyle::bsClear;
         s.Polygon(pts);
       },
       Rows({"######", "######", "......", "......", "......", "......"})},
      {"stretch from a huge rectangle",
       [](Surface& s) {
         s.StretchDraw({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Bitmap::Filled(1, 1, kRed));
       },
       Rows({"oooooo", "oooooo", "oooooo", "oooooo", "oooooo", "oooooo"})},
      {"copy of a huge source rectangle",
       [](Surface& s) {
         // The single source pixel is a tiny part of the huge source rectangle. Destination
         // centres map to source x near INT_MIN + (x + 0.5) * 2^32 / 6, for example about -358
         // million at x = 2 and +358 million at x = 3. None of them hits column 0, so nothing is
         // copied.
         s.CopyRect({0, 0, 6, 6}, Bitmap::Filled(1, 1, kRed), {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
       },
       Rows({"......", "......", "......", "......", "......", "......"})},
  };
  for (const auto& c : cases) {
    Bitmap b = White(6, 6);
    Surface s(b);
    // The pen is left at its initial colour, which the expected grids show as black outlines '#'
    // over red fills.
    s.brush.Color = kRed;
    c.draw(s);
    EXPECT_EQ(Grid(b), c.grid) << c.name;
  }
}

// The wall touches only at corners, so the fill from (0, 4) reaches just the lower-left triangle.
// An eight-connected fill would leak into the white area on the right.
TEST(SurfaceFlood, SurfaceFillIsFourConnected) {
  Bitmap b = White(7, 5);
  Surface s(b);
  // A diagonal wall: the fill must not leak through its corners.
  for (int i = 0; i < 5; ++i) b.SetPixel(i + 1, i, clBlack);
  s.brush.Color = kRed;
  s.FloodFill(0, 4, clWhite, FillStyle::fsSurface);
  EXPECT_EQ(Grid(b), Rows({"o#.....",  //
                           "oo#....",  //
                           "ooo#...",  //
                           "oooo#..",  //
                           "ooooo#."}));
  // The start pixel not of the colour: nothing.
  s.FloodFill(6, 0, clBlack, FillStyle::fsSurface);
  EXPECT_EQ(b.Pixel(6, 0), clWhite);
}

// With fsBorder, every pixel reachable without crossing black is filled. This includes the red
// pixel, so the whole inside becomes RGB(1, 1, 1), shown as '?'.
TEST(SurfaceFlood, BorderFillStopsAtTheBorderColour) {
  Bitmap b = White(7, 5);
  Surface s(b);
  s.brush.Style = BrushStyle::bsClear;
  s.Rectangle(1, 0, 6, 5);
  b.SetPixel(3, 2, kRed);  // not the border colour: filled over
  s.brush.Style = BrushStyle::bsSolid;
  s.brush.Color = RGB(1, 1, 1);
  s.FloodFill(2, 2, clBlack, FillStyle::fsBorder);
  EXPECT_EQ(Grid(b), Rows({".#####.", ".#???#.", ".#???#.", ".#???#.", ".#####."}));
}

// Filling white with white must end and change nothing, even though the filled pixels still match
// the target colour.
TEST(SurfaceFlood, EachPixelOfTheRegionIsPaintedOnce) {
  Bitmap b = White(4, 1);
  b.SetPixel(3, 0, clBlack);
  Surface s(b);
  s.brush.Color = clWhite;  // the same colour: pmCopy changes nothing
  s.FloodFill(0, 0, clWhite, FillStyle::fsSurface);
  EXPECT_EQ(Grid(b), "...#\n");
  s.pen.Mode = PenMode::pmNot;  // each pixel of the region inverted once
  // Three white pixels inverted once each turn black. Any pixel painted twice would come back
  // white.
  s.FloodFill(0, 0, clWhite, FillStyle::fsSurface);
  EXPECT_EQ(Grid(b), "####\n");
}

// A plain breadth-first fill, one pixel at a time.
Bitmap ReferenceFlood(Bitmap b, int x, int y, TColor fill) {
  const TColor old = b.Pixel(x, y);
  if (old == fill) return b;
  std::deque<Point> queue{{x, y}};
  b.SetPixel(x, y, fill);
  while (!queue.empty()) {
    const Point p = queue.front();
    queue.pop_front();
    for (Point n :
         {Point{p.x + 1, p.y}, Point{p.x - 1, p.y}, Point{p.x, p.y + 1}, Point{p.x, p.y - 1}}) {
      if (b.Contains(n.x, n.y) && b.Pixel(n.x, n.y) == old) {
        b.SetPixel(n.x, n.y, fill);
        queue.push_back(n);
      }
    }
  }
  return b;
}

// Odd seeds scatter black dots at a density of 0 to 59 percent. Even seeds build vertical walls
// every 1 to 3 columns, each with one open row and random holes, which leaves narrow corridors.
// The start colour is read from the start pixel, so every fill has a region to paint.
TEST(SurfaceFlood, MatchesAPlainFillOnRandomPictures) {
  // Scattered dots, and walls of one-pixel lines that leave narrow corridors.
  for (unsigned seed = 1; seed <= 80; ++seed) {
    std::mt19937 rng(seed);
    const int w = 1 + int(rng() % 90), h = 1 + int(rng() % 70);
    Bitmap b = White(w, h);
    if (seed % 2 == 1) {
      const unsigned density = rng() % 60;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (rng() % 100 < density) b.SetPixel(x, y, clBlack);
        }
      }
    } else {
      for (int x = 1; x < w; x += 1 + int(rng() % 3)) {
        const int gap = int(rng() % unsigned(h));
        for (int y = 0; y < h; ++y) {
          if (y != gap && rng() % 40 != 0) b.SetPixel(x, y, clBlack);
        }
      }
    }
    const int x = int(rng() % unsigned(w)), y = int(rng() % unsigned(h));
    const Bitmap expected = ReferenceFlood(b, x, y, kRed);
    for (const PixelFormat format : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      // Both formats are filled and converted back to 24-bit before Grid, so they are compared
      // against the same reference picture.
      Bitmap filled = b.ConvertedTo(format);
      Surface s(filled);
      s.brush.Color = kRed;
      s.FloodFill(x, y, b.Pixel(x, y), FillStyle::fsSurface);
      ASSERT_EQ(Grid(filled.ConvertedTo(PixelFormat::pf24bit)), Grid(expected))
          << "seed " << seed << ", " << BitsOf(format) << " bits";
    }
  }
}

// The fill must turn every white pixel red, including the gap cells at both ends, while the wall
// pixel (1, 1) stays black.
TEST(SurfaceFlood, FillsALargeWindingCorridor) {
  // A 4000 x 3000 serpentine: every other row is a wall with one gap at alternating ends, so
  // the region is one corridor 6 million pixels long. A fill that recursed per pixel or per
  // run would run out of stack here.
  const int w = 4000, h = 3000;
  Bitmap b = White(w, h);
  for (int y = 1; y < h; y += 2) {
    std::uint8_t* row = b.Row(y);
    // Writes three bytes per pixel directly to the row, which assumes White gives the 24-bit
    // layout. Setting all three bytes to 0 makes the wall black.
    for (int x = 0; x < w; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0;
    // Row 1 opens at the right end and row 3 at the left. The last row, 2999, has (y / 2) odd, so
    // its gap is at column 0, which is what the checks below test.
    const int gap = (y / 2) % 2 == 0 ? w - 1 : 0;
    row[3 * gap] = row[3 * gap + 1] = row[3 * gap + 2] = 255;
  }
  Surface s(b);
  s.brush.Color = kRed;
  s.FloodFill(0, 0, clWhite, FillStyle::fsSurface);
  long white = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) white += b.Pixel(x, y) == clWhite;
  }
  EXPECT_EQ(white, 0);
  EXPECT_EQ(b.Pixel(w - 1, 1), kRed);
  EXPECT_EQ(b.Pixel(0, h - 1), kRed);
  EXPECT_EQ(b.Pixel(1, 1), clBlack);
}

// The one-pixel line stepped plainly, pixel by pixel from its start.
void ReferenceLine(Bitmap& b, Point a, Point e, int dashTotal, const std::vector<bool>& marks) {
  const int dx = e.x - a.x, dy = e.y - a.y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::abs(dx) > std::abs(dy);
  // Ties go toward the minor step when the line heads left and up, right and flatly up, or
  // left and steeply down.
  const bool bias =
      (dy <= 0 && dx < 0) || (dy <= 0 && dx >= 0 && xMajor) || (dy > 0 && dx <= 0 && !xMajor);
  const int major = xMajor ? std::abs(dx) : std::abs(dy);
  const int minor = xMajor ? std::abs(dy) : std::abs(dx);
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  // A worked example from (0, 0) to (7, 3): major = 7, minor = 3, and err starts at -1. err then
  // moves to 5, -3, 3, -5, 1 and -7. The steps come after x = 1, 3 and 5, giving exactly the
  // pixels in the hand-drawn grid of OnePixelLinesLeaveOutTheirEndPoint.
  int x = a.x, y = a.y, err = 2 * minor - major;
  for (int k = 0; k < major; ++k) {
    if (dashTotal == 0 || marks[std::size_t(k % dashTotal)]) b.SetPixel(x, y, clBlack);
    // The bias only matters when err is exactly 0, where it turns a tie into a minor step.
    const bool step = err + (bias ? 1 : 0) > 0;
    if (xMajor) {
      x += sx;
      if (step) y += sy;
    } else {
      y += sy;
      if (step) x += sx;
    }
    err += step ? 2 * minor - 2 * major : 2 * minor;
  }
}

TEST(SurfaceLine, MatchesPlainSteppingIncludingClippingAndDashes) {
  const std::vector<bool> dot = {true, true, true, false, false, false};
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    std::mt19937 rng(seed);
    // Every tenth seed spreads the endpoints over 3000 pixels, so most of those lines start and
    // end far outside the 20x15 bitmap and test clipping. The other seeds range over -20..39.
    const int spread = seed % 10 == 0 ? 3000 : 60;
    auto coord = [&] { return int(rng() % unsigned(spread)) - spread / 2 + 10; };
    const Point a{coord(), coord()}, e{coord(), coord()};
    const bool dotted = seed % 3 == 0;
    Bitmap expected = White(20, 15);
    ReferenceLine(expected, a, e, dotted ? 6 : 0, dot);
    Bitmap b = White(20, 15);
    Surface s(b);
    s.pen.Style = dotted ? PenStyle::psDot : PenStyle::psSolid;
    s.brush.Style = BrushStyle::bsClear;
    s.MoveTo(a.x, a.y);
    s.LineTo(e.x, e.y);
    ASSERT_EQ(Grid(b), Grid(expected))
        << "seed " << seed << ": " << a.x << "," << a.y << " to " << e.x << "," << e.y;
  }
}

// Whether pixel (x, y) is inside the polygon by the even-odd rule, exactly: the pixel is the
// point (x, y), and a point on an edge belongs to the span that starts there.
bool InsideEvenOdd(const std::vector<Point>& poly, int x, int y) {
  bool inside = false;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Point p = poly[i], q = poly[(i + 1) % poly.size()];
    if ((p.y <= y) == (q.y <= y)) continue;  // does not span row y
    // Crossing x on row y compared with x, in integers: left of x or on it counts.
    const long long den = q.y - p.y;
    const long long num = 1LL * p.x * den + (1LL * y - p.y) * (q.x - p.x);
    const long long lhs = 1LL * x * den;
    // A worked example: the edge (0, 0) to (4, 8) on row 2 gives den = 8 and num = 8, a crossing
    // at x = 1. Pixel 1 satisfies 8 >= 8 and toggles; pixel 0 does not. Flipping the comparison
    // for den < 0 keeps the test x >= crossing for edges that run upward.
    if (den > 0 ? lhs >= num : lhs <= num) inside = !inside;
  }
  return inside;
}

// The pen and brush are both red, so any gap between the fill and the outline along the slanted
// edge would show as white.
TEST(SurfaceShape, SlantedPolygonEdgesLeaveNoSeamBetweenFillAndOutline) {
  // Every pixel with x + y <= 9 lies inside or on this triangle; none may stay white.
  Bitmap b = White(12, 12);
  Surface s(b);
  s.pen.Color = kRed;
  s.brush.Color = kRed;
  const Point triangle[] = {{0, 0}, {9, 0}, {0, 9}};
  s.Polygon(triangle);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      EXPECT_EQ(b.Pixel(x, y), x + y <= 9 ? kRed : clWhite) << x << "," << y;
    }
  }
}

TEST(SurfaceShape, PolygonFillMatchesAPerPixelTest) {
  for (unsigned seed = 1; seed <= 500; ++seed) {
    std::mt19937 rng(seed);
    // Polygons have 3 to 9 vertices with coordinates in -8..27, so many edges cross the 20x20
    // bitmap's sides, and self-crossings are common.
    std::vector<Point> poly(3 + rng() % 7);
    for (Point& p : poly) p = {int(rng() % 36) - 8, int(rng() % 36) - 8};
    Bitmap expected = White(20, 20);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (InsideEvenOdd(poly, x, y)) expected.SetPixel(x, y, kRed);
      }
    }
    Bitmap b = White(20, 20);
    Surface s(b);
    // With the pen clear, only the fill is drawn, which is exactly what InsideEvenOdd decides.
    s.pen.Style = PenStyle::psClear;
    s.brush.Color = kRed;
    s.Polygon(poly);
    ASSERT_EQ(Grid(b), Grid(expected)) << "seed " << seed;
  }
}

// Whether pixel (x, y) lies on the body of a wide segment: within width / 2 across it and
// between its ends, the pen centre half a pixel up and left for even widths.
bool OnBand(Point a, Point e, int width, int x, int y) {
  const long long shift = width % 2 == 0 ? 1 : 0;
  const long long ax = 2LL * a.x - shift, ay = 2LL * a.y - shift;
  const long long dx = 2LL * (e.x - a.x), dy = 2LL * (e.y - a.y);
  const long long px = 2LL * x - ax, py = 2LL * y - ay;
  const long long len2 = dx * dx + dy * dy;
  const long long along = px * dx + py * dy, across = px * dy - py * dx;
  return along >= 0 && along <= len2 && across * across < (long long)width * width * len2;
}

TEST(SurfaceLine, WideLinesMatchStampsAndABandTest) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 rng(seed);
    // Widths range from 2 to 12 and coordinates from -10..39, so ends often lie outside the 30x30
    // bitmap.
    const int width = 2 + int(rng() % 11);
    auto coord = [&] { return int(rng() % 50) - 10; };
    const Point a{coord(), coord()}, e{coord(), coord()};
    Bitmap expected = White(30, 30);
    {
      Surface ends(expected);
      Stamp(ends, a.x, a.y, width);
      Stamp(ends, e.x, e.y, width);
    }
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        // When both ends coincide, the expected picture is the stamp alone.
        if (!(a == e) && OnBand(a, e, width, x, y)) expected.SetPixel(x, y, clBlack);
      }
    }
    Bitmap b = White(30, 30);
    Surface s(b);
    s.pen.Width = width;
    s.MoveTo(a.x, a.y);
    s.LineTo(e.x, e.y);
    ASSERT_EQ(Grid(b), Grid(expected)) << "seed " << seed << " width " << width;
  }
}

}  // namespace
}  // namespace quillo
