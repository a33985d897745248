// The spray and the eraser: what they put into the picture, and what the screen shows at once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <optional>
#include <string>

#include "canvas/CanvasImage.h"
#include "canvas/GridOverlay.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::InkedPixels;
using test::Rows;
using test::Stroke;

const TColor kInk = RGB(200, 30, 40);

// A press at `p`, `moves` moves on the same point and the release; the spray drops dots on
// the press and on every move.
void SprayAt(TCanvasImage& canvas, Point p, int moves) {
  canvas.MouseDown(TMouseButton::mbLeft, 0, p.x, p.y);
  for (int i = 0; i < moves; ++i) canvas.MouseMove(0, p.x, p.y);
  canvas.MouseUp(TMouseButton::mbLeft, 0, p.x, p.y);
}

// A canvas on the screen at zoom 8 with the grid, its first paint done.
void ShowZoomedWithGrid(TCanvasImage& canvas) {
  canvas.LastPainter = canvas.Painter();
  canvas.SetZoomSize(8);
  canvas.SetGrid(true);
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  QCoreApplication::processEvents();
}

// What the last paint event put on the screen at control pixel (x, y), if it rendered there.
std::optional<QRgb> ScreenPixel(const TCanvasImage& canvas, int x, int y) {
  const QRect area = canvas.ScreenArea();
  if (!area.contains(x, y)) return std::nullopt;
  return canvas.ScreenImage().pixel(x - area.left(), y - area.top());
}

QRgb Rgb(TColor c) {
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

bool IsGrid(std::optional<QRgb> pixel) {
  return pixel && (*pixel == Rgb(RGB(kGridDark, kGridDark, kGridDark)) ||
                   *pixel == Rgb(RGB(kGridLight, kGridLight, kGridLight)));
}

TEST(SprayTool, WidthOneOnlyEverSetsThePlusAroundThePoint) {
  TCanvasImage canvas;
  canvas.SeedRandom(1);
  canvas.SetPainter(ptSpray);
  SprayAt(canvas, {50, 50}, 40);
  EXPECT_EQ(Rows(canvas.Picture, {48, 48, 53, 53}),
            ".....\n"
            "..#..\n"
            ".###.\n"
            "..#..\n"
            ".....\n");
  EXPECT_EQ(InkedPixels(canvas.Picture), 5);
  EXPECT_EQ(canvas.UndoCount, 1);
}

TEST(SprayTool, DotsStayWithinThePenWidth) {
  TCanvasImage canvas;
  canvas.SeedRandom(7);
  canvas.SetPainter(ptSpray);
  canvas.SetPenWidth(10);
  canvas.SetLColor(kInk);
  SprayAt(canvas, {100, 100}, 20);
  int dots = 0;
  for (int y = 0; y < 250; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (canvas.Picture.Pixel(x, y) == clWhite) continue;
      ++dots;
      EXPECT_EQ(canvas.Picture.Pixel(x, y), kInk);
      EXPECT_LE((x - 100) * (x - 100) + (y - 100) * (y - 100), 100) << x << "," << y;
    }
  }
  // 21 steps of 150 attempts: the disc of 317 pixels is nearly covered, and only by the disc.
  EXPECT_GT(dots, 250);
}

TEST(SprayTool, TheSameSeedSpraysTheSameDots) {
  Bitmap pictures[2];
  for (Bitmap& picture : pictures) {
    TCanvasImage canvas;
    canvas.SeedRandom(42);
    canvas.SetPainter(ptSpray);
    canvas.SetPenWidth(6);
    Stroke(canvas, {{30, 30}, {60, 40}, {90, 90}});
    picture = canvas.Picture;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(SprayTool, ZoomedDotsShowAtOnceAndKeepTheirGridLines) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(60, 40, clWhite);
  canvas.SeedRandom(3);
  canvas.SetPainter(ptSpray);
  canvas.SetLColor(kInk);
  ShowZoomedWithGrid(canvas);
  canvas.MouseDown(TMouseButton::mbLeft, 0, 20 * 8 + 3, 10 * 8 + 3);
  canvas.MouseUp(TMouseButton::mbLeft, 0, 20 * 8 + 3, 10 * 8 + 3);
  QCoreApplication::processEvents();
  int shown = 0;
  for (int y = 9; y <= 11; ++y) {
    for (int x = 19; x <= 21; ++x) {
      if (canvas.Picture.Pixel(x, y) != kInk) continue;
      ++shown;
      EXPECT_EQ(ScreenPixel(canvas, x * 8 + 3, y * 8 + 3), Rgb(kInk));
      // The dot's grid row and column stay grey.
      EXPECT_TRUE(IsGrid(ScreenPixel(canvas, x * 8 + 3, y * 8)));
      EXPECT_TRUE(IsGrid(ScreenPixel(canvas, x * 8, y * 8 + 3)));
    }
  }
  EXPECT_GT(shown, 0);
}

TEST(EraserTool, PaintsWhiteWhateverTheColours) {
  for (const TMouseButton button : {TMouseButton::mbLeft, TMouseButton::mbRight}) {
    TCanvasImage canvas;
    canvas.Picture.Fill(clBlack);
    canvas.SetRColor(RGB(255, 0, 0));
    canvas.SetLColor(RGB(0, 255, 0));
    canvas.SetPainter(ptErase);
    Stroke(canvas, {{10, 10}}, button);
    EXPECT_EQ(Rows(canvas.Picture, {7, 7, 13, 13}),
              "######\n"
              "#....#\n"
              "#....#\n"
              "#....#\n"
              "#....#\n"
              "######\n");
    EXPECT_EQ(canvas.UndoCount, 1);
  }
}

TEST(EraserTool, StampsASquareForEveryColumnOfTheMove) {
  TCanvasImage canvas;
  canvas.Picture.Fill(clBlack);
  canvas.SetPainter(ptErase);
  Stroke(canvas, {{5, 5}, {15, 5}});
  // Eleven squares at x = 5 to 15, each over columns x - 2 to x + 1 and rows 3 to 6.
  EXPECT_EQ(Rows(canvas.Picture, {0, 2, 20, 8}),
            "####################\n"
            "###..............###\n"
            "###..............###\n"
            "###..............###\n"
            "###..............###\n"
            "####################\n");
}

TEST(EraserTool, ZoomedSquaresShowWithTheGridAtOnce) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(60, 40, clBlack);
  canvas.SetPainter(ptErase);
  canvas.SetEraseSize(8);
  ShowZoomedWithGrid(canvas);
  canvas.MouseDown(TMouseButton::mbLeft, 0, 20 * 8, 20 * 8);
  canvas.MouseMove(0, 30 * 8, 20 * 8);
  QCoreApplication::processEvents();  // no Paint: the paint event renders what was erased
  const QRgb white = Rgb(clWhite);
  for (const int x : {16, 23, 30, 33}) {
    SCOPED_TRACE("column " + std::to_string(x));
    EXPECT_EQ(ScreenPixel(canvas, x * 8 + 4, 20 * 8 + 4), white);
    EXPECT_TRUE(IsGrid(ScreenPixel(canvas, x * 8 + 4, 20 * 8)));
    EXPECT_TRUE(IsGrid(ScreenPixel(canvas, x * 8, 20 * 8 + 4)));
  }
  EXPECT_EQ(canvas.Picture.Pixel(34, 20), clBlack);
  canvas.MouseUp(TMouseButton::mbLeft, 0, 30 * 8, 20 * 8);
}

}  // namespace
}  // namespace quillo
