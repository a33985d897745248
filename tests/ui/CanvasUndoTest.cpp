// Undo and the resizing of the picture.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "platform/Exception.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::CanvasEvents;
using test::InkedPixels;
using test::StripedPicture;
using test::Stroke;

// Tests that drawing, resizing and a failed snapshot each leave a TCanvasImage's undo history as
// expected, mostly by comparing whole pictures before and after. Click presses and releases the
// left button at one point with no shift state. Each click counts as one drawing step with the
// canvas's default tool. AddressSpaceLimit narrows the process's address space for one scope, so a
// snapshot allocation fails in the middle of a stroke.
void Click(TCanvasImage& canvas, int x, int y) {
  canvas.MouseDown(TMouseButton::mbLeft, 0, x, y);
  canvas.MouseUp(TMouseButton::mbLeft, 0, x, y);
}

TEST(CanvasUndo, TenStrokesComeBackAndNoMore) {
  TCanvasImage canvas;
  std::vector<Bitmap> before;  // the picture before each stroke
  // Eleven clicks take eleven snapshots, but the count stops at 10; before[k] holds the picture as
  // it was ahead of click k.
  for (int stroke = 0; stroke < 11; ++stroke) {
    before.push_back(canvas.Picture);
    Click(canvas, stroke, stroke);
  }
  EXPECT_EQ(canvas.UndoCount, 10);
  // The ring position after eleven snapshots is pinned here, so any change to how the ring wraps
  // shows up in this value.
  EXPECT_EQ(canvas.UndoPos(), 2);
  for (int undo = 1; undo <= 10; ++undo) {
    canvas.Undo();
    // Undo number u restores the picture from before click 11 - u. The first undo gives before[10]
    // and the tenth gives before[1], so before[0], the blank canvas, can no longer be reached.
    EXPECT_EQ(canvas.Picture, before[11 - undo]) << "undo " << undo;
    EXPECT_EQ(canvas.UndoCount, 10 - undo);
  }
  const Bitmap oldest = canvas.Picture;
  // With the count at 0, this undo must leave the picture alone.
  canvas.Undo();  // the eleventh
  EXPECT_EQ(canvas.Picture, oldest);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_FALSE(canvas.Saved);  // undo does not make the picture unchanged
}

TEST(CanvasUndo, ANewSnapshotOverwritesWhatWasUndone) {
  TCanvasImage canvas;
  Click(canvas, 1, 1);
  Click(canvas, 2, 2);
  canvas.Undo();
  const Bitmap afterFirst = canvas.Picture;
  Click(canvas, 3, 3);
  // The undone second step is overwritten by the third click, so two steps remain: the click at
  // (3, 3) and the first click.
  EXPECT_EQ(canvas.UndoCount, 2);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, afterFirst);
  canvas.Undo();
  // The oldest step holds the untouched default canvas, a white 300 x 250 picture.
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
}

TEST(CanvasUndo, ACountBeyondWhatTheRingHoldsIsHarmless) {
  TCanvasImage canvas;
  Click(canvas, 1, 1);
  // Forces the count past what was stored. Only one real snapshot exists, so the second undo must
  // find nothing and bring the count to 0.
  canvas.UndoCount = 50;
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  canvas.Undo();  // nothing more was ever stored
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(canvas.UndoCount, 0);
}

