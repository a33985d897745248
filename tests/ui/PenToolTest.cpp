// The pen and the gesture frame around it, driven by point lists and, once, by Qt's mouse events.

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "canvas/CanvasImage.h"
#include "canvas/StampLine.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using test::CanvasEvents;
using test::InkedPixels;
using test::Rows;
using test::Stroke;

// The bounding box of the pixels that are not white.
Rect InkBox(const Bitmap& picture) {
  // The box starts inverted, left and top at the far edges and right and bottom at zero, so the
  // first inked pixel sets all four sides; an all-white picture comes back still inverted.
  Rect box{picture.Width(), picture.Height(), 0, 0};
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (picture.Pixel(x, y) == clWhite) continue;
      // Right and bottom are one past the last inked pixel: a lone pixel at (10, 10) gives {10,
      // 10, 11, 11}.
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

TEST(PenTool, AClickDabsOnePenWidth) {
  // The boxes match StampBox. Width 4 reaches two pixels left of and above the click but only one
  // right of and below it (8 to 12). Width 5 reaches two each way (8 to 13).
  const struct {
    int width;
    Rect box;  // what a click at (10, 10) covers
  } cases[] = {
      {1, {10, 10, 11, 11}},
      {4, {8, 8, 12, 12}},
      {5, {8, 8, 13, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    TCanvasImage canvas;
    canvas.SetPenWidth(static_cast<std::uint8_t>(c.width));
    Stroke(canvas, {{10, 10}});
    EXPECT_EQ(InkBox(canvas.Picture), c.box);
    // Only the one-pixel dab has its pixel count fixed by its box; the wider dabs are discs, whose
    // count the box does not pin down.
    if (c.width == 1) {
      EXPECT_EQ(InkedPixels(canvas.Picture), 1);
    }
    // One click is a whole gesture: it makes one undo step, and the picture counts as changed.
    EXPECT_EQ(canvas.UndoCount, 1);
    EXPECT_FALSE(canvas.Saved);
  }
}

TEST(PenTool, ThinStrokesJoinEveryPointIncludingTheLast) {
  TCanvasImage canvas;
  canvas.LastPainter = TPainterType::ptPen;  // a zoom change returns to it
  canvas.SetZoomSize(2);
  // Stroke's points are control pixels. At zoom 2 they become picture points (1, 1), (6, 1), (6,
  // 4) and (2, 4), which the rows trace, including the last one, column 2 of row 4.
  Stroke(canvas, {{2, 2}, {12, 2}, {12, 8}, {4, 8}});
  EXPECT_EQ(Rows(canvas.Picture, {0, 0, 8, 6}),
            "........\n"
            ".######.\n"
            "......#.\n"
            "......#.\n"
            "..#####.\n"
            "........\n");
}

TEST(PenTool, WideStrokesStampAlongTheLine) {
  TCanvasImage canvas;
  canvas.SetPenWidth(5);
  Stroke(canvas, {{0, 0}, {10, 3}});

  // The same eleven discs drawn straight onto a picture.
  Bitmap expected = Bitmap::Filled(300, 250, clWhite);
  Surface surface(expected);
  surface.pen = Pen{clBlack, 1, PenMode::pmCopy, PenStyle::psSolid};
  // Pen and brush share the default black, so each Ellipse is a solid disc over its stamp box.
  surface.brush = Brush{clBlack, BrushStyle::bsSolid};
  // The row of each column's stamp, as StampPoints gives them for (0, 0) to (10, 3) in the "flat"
  // case of the StampLine test below.
  const int rows[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
  for (int x = 0; x <= 10; ++x) {
    const Rect box = StampBox({x, rows[x]}, 5);
    surface.Ellipse(box.left, box.top, box.right, box.bottom);
  }
  // Comparing whole pictures shows the wide pen draws exactly these discs, one per column, and
  // nothing between or around them.
  EXPECT_EQ(canvas.Picture, expected);
}

TEST(PenTool, LeftDrawsTheLeftColourAndRightTheRight) {
  TCanvasImage canvas;
  // Shown and exposed so that Qt's mouse events reach the widget and grab() has something to read.
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  canvas.LastPainter = TPainterType::ptPen;
  canvas.SetZoomSize(2);
  canvas.SetLColor(RGB(200, 0, 0));
  canvas.SetRColor(RGB(0, 0, 200));
  // At zoom 2 each control point halves: the left drag runs from picture (10, 10) to (20, 10), and
  // the right one from (10, 20) to (10, 30).
  QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&canvas, QPoint(41, 21));
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(41, 21));
  QTest::mousePress(&canvas, Qt::RightButton, {}, QPoint(20, 40));
  QTest::mouseMove(&canvas, QPoint(20, 61));
  QTest::mouseRelease(&canvas, Qt::RightButton, {}, QPoint(20, 61));
  for (int x = 10; x <= 20; ++x) EXPECT_EQ(canvas.Picture.Pixel(x, 10), RGB(200, 0, 0)) << x;
  for (int y = 20; y <= 30; ++y) EXPECT_EQ(canvas.Picture.Pixel(10, y), RGB(0, 0, 200)) << y;
  // Each drag inks eleven pixels, ends included: 11 + 11 = 22, so neither drag inked beyond its
  // line.
  EXPECT_EQ(InkedPixels(canvas.Picture), 22);
  // One undo step per gesture.
  EXPECT_EQ(canvas.UndoCount, 2);
  // The stroke is on the screen too.
  EXPECT_EQ(canvas.grab().toImage().pixel(41, 21), qRgb(200, 0, 0));
}

TEST(PenTool, TheMarkerPenLetsThePictureShowThrough) {
  for (const int width : {1, 6}) {
    SCOPED_TRACE("width " + std::to_string(width));
    TCanvasImage canvas;
    const TColor paper = RGB(0xF0, 0x3C, 0xAA);
    const TColor ink = RGB(0x99, 0xFF, 0x0F);
    canvas.Picture.Fill(paper);
    canvas.SetPenMode(PenMode::pmMask);
    canvas.SetPenWidth(static_cast<std::uint8_t>(width));
    canvas.SetLColor(ink);
    // The last segment comes back to (20, 20), and (30, 30) ends one segment and starts the next,
    // so those pixels are masked twice. A second AND with the same ink leaves paper & ink
    // unchanged, which the checks there rely on.
    Stroke(canvas, {{20, 20}, {30, 20}, {30, 30}, {20, 20}});
    EXPECT_EQ(canvas.Picture.Pixel(20, 20), paper & ink);
    EXPECT_EQ(canvas.Picture.Pixel(25, 20), paper & ink);
    EXPECT_EQ(canvas.Picture.Pixel(30, 30), paper & ink);
    // (5, 5) lies beyond even the 6-pixel stroke, so the paper there keeps its colour.
    EXPECT_EQ(canvas.Picture.Pixel(5, 5), paper);
  }
}

TEST(PenTool, TheMiddleButtonDoesNothing) {
  TCanvasImage canvas;
  CanvasEvents events(canvas);
  canvas.MouseDown(TMouseButton::mbMiddle, ssMiddle, 10, 10);
  canvas.MouseUp(TMouseButton::mbMiddle, 0, 10, 10);
  // The empty string means no handler ran for the middle press or the middle release.
  EXPECT_EQ(events.All(), "");
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_TRUE(canvas.Saved);

  // Nor does it end a left gesture in progress.
  canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
  // The middle release arrives with the left button still held, as ssLeft says, and the left
  // gesture goes on through the move.
  canvas.MouseUp(TMouseButton::mbMiddle, ssLeft, 10, 10);
  canvas.MouseMove(ssLeft, 15, 10);
  canvas.MouseUp(TMouseButton::mbLeft, 0, 15, 10);
  // The drag covers picture columns 10 to 15 of row 10, six pixels, so the stroke was neither cut
  // off at the middle release nor started over.
  EXPECT_EQ(InkedPixels(canvas.Picture), 6);

  // Through Qt as well: no event at all.
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  // Cleared so that only the Qt click's events count.
  events.Clear();
  QTest::mouseClick(&canvas, Qt::MiddleButton, {}, QPoint(40, 40));
  EXPECT_EQ(events.All(), "");
}

TEST(PenTool, EventsOfAGestureComeInOrder) {
  TCanvasImage canvas;
  std::string order;
  canvas.OnMouseDown = [&](TMouseButton, TShiftState, int x, int y) {
    order += "down " + std::to_string(x) + "," + std::to_string(y) + ";";
  };
  canvas.OnMouseMove = [&](TShiftState, int x, int y) {
    order += "move " + std::to_string(x) + "," + std::to_string(y) + ";";
  };
  canvas.OnMouseUp = [&](TMouseButton, TShiftState, int, int) { order += "up;"; };
  canvas.OnPaint = [&] { order += "paint;"; };
  Stroke(canvas, {{4, 5}, {6, 5}});
  // The press runs the move step once (the first dab), and every step paints at once.
  EXPECT_EQ(order, "move 4,5;paint;down 4,5;move 6,5;paint;up;");
}

TEST(PenTool, DrawingOutsideThePictureChangesNothing) {
  for (const int width : {1, 5}) {
    SCOPED_TRACE("width " + std::to_string(width));
    TCanvasImage canvas;
    canvas.SetPenWidth(static_cast<std::uint8_t>(width));
    // Every segment stays more than two pixels off the 300 x 250 picture, beyond the reach of a
    // width-5 disc, so the picture must stay white. The last segment, up to (-5000, -7000), spans
    // 6970 rows.
    Stroke(canvas, {{-20, -20}, {-20, 400}, {350, 400}, {900, -30}, {-5000, -7000}});
    EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  }
}

TEST(StampLine, StampsOncePerColumnOfAFlatLineAndPerRowOfASteepOne) {
  // The stamps run from the lower end of the longer axis whatever the direction. The other
  // coordinate moves by the exact offset cut toward zero. For (0, 0) to (10, 3), column 2 gets 0.6
  // and stays at row 0. For (0, 3) to (4, 0), column 1 gets 3 - 0.75 and stays at row 3.
  const struct {
    const char* name;
    Point from, to;
    std::vector<Point> stamps;
  } cases[] = {
      {"one point", {3, 4}, {3, 4}, {{3, 4}}},
      {"row", {5, 1}, {2, 1}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"column", {0, 2}, {0, -1}, {{0, -1}, {0, 0}, {0, 1}, {0, 2}}},
      {"flat",
       {0, 0},
       {10, 3},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}}},
      {"flat, backwards",
       {10, 3},
       {0, 0},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}, {9, 2}, {10, 3}}},
      {"flat, rising", {0, 3}, {4, 0}, {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
      {"steep", {0, 0}, {2, 5}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
      {"diagonal", {2, 2}, {0, 0}, {{0, 0}, {1, 1}, {2, 2}}},
      {"steep, leftward", {3, 0}, {0, 4}, {{3, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StampPoints(c.from, c.to), c.stamps) << c.name;
  }
}

// The box starts size / 2 before the point and spans size pixels. Size 4 gives 10 - 2 = 8 to 12,
// two pixels before the point and one after. Size 5 gives 8 to 13, two on each side.
TEST(StampLine, BoxesLeanUpAndLeftForEvenSizes) {
  EXPECT_EQ(StampBox({10, 10}, 1), (Rect{10, 10, 11, 11}));
  EXPECT_EQ(StampBox({10, 10}, 4), (Rect{8, 8, 12, 12}));
  EXPECT_EQ(StampBox({10, 10}, 5), (Rect{8, 8, 13, 13}));
}

}  // namespace
}  // namespace quillo
