// The flood fill and the colour picker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::CanvasEvents;
using test::Rows;
using test::Stroke;

// The fill colour that the '?' cells stand for.
const TColor kRed = RGB(255, 0, 0);

// A picture from rows of '.' (white) and '#' (black).
Bitmap Picture(const std::vector<std::string>& rows) {
  // The width comes from the first row, and each row is read to that width.
  Bitmap picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // Any character other than '#' becomes white.
      picture.SetPixel(x, y, rows[y][x] == '#' ? clBlack : clWhite);
    }
  }
  return picture;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  // Each row ends with a newline, the form that Rows is compared against.
  for (const std::string& row : rows) text += row + '\n';
  return text;
}

TEST(FillTool, FillsTheFourConnectedRegionOfTheClickedColour) {
  const struct {
    const char* name;
    Point click;
    // Case one shows that the fill is 4-connected: the white area stops at the diagonal wall of
    // black, so the right side stays white.
    std::vector<std::string> before, after;  // '?' is the fill colour
  } cases[] = {
      {"no leak through a diagonal gap",
       {0, 0},
       {"..#...", "...#..", "#...#.", ".#...#", "..#...", "...#.."},
       {"??#...", "???#..", "#???#.", ".#???#", "..#???", "...#??"}},
      {"a click on an outline recolours that outline only",
       {1, 1},
       {"......", ".####.", ".#..#.", ".####.", "......", "......"},
       {"......", ".????.", ".?..?.", ".????.", "......", "......"}},
      {"the region wraps around an island",
       {5, 5},
       {"......", ".##...", ".##...", "......", "....#.", "....#."},
       {"??????", "?##???", "?##???", "??????", "????#?", "????#?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    canvas.Picture = Picture(c.before);
    canvas.SetPainter(ptPaint);
    canvas.SetRColor(kRed);
    // The right button fills with the right colour, red.
    Stroke(canvas, {c.click}, TMouseButton::mbRight);
    // The pictures are 6 x 6, so this rectangle covers all of each.
    EXPECT_EQ(Rows(canvas.Picture, {0, 0, 6, 6}), Joined(c.after));
    EXPECT_EQ(canvas.Picture.Pixel(c.click.x, c.click.y), kRed);
    EXPECT_EQ(canvas.UndoCount, 1);
  }
}

// The default picture is white at 300 x 250, so filling it with white changes no pixel, yet it
// still adds an undo step and clears Saved.
TEST(FillTool, TheSameColourChangesNothingButIsAStep) {
  TCanvasImage canvas;
  canvas.SetPainter(ptPaint);
  canvas.SetLColor(clWhite);
  Stroke(canvas, {{10, 10}});
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(canvas.UndoCount, 1);
  EXPECT_FALSE(canvas.Saved);
}

TEST(FillTool, TheMarkerFillsSeeThrough) {
  TCanvasImage canvas;
  const TColor paper = RGB(0xF0, 0x3C, 0xAA);
  canvas.Picture.Fill(paper);
  canvas.SetPainter(ptPaint);
  canvas.SetPenMode(PenMode::pmMask);
  // In mask mode the fill is the bitwise AND of paper and colour: F0&99 = 90, 3C&FF = 3C, AA&0F =
  // 0A. The uniform picture is filled whole.
  canvas.SetLColor(RGB(0x99, 0xFF, 0x0F));
  Stroke(canvas, {{10, 10}});
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, paper & RGB(0x99, 0xFF, 0x0F)));
}

class PickerTool : public testing::Test {
 protected:
  PickerTool() {
    canvas.Picture.SetPixel(10, 10, RGB(1, 2, 3));
    canvas.Picture.SetPixel(11, 10, RGB(4, 5, 6));
    // With ptLine as the last tool, the picker returns there after a pick.
    canvas.LastPainter = ptLine;
    canvas.SetPainter(ptSop);
  }
  TCanvasImage canvas;
};

TEST_F(PickerTool, TheRightButtonChangesOnlyTheRightColourAndReturnsToTheLastTool) {
  CanvasEvents events(canvas);
  // The right button picks the colour at 10, 10 into the right colour only.
  Stroke(canvas, {{10, 10}}, TMouseButton::mbRight);
  EXPECT_EQ(canvas.RColor(), RGB(1, 2, 3));
  EXPECT_EQ(canvas.LColor(), clBlack);
  EXPECT_EQ(canvas.ChangedColor, 1);
  EXPECT_EQ(canvas.Painter(), ptLine);
  EXPECT_EQ(events["ColorChange"], 1);
  EXPECT_EQ(canvas.UndoCount, 0);  // picking is no change to the picture
  EXPECT_TRUE(canvas.Saved);
}

TEST_F(PickerTool, ADragPicksContinuously) {
  std::vector<TColor> picked;
  canvas.OnColorChange = [&] { picked.push_back(canvas.LColor()); };
  Stroke(canvas, {{10, 10}, {11, 10}, {12, 10}});
  // Each pixel passed reports a pick. 12, 10 was never set and shows white.
  EXPECT_EQ(picked, (std::vector<TColor>{RGB(1, 2, 3), RGB(4, 5, 6), clWhite}));
}

TEST_F(PickerTool, OffThePictureNothingIsPicked) {
  canvas.SetZoomSize(2);  // returns to the line tool
  canvas.SetPainter(ptSop);
  CanvasEvents events(canvas);
  // A press beyond the right edge, a drag onto the picture and off it again above.
  Stroke(canvas, {{600, 20}, {20, 20}, {20, -2}, {-3, 5}});
  // At zoom 2, the point 20, 20 is the picture's 10, 10, the only pixel on the picture along the
  // path. Its colour is the one pick, reported once.
  EXPECT_EQ(canvas.LColor(), RGB(1, 2, 3));
  EXPECT_EQ(events["ColorChange"], 1);
  EXPECT_EQ(canvas.Painter(), ptLine);
}

}  // namespace
}  // namespace quillo
