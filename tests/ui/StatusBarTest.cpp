// The status bar's read-outs and the canvas panel's margin: the edge zones, resizing the
// picture by dragging an edge, and the margin's presses with a selection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <memory>

#include "app/CanvasEdges.h"
#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "colors/ColorPalette.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"

namespace quillo {
namespace {

using test::Move;
using test::Press;
using test::Release;

// Row 251 is in both the right edge's rows and the corner's; the corner is tested first.
TEST(CanvasEdges, ZonesAroundA300By250CanvasAtZoom1) {
  struct Row {
    int x, y;
    TCursor zone;
  };
  // Per this table the right edge's zone runs over x 303 to 306 (302 and 307 fall outside), and
  // the corner reaches x 301 to 306 and y 251 to 256, with x 300 beside it outside; at x 150
  // neither y 250 nor y 257 is in a zone.
  const Row rows[] = {
      {303, 0, crSizeWE},     {306, 250, crSizeWE},   {302, 100, crDefault},  {307, 100, crDefault},
      {301, 251, crSizeNWSE}, {306, 256, crSizeNWSE}, {303, 252, crSizeNWSE}, {300, 251, crDefault},
      {0, 253, crSizeNS},     {301, 253, crSizeNWSE}, {150, 257, crDefault},  {150, 250, crDefault},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EdgeZone(row.x, row.y, 300, 250), row.zone) << row.x << "," << row.y;
  }
}

TEST(CanvasEdges, DragResults) {
  struct Row {
    const char* name;
    TCursor edge;
    int dx, dy, zoom;
    int width, height;
  };
  const Row rows[] = {
      {"corner at zoom 2", crSizeNWSE, 21, 11, 2, 310, 255},
      {"right edge keeps the height", crSizeWE, 21, 11, 2, 310, 250},
      {"bottom edge keeps the width", crSizeNS, 21, 11, 2, 300, 255},
      {"far up and left", crSizeNWSE, -5000, -5000, 1, 1, 1},
      {"no move", crSizeNWSE, 0, 0, 4, 300, 250},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every drag starts 4 pixels past the zoomed corner. At zoom 2, 21 pointer pixels become 10
    // picture pixels and 11 become 5, so 300 x 250 turns into 310 x 255; the -5000 row shows that
    // neither side drops below 1.
    const int w = 300 * row.zoom;
    const int h = 250 * row.zoom;
    const EdgeDragSize size =
        EdgeDragResult(row.edge, w + 4, h + 4, w + 4 + row.dx, h + 4 + row.dy, w, h, row.zoom);
    EXPECT_EQ(size.width, row.width);
    EXPECT_EQ(size.height, row.height);
  }
}

// Runs pending events for three rounds, so events posted while earlier ones are handled also get
// processed before a check.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Each test gets a new 900 x 700 form, shown and exposed. settings_ is declared before form_, so
// it is built first and destroyed after the form.
class StatusBar : public testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TPaintForm>();
    form_->resize(900, 700);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    Settle();
  }
  TPaintForm& Form() { return *form_; }
  TCanvasImage& Canvas() { return *form_->CanvasImage; }
  std::string Panel(int i) { return form_->PanelText(i).toStdString(); }

  test::ScopedSettings settings_;
  std::unique_ptr<TPaintForm> form_;
};

TEST_F(StatusBar, PositionAndColourUnderThePointer) {
  Canvas().SetZoomSize(2);
  Canvas().Picture.SetPixel(50, 25, RGB(0, 128, 255));
  // At zoom 2 the pointer (101, 51) halves to picture pixel (50, 25), the one set above.
  Move(&Canvas(), {101, 51});
  EXPECT_EQ(Panel(0), "50,25");
  EXPECT_EQ(Panel(2), "RGB   0: 128: 255");
  EXPECT_EQ(Panel(3), "");

  // Held beyond the picture by a drag, the read-out shows white and reads no pixel.
  Move(&Canvas(), {900, -7});
  EXPECT_EQ(Panel(2), "RGB 255: 255: 255");

  // Over the rest of the window both go.
  Move(Form().ToolPanel, {5, 5});
  EXPECT_EQ(Panel(0), "");
  EXPECT_EQ(Panel(2), "");
}

