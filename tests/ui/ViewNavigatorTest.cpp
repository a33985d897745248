// The wheel and the middle button over the view: the arithmetic, then the main window driven by
// QWheelEvents and mouse events as the offscreen platform delivers them.

#include "app/ViewNavigator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <memory>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "app/ViewNavigation.h"
#include "canvas/CanvasImage.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"

namespace quillo {
namespace {

TEST(ViewNavigation, ZoomLevelsStopAtTheEnds) {
  const struct {
    int zoom, steps, result;
  } kCases[] = {
      {1, 1, 2},  {2, 1, 4},  {4, 1, 6},  {6, 1, 8},   {8, 1, 8},
      {8, -1, 6}, {2, -1, 1}, {1, -1, 1}, {1, 100, 8}, {8, -100, 1},
      {3, 1, 4},  {3, -1, 2}, {5, 0, 5},  {4, 2, 8},   {1, 2147483647 / 120, 8},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SteppedZoom(c.zoom, c.steps), c.result) << c.zoom << " by " << c.steps;
  }
}

TEST(ViewNavigation, ThePointUnderThePointerStays) {
  // All four cases are consistent with picture x = scroll + pointer − 3. For the first, 100 + 250
  // − 3 = 347; at zoom 2 that is 694, plus 3 is 697, minus the pointer's 250 gives 447.
  EXPECT_EQ(ScrollKeepingPoint(100, 250, 1, 2), 447);
  EXPECT_EQ(ScrollKeepingPoint(447, 250, 2, 4), 1141);
  EXPECT_EQ(ScrollKeepingPoint(1141, 250, 4, 2), 447);
  EXPECT_EQ(ScrollKeepingPoint(0, 0, 1, 8), -21) << "left of the range: the scroll bar clamps";
}

TEST(ViewNavigation, NotchesGatherSmallStepsAndATurnBackStartsAfresh) {
  WheelNotches notches;
  int total = 0;
  // A notch is 120 units: seven 15-unit steps make 105 and give nothing, and the eighth reaches
  // 120.
  for (int i = 0; i < 7; ++i) total += notches.Add(15);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(notches.Add(15), 1) << "eight 15-unit steps make one notch";
  EXPECT_EQ(notches.Add(100), 0);
  EXPECT_EQ(notches.Add(-100), 0) << "the 100 gathered are dropped";
  // The -100 after the turn started a new count, so the next -20 makes -120 and gives one notch.
  EXPECT_EQ(notches.Add(-20), -1);
  EXPECT_EQ(notches.Add(12000), 100);
  // -2147483647 / 120 truncates to -17895697 notches, and nothing overflows.
  EXPECT_EQ(notches.Add(-2147483647), -17895697);
}

// A 900 x 700 picture whose every pixel tells its place, in the main window.
class ViewNavigatorTest : public testing::Test {
 protected:
  void SetUp() override {
    form_ = test::StartMainWindow();
    // Red is x's low byte, green is y's low byte, and blue is x / 256 * 16 + y / 256. For example,
    // (347, 197) gives 91, 197, 16, the colour the status bar shows in the first test.
    Bitmap picture(900, 700);
    for (int y = 0; y < 700; ++y) {
      for (int x = 0; x < 900; ++x) {
        picture.SetPixel(x, y,
                         RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                             static_cast<std::uint8_t>(x / 256 * 16 + y / 256)));
      }
    }
    Canvas().Picture = picture;
    Canvas().Paint();
    // Events are processed so the scroll ranges grow to the new picture before the scroll bars are
    // set to (100, 50).
    QCoreApplication::processEvents();
    Horizontal()->setValue(100);
    Vertical()->setValue(50);
  }

  TCanvasImage& Canvas() { return *form_->CanvasImage; }
  QScrollBar* Horizontal() { return form_->ScrollBox->horizontalScrollBar(); }
  QScrollBar* Vertical() { return form_->ScrollBox->verticalScrollBar(); }
  QWidget* Viewport() { return form_->ScrollBox->viewport(); }

