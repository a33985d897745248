// The rubber-band tools: line, rectangle, ellipse and rounded rectangle, driven by point lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "canvas/CanvasImage.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::InkedPixels;
using test::Stroke;

const TColor kLeft = RGB(200, 30, 40);
const TColor kRight = RGB(20, 90, 210);

// A white 300 x 250 picture with the figure drawn straight on it.
Bitmap Expected(const std::function<void(Surface&)>& draw) {
  Bitmap picture = Bitmap::Filled(300, 250, clWhite);
  Surface surface(picture);
  draw(surface);
  return picture;
}

// The press point (20,20) is drawn and the release point (120,20) is not, so columns 20 to 119 of
// row 20 turn black. One stroke also adds exactly one undo step.
TEST(LineTool, CoversThePressPointButNotTheEnd) {
  TCanvasImage canvas;
  canvas.SetPainter(ptLine);
  Stroke(canvas, {{20, 20}, {120, 20}});
  for (int x = 0; x < 300; ++x) {
    EXPECT_EQ(canvas.Picture.Pixel(x, 20), x >= 20 && x < 120 ? clBlack : clWhite) << x;
  }
  // 120 - 20 = 100 inked pixels, the same count as the row check above, so nothing was drawn
  // outside row 20.
  EXPECT_EQ(InkedPixels(canvas.Picture), 100);
  EXPECT_EQ(canvas.UndoCount, 1);
}

// The middle points are only previews. The picture must equal a single segment from the press
// point (50,50) to the last point (150,120), drawn with the same pen.
TEST(LineTool, OnlyTheLastPreviewStays) {
  TCanvasImage canvas;
  canvas.SetPainter(ptLine);
  canvas.SetPenWidth(7);
  Stroke(canvas, {{50, 50}, {250, 40}, {10, 200}, {60, 240}, {150, 120}});
  const Bitmap expected = Expected([](Surface& s) {
    // The reference surface uses the pen the canvas should use: black, the width set above, copy
    // mode and solid style.
    s.pen = Pen{clBlack, 7, PenMode::pmCopy, PenStyle::psSolid};
    s.brush = Brush{clBlack, BrushStyle::bsSolid};
    s.MoveTo(50, 50);
    s.LineTo(150, 120);
  });
  EXPECT_EQ(canvas.Picture, expected);
}

// In mask mode each pixel becomes paper AND pen colour. The right button makes the tool use the
// RColor set here.
TEST(LineTool, TheMarkerLetsThePictureShowThrough) {
  TCanvasImage canvas;
  const TColor paper = RGB(0xF0, 0x3C, 0xAA);
  canvas.Picture.Fill(paper);
  canvas.SetPainter(ptLine);
  canvas.SetPenMode(PenMode::pmMask);
  canvas.SetPenWidth(5);
  canvas.SetRColor(RGB(0x99, 0xFF, 0x0F));
  Stroke(canvas, {{20, 20}, {40, 40}, {80, 20}}, TMouseButton::mbRight);
  // Per channel, 0xF0&0x99 = 0x90, 0x3C&0xFF = 0x3C and 0xAA&0x0F = 0x0A. (50,20) lies on the
  // final segment from (20,20) to (80,20).
  EXPECT_EQ(canvas.Picture.Pixel(20, 20), paper & RGB(0x99, 0xFF, 0x0F));
  EXPECT_EQ(canvas.Picture.Pixel(50, 20), paper & RGB(0x99, 0xFF, 0x0F));
  // (30,30) lies on the preview segment from (20,20) to (40,40).
  EXPECT_EQ(canvas.Picture.Pixel(30, 30), paper);  // the earlier preview left nothing
}

TEST(LineTool, AClickDrawsNothingAtAnyWidth) {
  for (const int width : {1, 2, 20}) {
    SCOPED_TRACE("width " + std::to_string(width));
    TCanvasImage canvas;
    canvas.SetPainter(ptLine);
    canvas.SetPenWidth(static_cast<std::uint8_t>(width));
    // The press and release happen on the same point.
    Stroke(canvas, {{30, 30}});
    // A drag that comes back to the press point draws nothing either.
    Stroke(canvas, {{60, 60}, {90, 70}, {60, 60}});
    EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
    // Both strokes still count as undo steps, and the canvas is left marked unsaved, even though
    // the picture stays blank.
    EXPECT_EQ(canvas.UndoCount, 2);
    EXPECT_FALSE(canvas.Saved);
  }
}