TEST_F(StatusBar, ColourGridAndSelectionSize) {
  if (Form().ColorPalette->isVisible()) {
    Move(Form().ColorPalette, {10, 10});
    const TColor shown = Form().ColorPalette->ColorAt(10, 10);
    // %3d pads each channel to three columns, which is why 0 reads as two spaces and a 0 in the
    // first test.
    EXPECT_EQ(Panel(2),
              QString::asprintf("RGB %3d: %3d: %3d", RedOf(shown), GreenOf(shown), BlueOf(shown))
                  .toStdString());
  }
  // x -1 lies off the grid and clears the colour read-out.
  Form().ColorPaletteMouseMove(-1, 5);
  EXPECT_EQ(Panel(2), "");

  // A negative width is shown by its size, so -20 reads 20; OnSelected then clears the panel.
  Canvas().SelWidth = -20;
  Canvas().SelHeight = 15;
  Canvas().OnSelecting();
  EXPECT_EQ(Panel(1), "20x15");
  Canvas().OnSelected();
  EXPECT_EQ(Panel(1), "");
}

TEST_F(StatusBar, DraggingTheCornerAtZoom2ResizesThePicture) {
  Canvas().SetZoomSize(2);
  Settle();
  TPanel* panel = Form().CanvasPanel;
  // The 300 x 250 picture is 600 x 500 control pixels at zoom 2; 4 more puts the pointer in the
  // corner zone, as in DragResults.
  const QPoint start(600 + 4, 500 + 4);
  Move(panel, start);
  EXPECT_EQ(ControlCursor(*panel), crSizeNWSE);
  Press(panel, start);
  EXPECT_TRUE(Form().PointLineRight->isVisible());
  EXPECT_EQ(Form().PointLineRight->LineType(), TPointLineType::ptNot);
  Move(panel, start + QPoint(21, 11));
  EXPECT_EQ(Form().PointLineRight->x(), 621 + 3);
  EXPECT_EQ(Form().PointLineBottom->y(), 511 + 3);
  Release(panel, start + QPoint(21, 11));
  EXPECT_EQ(Canvas().Picture.Width(), 310);
  EXPECT_EQ(Canvas().Picture.Height(), 255);
  EXPECT_FALSE(Form().PointLineRight->isVisible());
  EXPECT_EQ(Form().PointLineRight->LineType(), TPointLineType::ptBtnShadow);
  // One Undo restores the width, so the resize is a single undo step.
  Canvas().Undo();
  EXPECT_EQ(Canvas().Picture.Width(), 300);
}

TEST_F(StatusBar, DraggingFarUpAndLeftLeavesOnePixel) {
  TPanel* panel = Form().CanvasPanel;
  // x 305 at zoom 1 is in the right edge's zone, so only the width changes, and it is held at 1.
  Move(panel, {305, 100});
  Press(panel, {305, 100});
  Move(panel, {-4000, -4000});
  Release(panel, {-4000, -4000});
  EXPECT_EQ(Canvas().Picture.Width(), 1);
  EXPECT_EQ(Canvas().Picture.Height(), 250);  // the right edge leaves the height
}

TEST_F(StatusBar, ASelectionTakesTheEdgesAwayAndAMarginClickEndsIt) {
  Canvas().SetPainter(TPainterType::ptSelect);
  Canvas().MouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
  Canvas().MouseMove(ssLeft, 50, 40);
  Canvas().MouseUp(TMouseButton::mbLeft, 0, 50, 40);
  ASSERT_NE(Canvas().SelectState, 0);

  // While a selection exists the margin gives no resize cursor, and a press there only ends the
  // selection: the width and the tool stay.
  TPanel* panel = Form().CanvasPanel;
  Move(panel, {305, 100});
  EXPECT_EQ(ControlCursor(*panel), crDefault);
  Press(panel, {305, 100});
  Release(panel, {305, 100});
  EXPECT_EQ(Canvas().Picture.Width(), 300);
  EXPECT_EQ(Canvas().SelectState, 0);
  EXPECT_EQ(Canvas().Painter(), TPainterType::ptSelect);
}

}  // namespace
}  // namespace quillo
