// Cropping: to the selection's rectangle and to the picture without its one-coloured border,
// on the canvas and through the Image menu.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "imaging/BlankBounds.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CanvasFixture.h"
#include "tests/ui/MainWindowFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::CanvasEvents;
using test::Drag;
using test::StripedPicture;

struct Striped {
  TCanvasImage canvas;
  Bitmap original = StripedPicture(60, 40);

  explicit Striped(TPainterType tool = ptSelect) {
    canvas.Picture = original;
    canvas.SetPainter(tool);
  }
};

TEST(CropToSelection, KeepsTheSelectedRectangleAsOneUndoStep) {
  Striped s;
  Drag(s.canvas, {{10, 5}, {30, 25}});
  ASSERT_EQ(s.canvas.SelectState, 2);
  CanvasEvents events(s.canvas);
  s.canvas.CropToSelection();
  EXPECT_EQ(s.canvas.Picture, effects::Cropped(s.original, {10, 5, 30, 25}));
  EXPECT_EQ(s.canvas.SelectState, 0);
  EXPECT_EQ(s.canvas.UndoCount, 1);
  EXPECT_FALSE(s.canvas.Saved);
  EXPECT_EQ(s.canvas.size(), QSize(20, 20));
  EXPECT_EQ(events["Resize"], 1);
  s.canvas.Undo();
  EXPECT_EQ(s.canvas.Picture, s.original);
}

// Moved partly beyond the right edge, a floating selection leaves what the picture holds of
// it: the moved pixels over the picture under them, nothing from beyond the edge.
TEST(CropToSelection, AFloatingSelectionKeepsWhatThePictureShowsOfIt) {
  Striped s;
  s.canvas.SetRColor(RGB(255, 0, 0));
  Drag(s.canvas, {{10, 10}, {30, 30}});
  Drag(s.canvas, {{20, 20}, {60, 25}});  // lifted and moved to 50, 15 - 70, 35
  ASSERT_EQ(s.canvas.SelectionRect(), (Rect{50, 15, 70, 35}));
  const Bitmap shown = s.canvas.Picture;
  s.canvas.CropToSelection();
  EXPECT_EQ(s.canvas.Picture, effects::Cropped(shown, {50, 15, 60, 35}));
  EXPECT_EQ(s.canvas.Picture, effects::Cropped(s.original, {10, 10, 20, 30}));
  EXPECT_EQ(s.canvas.UndoCount, 2);  // the lift and the crop
  s.canvas.Undo();
  EXPECT_EQ(s.canvas.Picture, shown);
}

// A free-form selection crops to its bounding rectangle; the pixels outside its outline stay.
TEST(CropToSelection, AFreeFormSelectionKeepsItsWholeBoundingRectangle) {
  Striped s(ptFreeSel);
  s.canvas.SetRColor(RGB(255, 0, 0));
  Drag(s.canvas, {{10, 5}, {40, 5}, {10, 30}});
  ASSERT_EQ(s.canvas.SelectionRect(), (Rect{10, 5, 41, 31}));
  s.canvas.CropToSelection();
  EXPECT_EQ(s.canvas.Picture, effects::Cropped(s.original, {10, 5, 41, 31}));

  Striped floating(ptFreeSel);
  Drag(floating.canvas, {{10, 5}, {40, 5}, {10, 30}});
  Drag(floating.canvas, {{15, 10}, {15, 10}});  // lifted in place
  ASSERT_EQ(floating.canvas.SelectState, 1);
  floating.canvas.CropToSelection();
  EXPECT_EQ(floating.canvas.Picture, effects::Cropped(floating.original, {10, 5, 41, 31}));
}

