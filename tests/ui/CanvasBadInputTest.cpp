// Every tool with points far off the picture and with sizes at their limits: nothing is drawn
// outside the picture, nothing crashes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using test::Stroke;

constexpr int kTools = 14;

TPainterType Tool(int ordinal) {
  return static_cast<TPainterType>(ordinal);
}

// A press, moves and a release (also a polygon's clicks, twice on the last point).
void Gesture(TCanvasImage& canvas, const std::vector<Point>& points) {
  if (canvas.Painter() == TPainterType::ptPolygon) {
    for (const Point p : points) Stroke(canvas, {p});
    Stroke(canvas, {points.back()});
  } else {
    Stroke(canvas, points);
  }
}

TEST(CanvasBadInput, PointsFarOffThePictureDrawNothing) {
  const std::vector<Point> far = {
      {-10000, 70000}, {-9000, 70000}, {-10000, 69000}, {-10000, 70000}};
  for (int t = 0; t < kTools; ++t) {
    for (const int width : {1, 255}) {
      SCOPED_TRACE("tool " + std::to_string(t) + ", width " + std::to_string(width));
      TCanvasImage canvas;
      canvas.SetPenWidth(static_cast<std::uint8_t>(width));
      canvas.SetPainter(Tool(t));
      Gesture(canvas, far);
      canvas.SetPainter(TPainterType::ptPen);  // finishes a polygon
      EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
      EXPECT_EQ(canvas.LColor(), clBlack);
      EXPECT_EQ(canvas.RColor(), clWhite);
    }
  }
}

TEST(CanvasBadInput, SizesAtTheirLimitsKeepThePicture) {
  const std::vector<Point> across = {{-50, 100}, {150, 125}, {350, 140}, {150, 300}};
  struct Sizes {
    int penWidth, eraseSize;
  };
  for (int t = 0; t < kTools; ++t) {
    for (const Sizes sizes : {Sizes{0, 0}, Sizes{255, 255}}) {
      SCOPED_TRACE("tool " + std::to_string(t) + ", width " + std::to_string(sizes.penWidth));
      TCanvasImage canvas;
      canvas.LastPainter = TPainterType::ptPen;
      canvas.SetPenWidth(static_cast<std::uint8_t>(sizes.penWidth));
      canvas.SetEraseSize(static_cast<std::uint8_t>(sizes.eraseSize));
      canvas.SetPainter(Tool(t));
      Gesture(canvas, across);
      canvas.SetPainter(TPainterType::ptPen);
      EXPECT_EQ(canvas.Picture.Width(), 300);
      EXPECT_EQ(canvas.Picture.Height(), 250);
      if (sizes.penWidth == 0 &&
          (Tool(t) == TPainterType::ptPen || Tool(t) == TPainterType::ptSpray ||
           Tool(t) == TPainterType::ptErase)) {
        // No pen, no spray, no eraser: nothing at all.
        EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
      }
    }
  }
}

}  // namespace
}  // namespace quillo