  // A wheel event over the canvas at viewport point `at`, sent to `receiver` (the canvas, or
  // the viewport, where a wheel the canvas leaves goes on to).
  void Wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers,
             Qt::MouseButtons buttons = Qt::NoButton, QPoint pixels = {},
             QWidget* receiver = nullptr) {
    // Both positions are taken from the viewport point through global coordinates, so the
    // receiver's own offset inside the viewport doesn't matter.
    receiver = receiver != nullptr ? receiver : &Canvas();
    const QPoint global = Viewport()->mapToGlobal(at);
    QWheelEvent event(receiver->mapFromGlobal(global), global, pixels, angle, buttons, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &event);
  }
  void CtrlWheel(QPoint at, int delta) { Wheel(at, {0, delta}, Qt::ControlModifier); }

  // A mouse event at viewport point `at`, sent to the canvas as its grab would.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPoint global = Viewport()->mapToGlobal(at);
    QMouseEvent event(type, Canvas().mapFromGlobal(global), global, button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&Canvas(), &event);
  }

  // The colour the view shows at viewport point `at`.
  TColor Shown(QPoint at) {
    const QImage image = Viewport()->grab().toImage();
    // The grabbed image is in device pixels, so the point is scaled by its ratio.
    const QRgb rgb = image.pixel(at * image.devicePixelRatio());
    return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
               static_cast<std::uint8_t>(qBlue(rgb)));
  }

  test::ScopedSettings settings_;
  std::unique_ptr<TPaintForm> form_;
};

TEST_F(ViewNavigatorTest, CtrlWheelZoomsAtThePointer) {
  const QPoint pointer(250, 150);
  ASSERT_EQ(Horizontal()->value(), 100);
  // With the view scrolled to (100, 50), the pointer at (250, 150) is over picture pixel (347,
  // 197).
  const TColor under = Canvas().Picture.Pixel(347, 197);
  ASSERT_EQ(Shown(pointer), under);
  Canvas().SetPainter(TPainterType::ptSelect);

  CtrlWheel(pointer, 120);
  EXPECT_EQ(Canvas().ZoomSize(), 2);
  EXPECT_EQ(Horizontal()->value(), 447);
  // The vertical value follows the same rule: (50 + 150 − 3) × 2 + 3 − 150 = 247.
  EXPECT_EQ(Vertical()->value(), 247);
  EXPECT_EQ(Shown(pointer), under);
  EXPECT_EQ(Canvas().Painter(), TPainterType::ptSelect) << "the zoom keys' tool rule";
  EXPECT_EQ(form_->PanelText(0), QStringLiteral("347,197"));
  EXPECT_EQ(form_->PanelText(2), QStringLiteral("RGB  91: 197:  16"));

  CtrlWheel(pointer, 120);
  EXPECT_EQ(Canvas().ZoomSize(), 4);
  EXPECT_EQ(Horizontal()->value(), 1141);
  EXPECT_EQ(Shown(pointer), under);
  EXPECT_TRUE(form_->GridMenu->isEnabled()) << "the zoom's followers ran";

  // Back down in eight 15-unit steps of a fine wheel: one level.
  for (int i = 0; i < 7; ++i) CtrlWheel(pointer, -15);
  EXPECT_EQ(Canvas().ZoomSize(), 4);
  CtrlWheel(pointer, -15);
  EXPECT_EQ(Canvas().ZoomSize(), 2);
  EXPECT_EQ(Horizontal()->value(), 447);
  EXPECT_EQ(Shown(pointer), under);
}

// A touchpad pinch steps the levels as the wheel does: a quarter of scale a level, kept between
// events, at the fingers' place.
TEST_F(ViewNavigatorTest, APinchStepsLikeTheWheel) {
  const QPoint pointer(250, 150);
  const QPoint global = Viewport()->mapToGlobal(pointer);
  // value is the pinch's scale change for one event. Three events of 0.1 cross the quarter needed
  // for one level.
  const auto pinch = [&](double value) {
    QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              Canvas().mapFromGlobal(global), Canvas().mapFromGlobal(global),
                              global, value, QPointF());
    QApplication::sendEvent(&Canvas(), &event);
  };
  pinch(0.1);
  pinch(0.1);
  EXPECT_EQ(Canvas().ZoomSize(), 1);
  pinch(0.1);
  EXPECT_EQ(Canvas().ZoomSize(), 2);
  EXPECT_EQ(Horizontal()->value(), 447);
  pinch(-0.3);
  EXPECT_EQ(Canvas().ZoomSize(), 1) << "a pinch the other way starts afresh";
  // Back at zoom 1, the scroll returns to 100: (447 + 250 − 3) / 2 + 3 − 250.
  EXPECT_EQ(Horizontal()->value(), 100);
}

