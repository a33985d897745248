/*
 * Checks the image effects of quillo::effects by building small pictures, running one effect on
 * them and comparing the pixels or sizes that come back. Most tests use a table of cases in a
 * loop, so a failure names its case. Pictures are written as rows of characters through
 * GridPicture and read back with GridOf, so a misplaced pixel shows as a misplaced letter. Worked
 * numbers in the cases pin down details of each effect: the direction of a turn, blur window
 * bounds, block sizes, clamping and integer truncation.
 */
#include "imaging/Effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PictureGrid.h"
#include "platform/Exception.h"

namespace quillo::effects {
namespace {

using test::GridColor;
using test::GridOf;
using test::GridPicture;
using Grid = std::vector<std::string>;

// --- Rotate ----------------------------------------------------------------------------------

TEST(Rotate, QuarterAndHalfTurnsMoveEveryPixel) {
  // Each letter is a distinct colour in a 4 x 3 grid; at 90 degrees the left column read bottom to
  // top ("iea") becomes the top row, so the turn is clockwise and width and height swap.
  const Bitmap picture = GridPicture({"abcd",  //
                                      "efgh",  //
                                      "ijkl"});
  const struct {
    double angle;
    Grid expected;
  } cases[] = {
      {0, {"abcd", "efgh", "ijkl"}},   {90, {"iea", "jfb", "kgc", "lhd"}},
      {180, {"lkji", "hgfe", "dcba"}}, {270, {"dhl", "cgk", "bfj", "aei"}},
      {360, {"abcd", "efgh", "ijkl"}},
  };
  // Both 0 and 360 must give the input back unchanged, so full turns add no blank pixels.
  for (const auto& c : cases) {
    EXPECT_EQ(GridOf(Rotate(picture, c.angle, GridColor('.'))), c.expected) << c.angle;
  }
}

TEST(Rotate, UncoveredPixelsTakeTheBlankColourAndBlankBordersGo) {
  const Bitmap square = Bitmap::Filled(10, 10, GridColor('#'));
  // RotateUntrimmed keeps the whole turned canvas, and the test pins its size at 13 x 14; Rotate,
  // used further down, trims that canvas.
  const Bitmap turned = RotateUntrimmed(square, 45, GridColor('.'));
  ASSERT_EQ(turned.Width(), 13);
  ASSERT_EQ(turned.Height(), 14);
  // Only the colours of the picture and the blank colour occur, and the corners are uncovered.
  for (const std::string& row : GridOf(turned)) {
    // find_first_not_of returns npos only when a row holds nothing but '#' and '.', so any third
    // colour, such as a blend of the two, fails here.
    EXPECT_EQ(row.find_first_not_of("#."), std::string::npos) << row;
  }
  // The top-left and bottom-right corners lie outside the turned square, so they must hold the
  // blank colour.
  EXPECT_EQ(GridOf(turned).front().front(), '.');
  EXPECT_EQ(GridOf(turned).back().back(), '.');

  // Whatever the trimming keeps holds a picture pixel on each of its four borders.
  const Grid trimmed = GridOf(Rotate(square, 45, GridColor('.')));
  ASSERT_FALSE(trimmed.empty());
  EXPECT_NE(trimmed.front().find('#'), std::string::npos);
  EXPECT_NE(trimmed.back().find('#'), std::string::npos);
  // Top and bottom rows are checked directly; the left and right columns need a scan, each flag
  // becoming true once any row starts or ends with '#'.
  bool leftUsed = false, rightUsed = false;
  for (const std::string& row : trimmed) {
    leftUsed |= row.front() == '#';
    rightUsed |= row.back() == '#';
  }
  EXPECT_TRUE(leftUsed);
  EXPECT_TRUE(rightUsed);
}

// Trimming an all-blank picture would leave nothing, so the full 13 x 14 canvas comes back, the
// same size RotateUntrimmed gives.
TEST(Rotate, PictureOfOnlyTheBlankColourIsNotTrimmed) {
  const Bitmap turned = Rotate(Bitmap::Filled(10, 10, GridColor('.')), 45, GridColor('.'));
  EXPECT_EQ(turned.Width(), 13);
  EXPECT_EQ(turned.Height(), 14);
}

TEST(Rotate, EmptyPictureStaysEmptyAndAngleMustBeANumber) {
  // A picture with zero width but height 5 still counts as empty and stays empty.
  EXPECT_TRUE(Rotate(Bitmap(0, 5), 30, clWhite).Empty());
  EXPECT_TRUE(Rotate(Bitmap(), 90, clWhite).Empty());
  // NaN and both infinities throw; a huge finite angle such as 1e300 is accepted, and its result
  // is 24-bit.
  for (double angle : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_THROW(Rotate(Bitmap(3, 2), angle, clWhite), Exception) << angle;
  }
  EXPECT_EQ(Rotate(Bitmap(3, 2), 1e300, clWhite).Format(), PixelFormat::pf24bit);
}

// --- TrimBlankBorders ------------------------------------------------------------------------

TEST(TrimBlankBorders, CutsOnlyOuterRowsAndColumnsOfTheBlankColour) {
  // In "one pixel left" the only non-blank pixel is the 'x' at (2, 1), so trimming leaves a 1 x 1
  // picture; blank rows and columns between non-blank ones are never cut.
  const struct {
    const char* name;
    std::vector<std::string_view> picture;
    Grid expected;
  } cases[] = {
      {"border on all sides", {".....", "..a..", ".b.c.", "....."}, {".a.", "b.c"}},
      {"blank inside stays", {"a.b", "...", "c.d"}, {"a.b", "...", "c.d"}},
      {"nothing blank", {"ab", "cd"}, {"ab", "cd"}},
      {"one pixel left", {"...", "..x"}, {"x"}},
      {"all blank: nothing is cut", {"...", "..."}, {"...", "..."}},
  };
  for (const auto& c : cases) {
    Bitmap picture = GridPicture(c.picture);
    TrimBlankBorders(picture, GridColor('.'));
    EXPECT_EQ(GridOf(picture), c.expected) << c.name;
  }
  // A default-constructed Bitmap must pass through trimming and stay empty.
  Bitmap empty;
  TrimBlankBorders(empty, clWhite);
  EXPECT_TRUE(empty.Empty());
}

// --- ChooseBlankColor ------------------------------------------------------------------------

TEST(ChooseBlankColor, TakesTheFirstAbsentColourCountingDownFromWhite) {
  const struct {
    const char* name;
    std::vector<TColor> colors;
    TColor expected;
  } cases[] = {
      {"no white", {clBlack, RGB(255, 255, 254)}, clWhite},
      {"all white", {clWhite}, 0x00FEFFFF},
      {"white and the next", {clWhite, RGB(255, 255, 254), RGB(10, 20, 30)}, RGB(255, 255, 253)},
  };
  for (const auto& c : cases) {
    // Each case lays its colours along one row, one pixel per colour, so the picture holds exactly
    // that set.
    Bitmap picture(static_cast<int>(c.colors.size()), 1);
    for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, 0, c.colors[std::size_t(x)]);
    EXPECT_EQ(ChooseBlankColor(picture), c.expected) << c.name;
  }
}

TEST(ChooseBlankColor, BlueCountsDownInnermostThenGreenThenRed) {
  Bitmap picture(256, 256);  // row y: red 255, green 255 - y, every blue
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      picture.SetPixel(x, y, RGB(255, std::uint8_t(255 - y), std::uint8_t(x)));
  // Row 0 alone holds every blue for red and green 255, so the search must step green down to 254
  // with blue back at 255; the whole picture holds every green and blue for red 255, so red steps
  // down instead.
  Bitmap firstRow(256, 1);
  // Copying 3 * 256 bytes relies on Row returning packed 3-byte pixels for this picture's default
  // format.
  std::memcpy(firstRow.Row(0), picture.Row(0), 3 * 256);
  EXPECT_EQ(ChooseBlankColor(firstRow), RGB(255, 254, 255));
  EXPECT_EQ(ChooseBlankColor(picture), RGB(254, 255, 255));
}

TEST(ChooseBlankColor, BlackWhenEveryColourOccurs) {
  // 4096 * 4096 = 16,777,216 = 2^24 pixels, one per 24-bit key, so every colour occurs exactly
  // once; the pixel data alone is about 48 MB.
  Bitmap picture(4096, 4096);
  for (int y = 0; y < 4096; ++y) {
    std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < 4096; ++x, p += 3) {
      // The key is the pixel's row-major index, and its three bytes are written straight into the
      // row.
      const std::uint32_t key = std::uint32_t(y) * 4096 + std::uint32_t(x);
      p[0] = std::uint8_t(key >> 16), p[1] = std::uint8_t(key >> 8), p[2] = std::uint8_t(key);
    }
  }
  // With no colour absent, the search ends at black.
  EXPECT_EQ(ChooseBlankColor(picture), clBlack);
  picture.SetPixel(7, 0, RGB(0, 0, 8));  // (0, 0, 7) is now missing
  EXPECT_EQ(ChooseBlankColor(picture), RGB(0, 0, 7));
}

