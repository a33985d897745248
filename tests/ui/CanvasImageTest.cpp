// The canvas control: construction, properties and their events, zoom, grid and cursors.

#include "canvas/CanvasImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include "canvas/GridOverlay.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::CanvasEvents;

TEST(CanvasImage, StartsAsAWhitePictureAtZoomOneWithThePen) {
  TCanvasImage canvas;
  EXPECT_EQ(canvas.width(), 300);
  EXPECT_EQ(canvas.height(), 250);
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(canvas.ViewRect, (Rect{0, 0, 300, 250}));
  EXPECT_EQ(canvas.ZoomSize(), 1);
  EXPECT_EQ(canvas.Painter(), ptPen);
  EXPECT_EQ(canvas.LastPainter, ptChar);
  EXPECT_EQ(canvas.Cursor(), 7);
  EXPECT_EQ(canvas.LColor(), clBlack);
  EXPECT_EQ(canvas.RColor(), clWhite);
  EXPECT_EQ(canvas.PenWidth(), 1);
  EXPECT_EQ(canvas.EraseSize(), 4);
  EXPECT_EQ(canvas.PenMode(), PenMode::pmCopy);
  EXPECT_EQ(canvas.PenStyle(), PenStyle::psSolid);
  EXPECT_EQ(canvas.FrameStyle(), BrushStyle::bsSolid);
  EXPECT_EQ(canvas.BrushStyle(), BrushStyle::bsSolid);
  EXPECT_EQ(canvas.Caption(), "Picture1");
  EXPECT_TRUE(canvas.FileExt.isEmpty());
  EXPECT_TRUE(canvas.Saved);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_EQ(canvas.UndoPos(), 1);
  EXPECT_EQ(canvas.SelectState, 0);
  EXPECT_FALSE(canvas.GridOn());
  EXPECT_FALSE(canvas.Translucent);
  EXPECT_FALSE(canvas.BackTransparent);
}

TEST(CanvasImage, ZoomResizesTheControlAndReturnsToTheLastTool) {
  TCanvasImage canvas;
  canvas.LastPainter = ptLine;
  CanvasEvents events(canvas);
  canvas.SetZoomSize(4);
  EXPECT_EQ(canvas.width(), 1200);
  EXPECT_EQ(canvas.height(), 1000);
  EXPECT_EQ(canvas.ZoomSize(), 4);
  EXPECT_EQ(canvas.Painter(), ptLine);
  EXPECT_EQ(events.All(), "PainterChange:1 Resize:1 ZoomSizeChange:1");

  // The same zoom again changes nothing, and the tool chosen meanwhile stays.
  canvas.SetPainter(ptSpray);
  events.Clear();
  canvas.SetZoomSize(4);
  EXPECT_EQ(events.All(), "");
  EXPECT_EQ(canvas.Painter(), ptSpray);

  canvas.SetZoomSize(0);  // not a zoom
  EXPECT_EQ(canvas.ZoomSize(), 4);
  EXPECT_EQ(events.All(), "");
}

TEST(CanvasImage, ColourWritesAlwaysReport) {
  TCanvasImage canvas;
  CanvasEvents events(canvas);
  canvas.SetRColor(RGB(1, 2, 3));
  EXPECT_EQ(canvas.RColor(), RGB(1, 2, 3));
  EXPECT_EQ(canvas.ChangedColor, 1);
  canvas.SetLColor(clBlack);  // unchanged, but a pick of the same colour still counts
  EXPECT_EQ(canvas.ChangedColor, 0);
  EXPECT_EQ(events.All(), "ColorChange:2");
}

TEST(CanvasImage, EachToolShowsItsCursor) {
  const struct {
    TPainterType tool;
    TCursor cursor;
  } cases[] = {{ptChar, crDefault}, {ptFreeSel, 14}, {ptSelect, 3},  {ptErase, 13},
               {ptPaint, 4},        {ptSop, 5},      {ptZoom, 6},    {ptPen, 7},
               {ptSpray, 8},        {ptLine, 9},     {ptSquare, 10}, {ptCircle, 11},
               {ptRoundRect, 12},   {ptPolygon, 15}};
  TCanvasImage canvas;
  CanvasEvents events(canvas);
  for (const auto& c : cases) {
    canvas.SetPainter(c.tool);
    EXPECT_EQ(canvas.Painter(), c.tool);
    EXPECT_EQ(canvas.Cursor(), c.cursor) << "tool " << int(c.tool);
  }
  canvas.SetPainter(ptPolygon);  // the same tool again still reports
  EXPECT_EQ(events["PainterChange"], 15);
}

TEST(CanvasImage, RegistersTheToolCursorsWithTheirHotSpots) {
  const struct {
    TCursor id;
    int hotX, hotY;
  } cases[] = {{3, 3, 3},  {4, 3, 16}, {5, 4, 17}, {6, 6, 6},  {7, 7, 23}, {8, 3, 6}, {9, 3, 3},
               {10, 3, 3}, {11, 3, 3}, {12, 3, 3}, {13, 5, 7}, {14, 3, 3}, {15, 3, 3}};
  TCanvasImage canvas;
  for (const auto& c : cases) {
    ASSERT_TRUE(IsCursorRegistered(c.id)) << c.id;
    const QCursor cursor = CursorOf(c.id);
    EXPECT_EQ(cursor.hotSpot(), QPoint(c.hotX, c.hotY)) << c.id;
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.id;
  }
  EXPECT_FALSE(IsCursorRegistered(1));  // the hand belongs to the main window
}