TEST_F(ViewNavigatorTest, NothingAtTheLastLevelOrWhileAButtonIsHeld) {
  const QPoint pointer(250, 150);
  // 12000 units is 100 notches, far past the top level, so the zoom clamps at 8.
  CtrlWheel(pointer, 12000);  // one event of 100 notches
  EXPECT_EQ(Canvas().ZoomSize(), 8);
  const int left = Horizontal()->value();
  const int top = Vertical()->value();
  CtrlWheel(pointer, 120);
  EXPECT_EQ(Canvas().ZoomSize(), 8);
  EXPECT_EQ(Horizontal()->value(), left);
  EXPECT_EQ(Vertical()->value(), top);

  // With the left button held, the wheel is ignored entirely.
  Wheel(pointer, {0, -120}, Qt::ControlModifier, Qt::LeftButton);
  EXPECT_EQ(Canvas().ZoomSize(), 8) << "during a left drag";
  EXPECT_EQ(Vertical()->value(), top) << "and no page step either";
}

TEST_F(ViewNavigatorTest, ShiftWheelScrollsSideways) {
  // One wheel notch scrolls the scroll bar's single step times the system's wheel lines.
  const int step = Horizontal()->singleStep() * QApplication::wheelScrollLines();
  Wheel({250, 150}, {0, -120}, Qt::ShiftModifier);
  EXPECT_EQ(Horizontal()->value(), 100 + step) << "down is right";
  EXPECT_EQ(Vertical()->value(), 50);
  Wheel({250, 150}, {0, 120}, Qt::ShiftModifier);
  EXPECT_EQ(Horizontal()->value(), 100);
  Wheel({250, 150}, {0, -24}, Qt::ShiftModifier, Qt::NoButton, {0, -37});
  // A pixel delta of -37 moves 37 pixels right, so 100 becomes 137. The status bar then reads 137
  // + 250 − 3 = 384.
  EXPECT_EQ(Horizontal()->value(), 137) << "pixel deltas scroll by pixels";
  EXPECT_EQ(Vertical()->value(), 50);
  EXPECT_EQ(form_->PanelText(0), QStringLiteral("384,197"));

  // A plain wheel is the scroll box's; the status bar then shows the point now under it.
  const int down = Vertical()->singleStep() * QApplication::wheelScrollLines();
  // The event goes to the viewport, as a wheel the canvas passes on would. processEvents lets the
  // status bar catch up with the scroll.
  Wheel({250, 150}, {0, -120}, Qt::NoModifier, Qt::NoButton, {}, Viewport());
  QCoreApplication::processEvents();
  EXPECT_EQ(Vertical()->value(), 50 + down);
  EXPECT_EQ(Horizontal()->value(), 137);
  EXPECT_EQ(form_->PanelText(0), QStringLiteral("384,%1").arg(197 + down));
}

TEST_F(ViewNavigatorTest, AMiddleDragMovesTheViewWithThePointer) {
  const Bitmap before = Canvas().Picture;
  const QPoint start(300, 200);
  Mouse(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
  Mouse(QEvent::MouseMove, start + QPoint(-60, -30), Qt::NoButton, Qt::MiddleButton);
  Mouse(QEvent::MouseMove, start + QPoint(-120, -80), Qt::NoButton, Qt::MiddleButton);
  // The two moves end 120 left and 80 up of the press, so the view scrolls by (120, 80) from (100,
  // 50). The status bar reads 220 + 180 − 3 = 397 and 130 + 120 − 3 = 247.
  EXPECT_EQ(Horizontal()->value(), 220);
  EXPECT_EQ(Vertical()->value(), 130);
  EXPECT_EQ(form_->PanelText(0), QStringLiteral("397,247")) << "the point now under it";

  // The left button does nothing meanwhile.
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::MiddleButton | Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::MiddleButton);
  EXPECT_EQ(Canvas().Picture, before);

  // A move far past the picture clamps both scroll bars at their maximum.
  Mouse(QEvent::MouseMove, start + QPoint(-5000, -5000), Qt::NoButton, Qt::MiddleButton);
  EXPECT_EQ(Horizontal()->value(), Horizontal()->maximum());
  EXPECT_EQ(Vertical()->value(), Vertical()->maximum());
  Mouse(QEvent::MouseButtonRelease, start, Qt::MiddleButton, Qt::NoButton);
  // Releasing the middle button removes the override cursor and ends panning, and the picture is
  // unchanged.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(form_->ViewNavigator->Panning());
  EXPECT_EQ(Canvas().Picture, before);
}

}  // namespace
}  // namespace quillo
