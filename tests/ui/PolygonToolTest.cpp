// The polygon tool: clicks add vertices, a click on the last vertex closes the figure, and a
// polygon left open never brings its first click's picture back over newer work.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::InkedPixels;
using test::StripedPicture;

// Colours apart from the default black and white, so each pixel tells which button drew it.
const TColor kLeft = RGB(200, 30, 40);
const TColor kRight = RGB(20, 90, 210);

// A press and a release on one spot, with no move between them.
void Click(TCanvasImage& canvas, Point p, TMouseButton button = TMouseButton::mbLeft) {
  canvas.MouseDown(button, 0, p.x, p.y);
  canvas.MouseUp(button, 0, p.x, p.y);
}

// The picture with the figure drawn straight on it by a pen and brush of one colour.
Bitmap Drawn(Bitmap picture, TColor ink, const std::function<void(Surface&)>& draw) {
  Surface surface(picture);
  surface.pen = Pen{ink, 1, PenMode::pmCopy, PenStyle::psSolid};
  surface.brush = Brush{ink, BrushStyle::bsSolid};
  draw(surface);
  return picture;
}

class PolygonTool : public testing::Test {
 protected:
  PolygonTool() {
    canvas.SetLColor(kLeft);
    canvas.SetRColor(kRight);
    canvas.SetPainter(ptPolygon);
  }
  TCanvasImage canvas;
  // The fresh 300 x 250 picture that every Drawn comparison starts from.
  const Bitmap white = Bitmap::Filled(300, 250, clWhite);
};

TEST_F(PolygonTool, ClosesWhenTheLastVertexIsClickedAgain) {
  const std::vector<Point> corners = {{10, 10}, {90, 20}, {60, 80}};
  for (const Point p : corners) Click(canvas, p);
  EXPECT_EQ(canvas.Picture,
            Drawn(white, kLeft, [&](Surface& s) { s.Polyline(corners); }));  // still open
  // A click on the last vertex closes the figure; with the default solid brush it is filled in
  // kLeft.
  Click(canvas, corners.back());
  EXPECT_EQ(canvas.Picture, Drawn(white, kLeft, [&](Surface& s) { s.Polygon(corners); }));

  // The next click starts another polygon.
  Click(canvas, {200, 200});
  Click(canvas, {250, 200});
  // One undo step per polygon: the closed one and the new one just begun.
  EXPECT_EQ(canvas.UndoCount, 2);
  // (220, 200) lies on the new polygon's first edge.
  EXPECT_EQ(canvas.Picture.Pixel(220, 200), kLeft);
}

TEST_F(PolygonTool, ASecondClickOnTheFirstPointFinishesItEmpty) {
  Click(canvas, {20, 20});
  Click(canvas, {20, 20});
  // Closed on its only point, the figure draws nothing.
  EXPECT_EQ(canvas.Picture, white);
  Click(canvas, {40, 40});  // a new polygon
  // Even the empty polygon counted an undo step, so the new one makes two.
  EXPECT_EQ(canvas.UndoCount, 2);
}

TEST_F(PolygonTool, EachStageTakesTheColourOfItsClick) {
  Click(canvas, {10, 10});
  Click(canvas, {60, 10}, TMouseButton::mbRight);
  EXPECT_EQ(canvas.Picture.Pixel(30, 10), kRight);
  Click(canvas, {60, 40});
  // The whole figure is drawn again in the colour of the latest click, so the first edge turns
  // from kRight to kLeft.
  EXPECT_EQ(canvas.Picture.Pixel(30, 10), kLeft);
  EXPECT_EQ(canvas.Picture.Pixel(60, 30), kLeft);
  canvas.SetFrameStyle(BrushStyle::bsClear);
  // The clear style set before the closing click gives an unfilled outline, all in kRight.
  Click(canvas, {60, 40}, TMouseButton::mbRight);
  EXPECT_EQ(canvas.Picture, Drawn(white, kRight, [](Surface& s) {
              s.brush.Style = BrushStyle::bsClear;
              const std::vector<Point> corners = {{10, 10}, {60, 10}, {60, 40}};
              s.Polygon(corners);
            }));
}

TEST_F(PolygonTool, OneSnapshotHoweverManyClicks) {
  canvas.Picture = StripedPicture();
  const Bitmap before = canvas.Picture;
  // Five right clicks, the last repeating the last vertex, draw and close one polygon.
  for (const Point p : std::vector<Point>{{5, 5}, {100, 5}, {100, 100}, {50, 140}, {50, 140}}) {
    Click(canvas, p, TMouseButton::mbRight);
  }
  EXPECT_EQ(canvas.UndoCount, 1);
  EXPECT_FALSE(canvas.Saved);
  // The one step takes the picture back to the stripes from before the first click.
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, before);
}

TEST_F(PolygonTool, AToolChangeFinishesAnOpenPolygon) {
  Click(canvas, {10, 10}, TMouseButton::mbRight);
  Click(canvas, {90, 10}, TMouseButton::mbRight);
  Click(canvas, {90, 60}, TMouseButton::mbRight);
  // Changing tool closes the open figure as a filled polygon in the colour of its last click.
  canvas.SetPainter(ptPen);
  const std::vector<Point> corners = {{10, 10}, {90, 10}, {90, 60}};
  EXPECT_EQ(canvas.Picture, Drawn(white, kRight, [&](Surface& s) { s.Polygon(corners); }));

  // Later work stays when the polygon tool comes back.
  test::Stroke(canvas, {{200, 200}, {220, 200}});
  const Bitmap later = canvas.Picture;
  canvas.SetPainter(ptPolygon);
  Click(canvas, {150, 150});
  // A single new vertex draws nothing and brings back no earlier picture.
  EXPECT_EQ(canvas.Picture, later);
  // Three steps: the polygon, the pen stroke and the new polygon.
  EXPECT_EQ(canvas.UndoCount, 3);
}

TEST_F(PolygonTool, WhateverReplacesThePictureAbandonsAnOpenPolygon) {
  const struct {
    const char* name;
    std::function<void(TCanvasImage&)> replace;
  } replacers[] = {
      {"undo", [](TCanvasImage& c) { c.Undo(); }},
      {"clear", [](TCanvasImage& c) { c.ClearPicture(); }},
      {"resize", [](TCanvasImage& c) { c.ResizeCanvas(200, 100, false); }},
      {"new",
       [](TCanvasImage& c) {
         test::Script().AnswerMessage(idNo);  // do not save the changes
         c.NewPicture(200, 100);
       }},
  };
  for (const auto& r : replacers) {
    SCOPED_TRACE(r.name);
    // This canvas shadows the fixture's, so each replacer starts fresh, in the default colours.
    TCanvasImage canvas;
    canvas.SetPainter(ptPolygon);
    canvas.Picture = StripedPicture();
    // Two clicks leave an open polygon over the stripes.
    Click(canvas, {10, 10});
    Click(canvas, {90, 10});
    r.replace(canvas);
    const Bitmap replaced = canvas.Picture;
    // The next click begins a polygon of its own, over the new picture.
    Click(canvas, {50, 50});
    EXPECT_EQ(canvas.Picture, replaced);
    Click(canvas, {50, 80});
    canvas.Undo();
    // Undo goes back to the replaced picture, so the new polygon's snapshot was taken over it and
    // not over the stripes.
    EXPECT_EQ(canvas.Picture, replaced);
    // Only the "new" case queues an answer, and each case must use whatever it queued.
    test::Script().ExpectAllAnswersUsed();
  }
}

}  // namespace
}  // namespace quillo