TEST(CanvasImage, EnteringTheTextToolTakesASnapshot) {
  TCanvasImage canvas;
  canvas.SetPainter(ptChar);
  EXPECT_EQ(canvas.UndoCount, 1);
  EXPECT_FALSE(canvas.Saved);
  canvas.SetPainter(ptChar);  // already there: no second snapshot
  EXPECT_EQ(canvas.UndoCount, 1);
}

// The pixels the screen shows for a white picture: the grid's grey or white.
QRgb ExpectedWhiteView(int x, int y, int zoom, bool grid) {
  const int shade = grid && zoom >= kGridMinZoom ? GridShade(x, y, zoom) : 0;
  return shade ? qRgb(shade, shade, shade) : qRgb(255, 255, 255);
}

// Where `image` (a view counted from its own top-left) differs from the white view.
std::string FirstDifference(const QImage& image, int zoom, bool grid) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb want = ExpectedWhiteView(x, y, zoom, grid);
      if ((image.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               std::to_string(qGray(image.pixel(x, y))) + ", not " + std::to_string(qGray(want));
      }
    }
  }
  return "";
}

TEST(CanvasImage, GridShowsOnlyAboveZoomTwo) {
  for (const int zoom : {1, 2, 4, 6, 8}) {
    for (const bool grid : {false, true}) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + (grid ? " with grid" : ""));
      TCanvasImage canvas;
      canvas.Picture = Bitmap::Filled(20, 12, clWhite);
      canvas.SetZoomSize(static_cast<std::uint8_t>(zoom));
      canvas.Paint();  // the first paint after the picture changed size only resizes
      canvas.SetGrid(grid);
      canvas.Paint();
      ASSERT_EQ(canvas.ScreenArea(), QRect(0, 0, 20 * zoom, 12 * zoom));
      EXPECT_EQ(FirstDifference(canvas.ScreenImage(), zoom, grid), "");
      // What reaches the screen is what was rendered.
      const QImage shown = canvas.grab().toImage();
      EXPECT_EQ(FirstDifference(shown, zoom, grid), "");
    }
  }
}

TEST(CanvasImage, GridDotsStartDarkAtTheVisiblePartsLeftEdge) {
  TCanvasImage canvas;
  canvas.SetGrid(true);
  canvas.SetZoomSize(3);  // an odd zoom, so that control and view parity differ
  const Rect visible{1, 2, 11, 9};
  canvas.OnPaint = [&] { canvas.ViewRect = visible; };
  canvas.Paint();
  ASSERT_EQ(canvas.ScreenArea(), QRect(3, 6, 30, 21));
  const QImage view = canvas.ScreenImage().copy();
  EXPECT_EQ(qGray(view.pixel(0, 0)), 128);
  EXPECT_EQ(qGray(view.pixel(1, 0)), 192);
  EXPECT_EQ(qGray(view.pixel(2, 0)), 128);
  EXPECT_EQ(qGray(view.pixel(0, 1)), 192);  // down the first column
  EXPECT_EQ(qGray(view.pixel(1, 1)), 255);
  EXPECT_EQ(FirstDifference(view, 3, true), "");

  // A paint event for a part of the view renders that part with the same dots. (The first
  // grab shows what Paint rendered; the second renders afresh.)
  (void)canvas.grab();
  const QImage part = canvas.grab(QRect(10, 11, 13, 9)).toImage();
  for (int y = 0; y < part.height(); ++y) {
    for (int x = 0; x < part.width(); ++x) {
      ASSERT_EQ(part.pixel(x, y), view.pixel(x + 7, y + 5)) << x << "," << y;
    }
  }
}

TEST(CanvasImage, PaintShowsOnlyTheViewRect) {
  TCanvasImage canvas;
  canvas.SetZoomSize(2);
  canvas.Picture.SetPixel(10, 20, RGB(255, 0, 0));
  canvas.OnPaint = [&] { canvas.ViewRect = {5, 15, 40, 30}; };
  canvas.Paint();
  EXPECT_EQ(canvas.ScreenArea(), QRect(10, 30, 70, 30));
  const QImage& view = canvas.ScreenImage();
  for (const QPoint p : {QPoint(10, 10), QPoint(11, 10), QPoint(10, 11), QPoint(11, 11)}) {
    EXPECT_EQ(view.pixel(p), qRgb(255, 0, 0));
  }
  EXPECT_EQ(view.pixel(12, 10), qRgb(255, 255, 255));

  // A view beyond the picture is cut to it.
  canvas.OnPaint = [&] { canvas.ViewRect = {290, 240, 400, 900}; };
  canvas.Paint();
  EXPECT_EQ(canvas.ScreenArea(), QRect(580, 480, 20, 20));
}

TEST(CanvasImage, AddGridMarksABitmapOnlyWhenTheGridShows) {
  TCanvasImage canvas;
  Bitmap square = Bitmap::Filled(8, 8, clWhite);
  canvas.SetZoomSize(4);
  canvas.AddGrid(square);  // grid off
  EXPECT_EQ(square, Bitmap::Filled(8, 8, clWhite));
  canvas.SetGrid(true);
  canvas.AddGrid(square);
  EXPECT_EQ(square.Pixel(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(square.Pixel(1, 0), RGB(192, 192, 192));
  EXPECT_EQ(square.Pixel(4, 1), RGB(192, 192, 192));
  EXPECT_EQ(square.Pixel(4, 2), RGB(128, 128, 128));
  EXPECT_EQ(square.Pixel(1, 1), clWhite);
  canvas.SetZoomSize(2);
  Bitmap plain = Bitmap::Filled(8, 8, clWhite);
  canvas.AddGrid(plain);
  EXPECT_EQ(plain, Bitmap::Filled(8, 8, clWhite));
}

}  // namespace
}  // namespace quillo