TEST(FigureTools, DrawFromThePressPointToTheRelease) {
  struct Case {
    TPainterType tool;
    TMouseButton button;
    BrushStyle frame;
    // Every case's corners describe the same box, 40,30 to 140,110, so one reference drawing fits
    // them all.
    Point from, to;  // any order of corners
  };
  const Case cases[] = {
      {ptSquare, TMouseButton::mbLeft, BrushStyle::bsSolid, {40, 30}, {140, 110}},
      {ptSquare, TMouseButton::mbRight, BrushStyle::bsClear, {140, 110}, {40, 30}},
      {ptCircle, TMouseButton::mbRight, BrushStyle::bsSolid, {140, 30}, {40, 110}},
      {ptCircle, TMouseButton::mbLeft, BrushStyle::bsClear, {40, 110}, {140, 30}},
      {ptRoundRect, TMouseButton::mbLeft, BrushStyle::bsSolid, {140, 110}, {40, 30}},
      {ptRoundRect, TMouseButton::mbRight, BrushStyle::bsClear, {40, 30}, {140, 110}},
  };
  for (const Case& c : cases) {
    const bool left = c.button == TMouseButton::mbLeft;
    SCOPED_TRACE(std::to_string(static_cast<int>(c.tool)) + (left ? " left" : " right") +
                 (c.frame == BrushStyle::bsSolid ? " solid" : " outline"));
    TCanvasImage canvas;
    canvas.SetLColor(kLeft);
    canvas.SetRColor(kRight);
    canvas.SetPainter(c.tool);
    canvas.SetFrameStyle(c.frame);
    canvas.SetPenWidth(3);
    // The two middle points are previews. Only the box from c.from to c.to may remain.
    Stroke(canvas, {c.from, {200, 200}, {10, 5}, c.to}, c.button);

    const TColor ink = left ? kLeft : kRight;
    const Bitmap expected = Expected([&](Surface& s) {
      s.pen = Pen{ink, 3, PenMode::pmCopy, PenStyle::psSolid};
      // With bsClear only the outline is drawn, which is what the centre pixel check below relies
      // on.
      s.brush = Brush{ink, c.frame};
      if (c.tool == ptSquare) s.Rectangle(40, 30, 140, 110);
      if (c.tool == ptCircle) s.Ellipse(40, 30, 140, 110);
      if (c.tool == ptRoundRect) s.RoundRect(40, 30, 140, 110, 20, 20);
    });
    EXPECT_EQ(canvas.Picture, expected);
    // (90,70) is the box's centre: (40+140)/2 and (30+110)/2.
    EXPECT_EQ(canvas.Picture.Pixel(90, 70), c.frame == BrushStyle::bsSolid ? ink : clWhite);
    EXPECT_EQ(canvas.Picture.Pixel(5, 5), clWhite);
  }
}

TEST(FigureTools, RoundedCornersAreTwentyPixelsWhateverTheSize) {
  TCanvasImage canvas;
  canvas.SetPainter(ptRoundRect);
  canvas.SetFrameStyle(BrushStyle::bsClear);
  // The corner rounding stays 20 x 20 however large the box is.
  Stroke(canvas, {{10, 10}, {110, 70}});  // 100 x 60
  // The corner is cut off along a quarter of a 20 x 20 ellipse: its arc meets the sides about
  // ten pixels from the box's corner.
  EXPECT_EQ(canvas.Picture.Pixel(10, 10), clWhite);
  EXPECT_EQ(canvas.Picture.Pixel(13, 13), clBlack);
  EXPECT_EQ(canvas.Picture.Pixel(20, 10), clBlack);
  EXPECT_EQ(canvas.Picture.Pixel(10, 20), clBlack);
  // At 16 the top edge is still inside the cut corner; at 20, checked above, it has reached the
  // side.
  EXPECT_EQ(canvas.Picture.Pixel(16, 10), clWhite);
  EXPECT_EQ(canvas.Picture.Pixel(60, 10), clBlack);
  EXPECT_EQ(canvas.Picture.Pixel(109, 69), clWhite);

  // On a 10 x 10 box the corners take the whole box: an ellipse.
  Stroke(canvas, {{200, 200}, {210, 210}});
  // The rounded result is copied before Undo removes it, so the ellipse is drawn on the same
  // picture.
  const Bitmap withRounded = canvas.Picture;
  canvas.Undo();
  canvas.SetPainter(ptCircle);
  Stroke(canvas, {{200, 200}, {210, 210}});
  // The two pictures are equal, showing that a 20 x 20 corner on a box this small gives the same
  // shape as an ellipse.
  EXPECT_EQ(canvas.Picture, withRounded);
}

}  // namespace
}  // namespace quillo
