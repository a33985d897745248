// Undo and the resizing of the picture.

#include <gtest/gtest.h>

#include <vector>

#include "canvas/CanvasImage.h"
#include "platform/Exception.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using test::CanvasEvents;

void Click(TCanvasImage& canvas, int x, int y) {
  canvas.MouseDown(TMouseButton::mbLeft, 0, x, y);
  canvas.MouseUp(TMouseButton::mbLeft, 0, x, y);
}

TEST(CanvasUndo, TenStrokesComeBackAndNoMore) {
  TCanvasImage canvas;
  std::vector<Bitmap> before;  // the picture before each stroke
  for (int stroke = 0; stroke < 11; ++stroke) {
    before.push_back(canvas.Picture);
    Click(canvas, stroke, stroke);
  }
  EXPECT_EQ(canvas.UndoCount, 10);
  EXPECT_EQ(canvas.UndoPos(), 2);
  for (int undo = 1; undo <= 10; ++undo) {
    canvas.Undo();
    EXPECT_EQ(canvas.Picture, before[11 - undo]) << "undo " << undo;
    EXPECT_EQ(canvas.UndoCount, 10 - undo);
  }
  const Bitmap oldest = canvas.Picture;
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
  EXPECT_EQ(canvas.UndoCount, 2);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, afterFirst);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
}

TEST(CanvasUndo, ACountBeyondWhatTheRingHoldsIsHarmless) {
  TCanvasImage canvas;
  Click(canvas, 1, 1);
  canvas.UndoCount = 50;
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  canvas.Undo();  // nothing more was ever stored
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(canvas.UndoCount, 0);
}

TEST(ResizeCanvas, KeepsThePictureAtTheTopLeftAndFillsWithTheBackground) {
  TCanvasImage canvas;
  canvas.Picture.SetPixel(299, 249, clBlack);
  canvas.SetRColor(RGB(255, 0, 0));
  CanvasEvents events(canvas);
  canvas.ResizeCanvas(400, 250, false);
  ASSERT_EQ(canvas.Picture.Width(), 400);
  ASSERT_EQ(canvas.Picture.Height(), 250);
  EXPECT_EQ(canvas.width(), 400);
  EXPECT_EQ(events["Resize"], 1);
  EXPECT_EQ(canvas.Picture.Pixel(299, 249), clBlack);
  EXPECT_EQ(canvas.Picture.Pixel(0, 0), clWhite);
  EXPECT_EQ(canvas.Picture.Pixel(300, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Picture.Pixel(399, 249), RGB(255, 0, 0));
  EXPECT_EQ(canvas.UndoCount, 1);
  EXPECT_FALSE(canvas.Saved);

  canvas.ResizeCanvas(300, 100, false);  // shrinking cuts off
  EXPECT_EQ(canvas.Picture.Width(), 300);
  EXPECT_EQ(canvas.Picture.Height(), 100);
  EXPECT_EQ(canvas.Picture.Pixel(0, 99), clWhite);

  canvas.Undo();
  canvas.Undo();
  EXPECT_EQ(canvas.Picture.Width(), 300);
  EXPECT_EQ(canvas.Picture.Height(), 250);
  EXPECT_EQ(canvas.Picture.Pixel(299, 249), clBlack);
  canvas.Paint();
  EXPECT_EQ(canvas.width(), 300);
  EXPECT_EQ(canvas.height(), 250);
}

TEST(ResizeCanvas, StretchesWithNearestNeighbours) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(2, 1, clWhite);
  canvas.Picture.SetPixel(1, 0, clBlack);
  canvas.ResizeCanvas(4, 2, true);
  EXPECT_EQ(test::Rows(canvas.Picture, {0, 0, 4, 2}),
            "..##\n"
            "..##\n");
  canvas.ResizeCanvas(1, 1, true);
  EXPECT_EQ(canvas.Picture.Width(), 1);
}

TEST(ResizeCanvas, TheSameSizeTakesNoSnapshot) {
  TCanvasImage canvas;
  canvas.ResizeCanvas(300, 250, true);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_TRUE(canvas.Saved);
}

TEST(ResizeCanvas, SizesOutOfRangeAreMadeSafe) {
  TCanvasImage canvas;
  canvas.ResizeCanvas(0, -5, false);  // a drag beyond the top-left corner
  EXPECT_EQ(canvas.Picture.Width(), 1);
  EXPECT_EQ(canvas.Picture.Height(), 1);

  const Bitmap before = canvas.Picture;
  const int undoCount = canvas.UndoCount;
  EXPECT_THROW(canvas.ResizeCanvas(65535, 65535, false), Exception);
  EXPECT_EQ(canvas.Picture, before);
  EXPECT_EQ(canvas.UndoCount, undoCount);
}

}  // namespace
}  // namespace quillo