TEST(CanvasUndo, EveryToolsStepComesBackExactly) {
  using Gesture = std::vector<Point>;
  // Each case is one undoable step: a drag through its points or, for ptPolygon, one click per
  // gesture, ending with the last point repeated.
  const struct {
    TPainterType tool;
    std::vector<Gesture> gestures;  // one step: a drag, or the clicks of a polygon
    int width;
  } cases[] = {
      {ptPen, {{{10, 10}, {40, 30}, {80, 12}}}, 1},
      {ptPen, {{{10, 10}, {40, 30}, {80, 12}}}, 9},
      {ptLine, {{{10, 10}, {60, 80}, {120, 40}}}, 4},
      {ptSquare, {{{10, 10}, {60, 80}, {120, 40}}}, 2},
      {ptCircle, {{{120, 40}, {60, 80}, {10, 10}}}, 1},
      {ptRoundRect, {{{10, 10}, {120, 90}}}, 6},
      {ptPolygon, {{{10, 10}}, {{90, 20}}, {{40, 70}}, {{40, 70}}}, 3},
      {ptSpray, {{{50, 50}, {60, 55}, {70, 50}}}, 12},
      {ptErase, {{{50, 50}, {60, 55}, {70, 50}}}, 1},
      {ptPaint, {{{3, 3}}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("tool " + std::to_string(static_cast<int>(c.tool)));
    TCanvasImage canvas;
    // A striped start picture lets every tool, erasing and flood fill included, make a change that
    // EXPECT_NE below can see.
    canvas.Picture = StripedPicture();
    // Fixes the random source, so tools that draw at random positions give the same picture on
    // every run.
    canvas.SeedRandom(5);
    canvas.SetPainter(c.tool);
    canvas.SetPenWidth(static_cast<std::uint8_t>(c.width));
    const Bitmap before = canvas.Picture;
    // Every step is drawn with the right mouse button.
    for (const Gesture& g : c.gestures) Stroke(canvas, g, TMouseButton::mbRight);
    EXPECT_NE(canvas.Picture, before);
    // However many gestures a tool needs, the whole step must record exactly one snapshot.
    EXPECT_EQ(canvas.UndoCount, 1);
    EXPECT_FALSE(canvas.Saved);
    canvas.Undo();
    EXPECT_EQ(canvas.Picture, before);
    EXPECT_EQ(canvas.UndoCount, 0);
  }
}

TEST(CanvasUndo, ALineClickIsAChangeThatUndoesToTheSamePicture) {
  TCanvasImage canvas;
  canvas.SetPainter(ptLine);
  // A single point with the line tool still marks the picture unsaved and records one step.
  Stroke(canvas, {{30, 30}});
  EXPECT_FALSE(canvas.Saved);
  EXPECT_EQ(canvas.UndoCount, 1);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_FALSE(canvas.Saved);
}

TEST(CanvasGesture, ASecondButtonDuringADragIsIgnored) {
  TCanvasImage canvas;
  canvas.SetPainter(ptLine);
  canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
  canvas.MouseMove(ssLeft, 50, 50);
  // The right button goes down in the middle of the left drag. Its down, move and up events must
  // neither draw nor end that drag.
  canvas.MouseDown(TMouseButton::mbRight, ssLeft | ssRight, 50, 50);
  canvas.MouseMove(ssLeft | ssRight, 80, 20);
  canvas.MouseUp(TMouseButton::mbRight, ssLeft, 80, 20);
  canvas.MouseMove(ssLeft, 90, 20);  // the left drag goes on
  canvas.MouseUp(TMouseButton::mbLeft, 0, 90, 20);

  // Draws the same line in one plain drag, from the first press to the final release.
  TCanvasImage reference;
  reference.SetPainter(ptLine);
  Stroke(reference, {{10, 10}, {90, 20}});
  EXPECT_EQ(canvas.Picture, reference.Picture);  // no stray preview baked in
  // The ignored button adds no snapshot of its own.
  EXPECT_EQ(canvas.UndoCount, 1);
}

TEST(CanvasGesture, UndoOrAToolChangeEndsTheDrag) {
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "tool change");
    TCanvasImage canvas;
    canvas.SetPainter(ptSquare);
    Stroke(canvas, {{5, 5}, {20, 20}});
    const Bitmap afterFirst = canvas.Picture;
    // A second rectangle is half drawn, pressed at (100, 100) and previewed to (150, 150) before
    // the interruption.
    canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 100, 100);
    canvas.MouseMove(ssLeft, 150, 150);
    if (undo) {
      canvas.Undo();
    } else {
      canvas.SetPainter(ptPen);
    }
    const Bitmap now = canvas.Picture;
    // The button that is still held keeps moving and is then released; these events must find no
    // drag to continue.
    canvas.MouseMove(ssLeft, 200, 180);
    canvas.MouseUp(TMouseButton::mbLeft, 0, 200, 180);
    EXPECT_EQ(canvas.Picture, now);  // neither the rectangle nor the pen went on
    // Undo took back the half-drawn rectangle; a tool change leaves it as drawn.
    EXPECT_EQ(now == afterFirst, undo);
  }
}

// The address space, limited for the scope: allocations beyond `spare` more bytes fail.
class AddressSpaceLimit {
 public:
  // Sets the soft limit to the process's current size plus spare. The first number in
  // /proc/self/statm is the total program size in pages, and multiplying by the page size gives
  // bytes. The hard limit is copied from the old values. Active reports whether setrlimit accepted
  // the new limit.
  explicit AddressSpaceLimit(std::size_t spare) {
    getrlimit(RLIMIT_AS, &old_);
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    rlimit limited = old_;
    limited.rlim_cur = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + spare;
    active_ = setrlimit(RLIMIT_AS, &limited) == 0;
  }
  // Restores the limits read in the constructor, whether or not the new limit took effect.
  ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
  bool Active() const { return active_; }

 private:
  rlimit old_{};
  bool active_ = false;
};

