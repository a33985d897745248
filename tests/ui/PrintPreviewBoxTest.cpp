// The print preview: painting the sheet, the drag, the double-click and the hit test.

#include "printing/PrintPreviewBox.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>

#include "platform/qt/Cursors.h"

namespace quillo {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  // Number of paint events seen since this filter was installed.
  int paints = 0;
  // Returns false, so each event, paint included, still reaches the watched widget after being
  // counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Builds a width by height image of one opaque colour.
QImage Solid(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(color);
  return image;
}

struct Preview : testing::Test {
  TPrintPreviewBox box;
  int moved = 0;
  // Each test starts with a shown box that holds a 10 by 10 red picture and counts OnImageMoved
  // calls; it waits for the window to be exposed before anything grabs it.
  Preview() {
    box.OnImageMoved = [this] { ++moved; };
    box.SetPicture(Solid(10, 10, Qt::red));
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  // Colour at widget coordinates x, y, read from a fresh rendering of the whole box.
  QRgb At(int x, int y) { return box.grab().toImage().pixel(x, y); }
  QRgb Margin() const { return box.palette().color(QPalette::Window).rgb(); }
};

TEST_F(Preview, StartsAsASmallSheet) {
  // The area rect {4, 8, 126, 162} is left, top, right, bottom in widget pixels, so the area is
  // 122 wide and 154 high. Those are the sizes later passed to SetPrintableArea and used for
  // centring.
  EXPECT_EQ(box.size(), QSize(130, 170));
  EXPECT_EQ(box.PrintableArea().rect, (Rect{4, 8, 126, 162}));
  EXPECT_EQ(box.ImagePlace().rect, (Rect{4, 8, 104, 108}));
  EXPECT_NE(Margin(), qRgb(255, 255, 255));
  EXPECT_NE(Margin(), qRgb(0, 0, 0));
}

TEST_F(Preview, PaintsMarginsPaperAndPictureClippedToTheArea) {
  box.SetImagePlace(-2, 50, 20, 20);  // hangs over the left margin
  // Place coordinates are relative to the area's corner: -2 + 4 = 2 and 50 + 8 = 58. Right and
  // bottom add the size of 20.
  EXPECT_EQ(box.ImagePlace().rect, (Rect{2, 58, 22, 78}));
  EXPECT_EQ(At(3, 60), Margin());         // the part under the margin is hidden
  EXPECT_EQ(At(4, 60), qRgb(255, 0, 0));  // the rest is drawn
  // Painting treats right and bottom as exclusive: 21, 77 is the last red pixel of the rect that
  // ends at 22, 78.
  EXPECT_EQ(At(21, 77), qRgb(255, 0, 0));
  EXPECT_EQ(At(22, 60), qRgb(255, 255, 255));  // paper beside it
  // Probes the top margin (y below 8), then the right one (x from 126) and the bottom one (y from
  // 162).
  EXPECT_EQ(At(64, 4), Margin());
  EXPECT_EQ(At(127, 100), Margin());
  EXPECT_EQ(At(64, 165), Margin());
}

TEST_F(Preview, UnchangedPlaceOrAreaDoesNotRepaint) {
  box.SetImagePlace(5, 6, 30, 40);
  box.SetPrintableArea(4, 8, 122, 154);
  PaintCounter counter;
  box.installEventFilter(&counter);
  // Setting the same place and area again must cause no paint, while moving the top by one pixel
  // must cause exactly one.
  box.SetImagePlace(5, 6, 30, 40);
  box.SetPrintableArea(4, 8, 122, 154);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  box.SetImagePlace(5, 7, 30, 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
}

TEST_F(Preview, DraggingMovesThePictureAndTellsTheOwnerOnRelease) {
  box.SetImagePlace(10, 10, 20, 20);  // absolute 14, 18 to 34, 38
  QTest::mousePress(&box, Qt::LeftButton, {}, {20, 20});
  QTest::mouseMove(&box, {25, 23});
  // Displacement is measured from the press point, not summed over the moves: the last move ends 5
  // left and 7 up of the press, giving 14 - 5 = 9 and 18 - 7 = 11.
  QTest::mouseMove(&box, {15, 13});
  EXPECT_EQ(box.ImagePlace().rect, (Rect{9, 11, 29, 31}));
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(ControlCursor(box), crSizeAll);
  QTest::mouseRelease(&box, Qt::LeftButton, {}, {15, 13});
  EXPECT_EQ(moved, 1);
  // ImagePlace().left and top are relative to the area while rect is in widget pixels: 9 - 4 = 5
  // and 11 - 8 = 3.
  EXPECT_EQ(box.ImagePlace().left, 5);
  EXPECT_EQ(box.ImagePlace().top, 3);
  // Dragged partly out of the area: the part outside shows the margin colour.
  QTest::mousePress(&box, Qt::LeftButton, {}, {10, 15});
  // The press at 10, 15 falls on the visible picture (x 9 to 28). Moving 8 left gives left 5 - 8 =
  // -3, which is absolute x 1, so column 2 lies under the margin.
  QTest::mouseMove(&box, {2, 15});
  QTest::mouseRelease(&box, Qt::LeftButton, {}, {2, 15});
  EXPECT_EQ(box.ImagePlace().left, -3);
  EXPECT_EQ(At(2, 20), Margin());
  EXPECT_EQ(At(4, 20), qRgb(255, 0, 0));
  // With no button held, hovering away from the picture brings back the default cursor.
  QTest::mouseMove(&box, {100, 100});
  EXPECT_EQ(ControlCursor(box), crDefault);
}

TEST_F(Preview, PressesThatMissThePictureDoNotDrag) {
  // Absolute rect {0, 18, 20, 38}; the area starts at x 4, so columns 0 to 3 are never drawn.
  box.SetImagePlace(-4, 10, 20, 20);  // its left 4 pixels lie under the margin
  struct Case {
    const char* name;
    Qt::MouseButton button;
    QPoint at;
  };
  const Case cases[] = {
      {"on the picture under the margin", Qt::LeftButton, {2, 20}},
      {"on the paper", Qt::LeftButton, {60, 60}},
      {"right button on the picture", Qt::RightButton, {10, 20}},
  };
  // Each case presses, moves 10 right and 10 down, then releases. The place must stay put, so no
  // case may start a drag.
  for (const Case& c : cases) {
    QTest::mousePress(&box, c.button, {}, c.at);
    QTest::mouseMove(&box, c.at + QPoint(10, 10));
    QTest::mouseRelease(&box, c.button, {}, c.at + QPoint(10, 10));
    EXPECT_EQ(box.ImagePlace().rect, (Rect{0, 18, 20, 38})) << c.name;
  }
  EXPECT_EQ(moved, 0);
  // The edges of the picture count as hits.
  EXPECT_TRUE(box.HitsPicture(20, 38));
  EXPECT_FALSE(box.HitsPicture(21, 38));
}

TEST_F(Preview, DoubleClickCentresThePictureInTheArea) {
  box.SetImagePlace(0, 0, 21, 31);
  QTest::mouseDClick(&box, Qt::LeftButton, {}, {10, 10});
  // Centring uses integer division: (122 - 21) / 2 = 50 and (154 - 31) / 2 = 61.
  EXPECT_EQ(box.ImagePlace().left, (122 - 21) / 2);
  EXPECT_EQ(box.ImagePlace().top, (154 - 31) / 2);
  EXPECT_EQ(moved, 1);
  box.SetImagePlace(0, 0, 201, 300);  // larger than the area
  // Called directly, with no mouse event. A picture larger than the area gets negative offsets,
  // truncated toward zero: -79 / 2 = -39 and -146 / 2 = -73.
  box.DblClick();
  EXPECT_EQ(box.ImagePlace().left, -39);
  EXPECT_EQ(box.ImagePlace().top, -73);
}

TEST_F(Preview, AnEnlargedPictureStaysSharp) {
  QImage checker(2, 1, QImage::Format_RGB888);
  checker.setPixelColor(0, 0, Qt::black);
  checker.setPixelColor(1, 0, Qt::white);
  box.SetPicture(checker);
  // Each source pixel spans 20 columns, so black ends at x 4 + 19 and white starts at 24, with no
  // blended column in between.
  box.SetImagePlace(0, 0, 40, 20);
  EXPECT_EQ(At(4 + 19, 10), qRgb(0, 0, 0));
  EXPECT_EQ(At(4 + 20, 10), qRgb(255, 255, 255));
  // Planned far larger than the preview: drawn through a transform, just as sharp.
  box.SetImagePlace(-1990, 0, 4000, 100);
  // The left edge is 4 - 1990 = -1986 and each source pixel is 2000 wide, so white begins at -1986
  // + 2000 = 14.
  EXPECT_EQ(At(13, 10), qRgb(0, 0, 0));
  EXPECT_EQ(At(14, 10), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace quillo