// --- Colour effects ----------------------------------------------------------------------------

TEST(ColorEffect, ChangesEachPixelByItsMode) {
  // Mode 0 adds the three deltas per channel, clamped to 0..255; modes 1 and 2 ignore the zero
  // deltas; mode 3 leaves pixels unchanged even with nonzero deltas.
  const struct {
    const char* name;
    int mode, red, green, blue;
    TColor in, out;
  } cases[] = {
      {"gray", 1, 0, 0, 0, RGB(10, 20, 31), RGB(20, 20, 20)},
      {"sepia of mid gray", 2, 0, 0, 0, RGB(128, 128, 128), RGB(154, 122, 92)},
      {"sepia of black", 2, 0, 0, 0, clBlack, RGB(26, 0, 0)},
      {"sepia of white", 2, 0, 0, 0, clWhite, RGB(255, 249, 219)},
      {"brightness clamps at 255", 0, 30, 30, 30, RGB(240, 100, 225), RGB(255, 130, 255)},
      {"darkness clamps at 0", 0, -30, -30, -30, RGB(20, 100, 30), RGB(0, 70, 0)},
      {"red tint", 0, 50, 0, 0, RGB(220, 7, 9), RGB(255, 7, 9)},
      {"blue tint", 0, 0, 0, 50, RGB(1, 2, 3), RGB(1, 2, 53)},
      {"large deltas", 0, 32767, -32768, 0, RGB(1, 2, 3), RGB(255, 0, 3)},
      {"unknown mode", 3, 50, 50, 50, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  // Gray gives (10 + 20 + 31) / 3 = 20, truncated, in every channel. The sepia cases fit the gray
  // level plus 26, minus 6 and minus 36, clamped: 128 gives (154, 122, 92) and black gives (26, 0,
  // 0). Deltas of 32767 and -32768 must clamp, not wrap.
  for (const auto& c : cases) {
    Bitmap picture = Bitmap::Filled(3, 2, c.in);
    ColorEffect(picture, c.mode, c.red, c.green, c.blue);
    EXPECT_EQ(picture, Bitmap::Filled(3, 2, c.out)) << c.name;
  }
}

// Each channel becomes 255 minus itself: (0, 100, 255) gives (255, 155, 0).
TEST(Negative, InvertsEveryChannelAndTakesAnyFormat) {
  Bitmap picture = Bitmap::Filled(5, 3, RGB(0, 100, 255));
  Negative(picture);
  EXPECT_EQ(picture, Bitmap::Filled(5, 3, RGB(255, 155, 0)));

  // The format check shows a 1-bit picture comes back as 24-bit, with the index-1 pixel black and
  // the others white.
  Bitmap paletted(3, 2, PixelFormat::pf1bit);  // black and white
  paletted.SetIndex(1, 0, 1);
  Negative(paletted);
  EXPECT_EQ(paletted.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(paletted.Pixel(0, 0), clWhite);
  EXPECT_EQ(paletted.Pixel(1, 0), clBlack);
}

// --- Flip --------------------------------------------------------------------------------------

TEST(Flip, TurnsUpsideDownOrMirrors) {
  // A vertical flip reverses the order of rows, a mirror reverses each row; the middle row or
  // column of an odd size and a 1 x 1 picture stay put.
  const struct {
    bool vertical;
    std::vector<std::string_view> picture;
    Grid expected;
  } cases[] = {
      {true, {"abc", "def", "ghi"}, {"ghi", "def", "abc"}},
      {true, {"ab", "cd"}, {"cd", "ab"}},
      {false, {"abcd", "efgh"}, {"dcba", "hgfe"}},
      {false, {"abc"}, {"cba"}},
      {true, {"a"}, {"a"}},
  };
  for (const auto& c : cases) {
    Bitmap picture = GridPicture(c.picture);
    Flip(picture, c.vertical);
    EXPECT_EQ(GridOf(picture), c.expected) << (c.vertical ? "flip " : "mirror ") << c.picture[0];
  }
}

// --- Blur --------------------------------------------------------------------------------------

// Which pixels a single bright pixel at (3, 3) of a black 8 x 8 picture reaches: the pixels
// whose window holds it.
Grid ReachOfBlur(int strength) {
  // The test relies on a new Bitmap starting black, so any pixel the bright one does not reach
  // stays clBlack.
  Bitmap picture(8, 8);
  picture.SetPixel(3, 3, clWhite);
  const Bitmap blurred = Blur(picture, strength);
  Grid rows;
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += blurred.Pixel(x, y) == clBlack ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// The three cases fit a window from -(s - s/2) to +s/2 for strength s: 3 gives -2..+1, 2 gives
// -1..+1, and 1 (also used for 0) gives -1..0. For strength 3, column x reaches column 3 when x -
// 2 <= 3 <= x + 1, so columns 2..5.
TEST(Blur, WindowHasTheExtraPixelOnTheLeftAndTop) {
  // A window from -2 to +1 around a pixel reaches the bright pixel from 1 left to 2 right.
  EXPECT_EQ(ReachOfBlur(3), (Grid{"........",  //
                                  "........",  //
                                  "..####..",  //
                                  "..####..",  //
                                  "..####..",  //
                                  "..####..",  //
                                  "........",  //
                                  "........"}));
  // Strength 0 works as 1: the window -1..0.
  EXPECT_EQ(ReachOfBlur(0), (Grid{"........",  //
                                  "........",  //
                                  "........",  //
                                  "...##...",  //
                                  "...##...",  //
                                  "........",  //
                                  "........",  //
                                  "........"}));
  EXPECT_EQ(ReachOfBlur(2), (Grid{"........",  //
                                  "........",  //
                                  "..###...",  //
                                  "..###...",  //
                                  "..###...",  //
                                  "........",  //
                                  "........",  //
                                  "........"}));
}

// Red (10 + 20 + 30 + 41) / 4 = 101 / 4 = 25 and green 10 / 4 = 2. The mean therefore divides by
// the 4 window pixels inside the picture, not by the full 16, and truncates.
TEST(Blur, AveragesTheWindowInsideThePictureTruncating) {
  Bitmap picture(6, 6);
  picture.SetPixel(0, 0, RGB(10, 1, 255));
  picture.SetPixel(1, 0, RGB(20, 2, 255));
  picture.SetPixel(0, 1, RGB(30, 3, 255));
  picture.SetPixel(1, 1, RGB(41, 4, 255));
  picture.SetPixel(2, 2, RGB(200, 200, 200));  // outside the top-left pixel's window
  // The top-left pixel's window -2..+1 holds only the 2 x 2 pixels (0..1, 0..1).
  EXPECT_EQ(Blur(picture, 3).Pixel(0, 0), RGB(25, 2, 255));
}

// The inequality with 19 shows the clamp sits at 20 and not lower.
TEST(Blur, StrengthAboveTwentyActsAsTwenty) {
  Bitmap picture(30, 25);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 30; ++x)
      picture.SetPixel(x, y, RGB(std::uint8_t(x * 8), std::uint8_t(y * 9), std::uint8_t(x * y)));
  EXPECT_EQ(Blur(picture, 50), Blur(picture, 20));
  EXPECT_EQ(Blur(picture, 255), Blur(picture, 20));
  EXPECT_NE(Blur(picture, 20), Blur(picture, 19));
}

// --- Mosaic ------------------------------------------------------------------------------------

TEST(Mosaic, BlocksStartAtTheTopLeftAndAreCutAtTheEdges) {
  // Red grows with x and green with y, 20 a pixel: each block's average shows its extent.
  Bitmap picture(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      picture.SetPixel(x, y, RGB(std::uint8_t(x * 20), std::uint8_t(y * 20), 77));
  // A block's side is step + 1 = 4, counted from x = 0, so the last block is cut to 2. Reds 0..60
  // average 30, 80..140 average 110, and 160 and 180 average 170; green follows the rows the same
  // way, and blue 77 is constant.
  Mosaic(picture, 3);  // blocks 4, 4 and 2 wide and high
  const int average[10] = {30, 30, 30, 30, 110, 110, 110, 110, 170, 170};
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(picture.Pixel(x, y), RGB(std::uint8_t(average[x]), std::uint8_t(average[y]), 77))
          << x << ", " << y;
    }
  }
}

// A step of 0 must leave the picture untouched.
TEST(Mosaic, StepZeroChangesNothingAndLargeStepsStopAtTwenty) {
  Bitmap picture(45, 3);
  for (int x = 0; x < 45; ++x) picture.SetPixel(x, 0, RGB(std::uint8_t(x), 0, 0));
  Bitmap unchanged = picture;
  Mosaic(unchanged, 0);
  EXPECT_EQ(unchanged, picture);

  // A step of 200 clamps to 20, giving blocks of 21. Only row 0 is lit, so the first block's sum 0
  // + ... + 20 = 210 over 63 pixels gives 3, written here as its mean x of 10 divided by 3 rows.
  Mosaic(picture, 200);  // blocks of 21: x 0..20, 21..41, 42..44 (one row of the three lit)
  EXPECT_EQ(picture.Pixel(0, 2), RGB(10 / 3, 0, 0));
  EXPECT_EQ(picture.Pixel(21, 1), RGB(31 / 3, 0, 0));
  EXPECT_EQ(picture.Pixel(44, 0), RGB(43 / 3, 0, 0));
}

// --- Stretch -----------------------------------------------------------------------------------

TEST(Stretch, NegativeSizesMirrorTheirAxis) {
  // The 5 x 7 grid of distinct letters shows which axis each negative size mirrors.
  const Bitmap picture = GridPicture({"abcde",  //
                                      "fghij",  //
                                      "klmno",  //
                                      "pqrst",  //
                                      "uvwxy",  //
                                      "ABCDE",  //
                                      "FGHIJ"});
  // A negative width mirrors each row and keeps the size 5 x 7.
  EXPECT_EQ(GridOf(Stretch(picture, -5, 7)),
            (Grid{"edcba", "jihgf", "onmlk", "tsrqp", "yxwvu", "EDCBA", "JIHGF"}));
  EXPECT_EQ(GridOf(Stretch(picture, 5, -7)),
            (Grid{"FGHIJ", "ABCDE", "uvwxy", "pqrst", "klmno", "fghij", "abcde"}));

  const Bitmap small = GridPicture({"ab", "cd"});
  // Doubling the width repeats each column, while height 2 keeps the rows.
  EXPECT_EQ(GridOf(Stretch(small, 4, 2)), (Grid{"aabb", "ccdd"}));
  EXPECT_EQ(GridOf(Stretch(small, -4, -1)), (Grid{"ddcc"}));  // one row samples the middle: row 1
  // A zero width gives an empty picture that still reports its height of 5.
  EXPECT_TRUE(Stretch(small, 0, 5).Empty());
  EXPECT_EQ(Stretch(small, 0, 5).Height(), 5);
}

// Both sizes throw: -70000 on one side alone, and 40000 by 40000, whose product is 1.6 billion
// pixels.
TEST(Stretch, RefusesAnAbsurdSize) {
  EXPECT_THROW(Stretch(Bitmap(1, 1), -70000, 1), Exception);
  EXPECT_THROW(Stretch(Bitmap(1, 1), 40000, -40000), Exception);
}

// --- ApplyPolygonMask --------------------------------------------------------------------------

Grid MaskedGrid(int width, int height, std::vector<Point> points, TColor sourceColor,
                TColor outside) {
  // The source is one colour, so '#' marks a kept pixel, '.' an outside pixel, and '?' any third
  // colour the mask might leave, which would fail the comparison.
  Bitmap source = Bitmap::Filled(width, height, sourceColor);
  ApplyPolygonMask(source, points, outside);
  Grid rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const TColor c = source.Pixel(x, y);
      row += c == sourceColor ? '#' : c == outside ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ApplyPolygonMask, KeepsTheInsideAndTheOutline) {
  // A fill alone would leave out the right column and the bottom row; the outline keeps them.
  const Grid expected = {".......",  //
                         ".#####.",  //
                         ".#####.",  //
                         ".#####.",  //
                         ".#####.",  //
                         "......."};
  // The corners run from (1, 1) to (5, 4) inclusive, which gives the kept columns 1..5 and rows
  // 1..4.
  const std::vector<Point> box = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  // The mask's inside colour must differ from the outside colour whichever that is.
  EXPECT_EQ(MaskedGrid(7, 6, box, clBlack, clWhite), expected);
  EXPECT_EQ(MaskedGrid(7, 6, box, clWhite, RGB(255, 0, 0)), expected);
  EXPECT_EQ(MaskedGrid(7, 6, box, clWhite, clBlack), expected);
}

TEST(ApplyPolygonMask, SelfCrossingOutlinesFollowTheEvenOddRule) {
  // A figure eight (bow tie): both loops keep their pixels; above and below the crossing is
  // outside.
  const Grid bowTie = MaskedGrid(9, 9, {{0, 0}, {8, 8}, {8, 0}, {0, 8}}, clBlack, clWhite);
  // Row 4 crosses both loops of the bow tie; the pixels at (4, 1) and (4, 7) lie inside them.
  EXPECT_EQ(bowTie[4][1], '#');
  EXPECT_EQ(bowTie[4][7], '#');
  EXPECT_EQ(bowTie[4][4], '#');  // the crossing itself is on the outline
  EXPECT_EQ(bowTie[1][4], '.');
  EXPECT_EQ(bowTie[7][4], '.');

  // A five-pointed star: the middle is enclosed twice and is outside; the points are inside.
  const Grid star =
      MaskedGrid(21, 21, {{10, 0}, {16, 18}, {0, 7}, {20, 7}, {4, 18}}, clBlack, clWhite);
  // The star's middle pentagon is enclosed twice, so under even-odd it falls outside like the gaps
  // between the points.
  EXPECT_EQ(star[10][10], '.');
  EXPECT_EQ(star[3][10], '#');
  EXPECT_EQ(star[15][1], '.');  // between the left point and the bottom-left one
  EXPECT_EQ(star[16][5], '#');
}

TEST(ApplyPolygonMask, WithoutAnOutlineEverythingIsOutside) {
  // With no points or a single point there is no outline or fill, so every pixel takes the outside
  // colour.
  EXPECT_EQ(MaskedGrid(3, 2, {}, clBlack, clWhite), (Grid{"...", "..."}));
  EXPECT_EQ(MaskedGrid(3, 2, {{1, 1}}, clBlack, clWhite), (Grid{"...", "..."}));
}

}  // namespace
}  // namespace quillo::effects