TEST(CropToSelection, NoSelectionOrNoPixelOfThePictureChangesNothing) {
  Striped none;
  none.canvas.CropToSelection();
  EXPECT_EQ(none.canvas.Picture, none.original);

  Striped whole;
  whole.canvas.SelectAll();
  whole.canvas.CropToSelection();
  EXPECT_EQ(whole.canvas.Picture, whole.original);
  EXPECT_EQ(whole.canvas.UndoCount, 0);

  Striped away;
  Drag(away.canvas, {{10, 10}, {20, 20}});
  Drag(away.canvas, {{15, 15}, {95, 15}});  // wholly beyond the right edge
  ASSERT_EQ(away.canvas.SelectState, 1);
  const Bitmap shown = away.canvas.Picture;
  away.canvas.CropToSelection();
  EXPECT_EQ(away.canvas.Picture, shown);
  EXPECT_EQ(away.canvas.SelectState, 0);
  EXPECT_EQ(away.canvas.UndoCount, 1);  // the lift's only
}

TEST(AutoCrop, RemovesTheBorderOfTheTopLeftPixelsColour) {
  const Bitmap inside = StripedPicture(20, 10);
  const struct {
    const char* name;
    TColor border;
    Rect left;  // the inside's place in a 34 x 24 picture of the border colour
    TColor rightBorder;
    Rect kept;  // empty: nothing changes
  } kCases[] = {
      {"a 7-pixel white border", clWhite, {7, 7, 27, 17}, clWhite, {7, 7, 27, 17}},
      {"a black border touching the top", clBlack, {7, 0, 27, 10}, clBlack, {7, 0, 27, 10}},
      // The blue right border and the rows it crosses stay; the white left border goes.
      {"unlike borders", clWhite, {7, 7, 27, 17}, RGB(0, 0, 255), {7, 0, 34, 24}},
      {"no border", clWhite, {0, 0, 20, 10}, RGB(0, 0, 255), {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    canvas.Picture = Bitmap::Filled(34, 24, c.border);
    Surface surface(canvas.Picture);
    surface.brush.Color = c.rightBorder;
    surface.FillRect({c.left.right, 0, 34, 24});
    surface.Draw(c.left.left, c.left.top, inside);
    const Bitmap original = canvas.Picture;
    canvas.AutoCrop();
    if (c.kept.Empty()) {
      EXPECT_EQ(canvas.Picture, original);
      EXPECT_EQ(canvas.UndoCount, 0);
      continue;
    }
    EXPECT_EQ(canvas.Picture, effects::Cropped(original, c.kept));
    EXPECT_EQ(canvas.UndoCount, 1);
    canvas.Undo();
    EXPECT_EQ(canvas.Picture, original);
  }

  TCanvasImage white;
  white.Picture = Bitmap::Filled(30, 20, clWhite);
  white.AutoCrop();
  EXPECT_EQ(white.Picture, Bitmap::Filled(30, 20, clWhite));
  EXPECT_EQ(white.UndoCount, 0);
  EXPECT_TRUE(white.Saved);
}

// The Image menu's items: Crop to Selection is enabled exactly while a selection exists and
// answers Ctrl+Shift+X; the caption shows the new size.
TEST(CropCommands, TheMenuItemsFollowTheSelectionAndTheCaptionTheSize) {
  test::ScopedSettings settings;
  const std::unique_ptr<TPaintForm> form = test::StartMainWindow();
  TCanvasImage& canvas = *form->CanvasImage;
  canvas.Picture = StripedPicture(60, 40);
  canvas.Paint();
  form->UpdateCommands();
  EXPECT_FALSE(form->CropMenu->isEnabled());
  EXPECT_TRUE(form->AutoCropMenu->isEnabled());

  canvas.SetPainter(ptSelect);
  Drag(canvas, {{10, 5}, {30, 25}});
  form->UpdateCommands();
  EXPECT_TRUE(form->CropMenu->isEnabled());
  form->FocusCanvas();
  QTest::keyClick(form->CanvasPanel, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(canvas.Picture, effects::Cropped(StripedPicture(60, 40), {10, 5, 30, 25}));
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("[20, 20]")))
      << form->windowTitle().toStdString();
  form->UpdateCommands();
  EXPECT_FALSE(form->CropMenu->isEnabled());
  // Without a selection the key does nothing.
  QTest::keyClick(form->CanvasPanel, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(canvas.Picture.Width(), 20);
}

}  // namespace
}  // namespace quillo
