// The marker lines, and the canvas taking presses on them as its own.

#include "canvas/PointLine.h"

#include <gtest/gtest.h>

#include <QTest>

#include "canvas/CanvasImage.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

TEST(PointLine, TurningItSwapsWidthAndHeight) {
  TPointLine line;
  // A new line is 65 x 1, horizontal, and of type ptNot.
  EXPECT_EQ(line.size(), QSize(65, 1));
  EXPECT_EQ(line.LineType(), TPointLineType::ptNot);
  line.SetOrientation(TPointLineOrientation::poVertical);
  EXPECT_EQ(line.size(), QSize(1, 65));
  // Setting the orientation it already has leaves the size alone rather than swapping it again.
  line.SetOrientation(TPointLineOrientation::poVertical);
  EXPECT_EQ(line.size(), QSize(1, 65));
}

TEST(PointLine, RubberBandDotsAreBlackOnEvenColumnsAndOddRows) {
  TPointLine across;
  across.resize(6, 1);
  // grab() paints the widget off screen; 6 x 1 is enough to see black at columns 0 and 2 but not
  // at column 1.
  const QImage a = across.grab().toImage();
  EXPECT_EQ(a.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(a.pixel(2, 0), qRgb(0, 0, 0));
  EXPECT_NE(a.pixel(1, 0), qRgb(0, 0, 0));

  TPointLine down;
  down.SetOrientation(TPointLineOrientation::poVertical);
  // A vertical line has a gap at row 0 and its first dot at row 1.
  const QImage d = down.grab().toImage();
  EXPECT_NE(d.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(d.pixel(0, 1), qRgb(0, 0, 0));
}

// A panel holding a canvas at (3, 3) and one marker line, as the main window lays them out.
struct Panel {
  QWidget widget;
  // Declared after widget, so widget exists when these initialisers run and takes both as
  // children; it deletes them when the panel goes.
  TCanvasImage* canvas = new TCanvasImage(&widget);
  TPointLine* line = new TPointLine(&widget);

  Panel() {
    widget.resize(400, 300);
    canvas->move(3, 3);
    // Canvas picture point (x, y) is panel point (x + 3, y + 3); the line sits at (13, 23).
    line->setGeometry(13, 23, 40, 1);
    canvas->SetSelTop(line);
    widget.show();
  }
};

TEST(PointLine, AFrameMarkerPassesTheMouseToTheCanvas) {
  Panel panel;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.widget));
  // The frame type; the default ptNot, kept in the next test, is the rubber band.
  panel.line->SetLineType(TPointLineType::ptBtnShadow);
  test::CanvasEvents events(*panel.canvas);
  QPoint down;
  panel.canvas->OnMouseDown = [&](TMouseButton, TShiftState, int x, int y) { down = {x, y}; };
  QTest::mouseClick(panel.line, Qt::LeftButton, {}, QPoint(5, 0));
  EXPECT_EQ(down, QPoint(15, 20));  // 13 + 5 - 3, 23 + 0 - 3
  // The forwarded press drew with the default black pen at that point.
  EXPECT_EQ(panel.canvas->Picture.Pixel(15, 20), clBlack);
  EXPECT_EQ(ControlCursor(*panel.line), 7);  // the line shows the canvas's cursor
}

TEST(PointLine, TheRubberBandIgnoresTheMouse) {
  Panel panel;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.widget));
  test::CanvasEvents events(*panel.canvas);
  QTest::mouseClick(panel.line, Qt::LeftButton, {}, QPoint(5, 0));
  EXPECT_EQ(events.All(), "");
  EXPECT_EQ(panel.canvas->UndoCount, 0);
}

TEST(PointLine, TheCanvasShowsAndHidesItsMarkers) {
  Panel panel;
  panel.canvas->ShowMarkers(false);
  EXPECT_FALSE(panel.line->isVisible());
  panel.canvas->ShowMarkers(true);
  EXPECT_TRUE(panel.line->isVisible());
  // Deleting a Qt child takes it off widget's children, so the panel will not delete it twice;
  // panel.line dangles and is not used again.
  delete panel.line;  // a marker that went away is skipped
  panel.canvas->ShowMarkers(false);
  EXPECT_EQ(panel.canvas->SelTop(), nullptr);
}

}  // namespace
}  // namespace quillo