TEST(CanvasUndo, ASnapshotWithoutMemoryEmptiesTheHistoryAndTheStrokeGoesOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator cannot run with a limited address space";
#endif
  TCanvasImage canvas;
  // Every paint sets the visible rectangle to 100 x 100.
  canvas.OnPaint = [&canvas] { canvas.ViewRect = {0, 0, 100, 100}; };
  // 3000 x 3000 pixels at three bytes each is 27,000,000 bytes per snapshot.
  canvas.Picture = Bitmap::Filled(3000, 3000, clWhite);  // 27 MB a snapshot
  Stroke(canvas, {{1, 1}});
  Stroke(canvas, {{2, 2}});
  ASSERT_EQ(canvas.UndoCount, 2);
  {
    // 8 << 20 is 8,388,608 bytes of room beyond the current size, too little for another 27 MB
    // copy.
    AddressSpaceLimit limit(8 << 20);
    ASSERT_TRUE(limit.Active());
    Stroke(canvas, {{3, 3}, {9, 3}});  // the third slot cannot be had
  }
  // The failed snapshot drops the whole history instead of abandoning the stroke.
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_FALSE(canvas.Saved);
  // The two dots from the earlier strokes plus the line from x = 3 to x = 9 inclusive (7 pixels)
  // give 9 inked pixels.
  EXPECT_EQ(InkedPixels(canvas.Picture), 2 + 7);
  const Bitmap drawn = canvas.Picture;
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, drawn);  // nothing stale comes back

  Stroke(canvas, {{4, 4}});  // the history starts again
  EXPECT_EQ(canvas.UndoCount, 1);
  // The new history's single step gives back the picture from before the dot at (4, 4).
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, drawn);
}

TEST(ResizeCanvas, KeepsThePictureAtTheTopLeftAndFillsWithTheBackground) {
  TCanvasImage canvas;
  // Marks the bottom-right pixel, so the test can see whether the old content stays at the
  // top-left.
  canvas.Picture.SetPixel(299, 249, clBlack);
  // This colour fills the area that a resize adds.
  canvas.SetRColor(RGB(255, 0, 0));
  CanvasEvents events(canvas);
  // False pads or crops; true, used in the nearest-neighbour test below, stretches.
  canvas.ResizeCanvas(400, 250, false);
  ASSERT_EQ(canvas.Picture.Width(), 400);
  ASSERT_EQ(canvas.Picture.Height(), 250);
  EXPECT_EQ(canvas.width(), 400);
  EXPECT_EQ(events["Resize"], 1);
  EXPECT_EQ(canvas.Picture.Pixel(299, 249), clBlack);
  EXPECT_EQ(canvas.Picture.Pixel(0, 0), clWhite);
  // Columns 300 to 399 are new and take the background colour in every row.
  EXPECT_EQ(canvas.Picture.Pixel(300, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Picture.Pixel(399, 249), RGB(255, 0, 0));
  EXPECT_EQ(canvas.UndoCount, 1);
  EXPECT_FALSE(canvas.Saved);

  canvas.ResizeCanvas(300, 100, false);  // shrinking cuts off
  EXPECT_EQ(canvas.Picture.Width(), 300);
  EXPECT_EQ(canvas.Picture.Height(), 100);
  // Row 99 is the last row kept from the old picture.
  EXPECT_EQ(canvas.Picture.Pixel(0, 99), clWhite);

  // Two undos go back past the shrink and the enlargement to the original 300 x 250 picture.
  canvas.Undo();
  canvas.Undo();
  EXPECT_EQ(canvas.Picture.Width(), 300);
  EXPECT_EQ(canvas.Picture.Height(), 250);
  EXPECT_EQ(canvas.Picture.Pixel(299, 249), clBlack);
  // The widget's size is checked after Paint, which follows the restored picture.
  canvas.Paint();
  EXPECT_EQ(canvas.width(), 300);
  EXPECT_EQ(canvas.height(), 250);
}

TEST(ResizeCanvas, StretchesWithNearestNeighbours) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(2, 1, clWhite);
  canvas.Picture.SetPixel(1, 0, clBlack);
  // Doubling 2 x 1 to 4 x 2 copies each source pixel into a 2 x 2 block: white in columns 0–1,
  // black in columns 2–3.
  canvas.ResizeCanvas(4, 2, true);
  EXPECT_EQ(test::Rows(canvas.Picture, {0, 0, 4, 2}),
            "..##\n"
            "..##\n");
  // Shrinking to one pixel still gives a picture 1 pixel wide.
  canvas.ResizeCanvas(1, 1, true);
  EXPECT_EQ(canvas.Picture.Width(), 1);
}

TEST(ResizeCanvas, TheSameSizeTakesNoSnapshot) {
  TCanvasImage canvas;
  // Resizing to the current 300 x 250 is no change, so no step is recorded and the saved flag
  // stays set.
  canvas.ResizeCanvas(300, 250, true);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_TRUE(canvas.Saved);
}

TEST(ResizeCanvas, SizesOutOfRangeAreMadeSafe) {
  TCanvasImage canvas;
  // Both sizes are raised to at least 1.
  canvas.ResizeCanvas(0, -5, false);  // a drag beyond the top-left corner
  EXPECT_EQ(canvas.Picture.Width(), 1);
  EXPECT_EQ(canvas.Picture.Height(), 1);

  const Bitmap before = canvas.Picture;
  const int undoCount = canvas.UndoCount;
  // 65535 x 65535 is about 4.3 billion pixels. The resize throws and leaves both the picture and
  // the history as they were.
  EXPECT_THROW(canvas.ResizeCanvas(65535, 65535, false), Exception);
  EXPECT_EQ(canvas.Picture, before);
  EXPECT_EQ(canvas.UndoCount, undoCount);
}

}  // namespace
}  // namespace quillo
