// A real wheel over the view: xdotool presses buttons 4 to 7 on the X server, with Ctrl or
// Shift held, and the main window zooms and scrolls as X delivers them.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/PaintMain.h"
#include "app/ViewNavigation.h"
#include "canvas/CanvasImage.h"
#include "tests/support/TempDir.h"
#include "tests/x11/X11Test.h"

namespace quillo {
namespace {

// Each test gets a shown main window holding a 900 × 700 white picture, scrolled to (100, 50).
// Real button presses are sent through xdotool.
class WheelX11 : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    // If `xdotool version` does not finish, xdotool is missing, and the test is skipped.
    if (!test::RunWithEvents(QStringLiteral("xdotool"), {QStringLiteral("version")}).finished) {
      GTEST_SKIP() << "no xdotool (package xdotool)";
    }
    form_ = std::make_unique<TPaintForm>(QStringList{});
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    form_->CanvasImage->Picture = Bitmap::Filled(900, 700, clWhite);
    form_->CanvasImage->Paint();
    // A false predicate simply lets events run for 200 ms, so the scroll bars take the picture's
    // size. Before that, setValue would be clamped to an empty range.
    test::WaitWithEvents([] { return false; }, 200);
    Horizontal()->setValue(100);
    Vertical()->setValue(50);
  }
  // Releases both keys in case a Click failed between keydown and keyup, so no key stays held into
  // the next test.
  void TearDown() override { Xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+shift")}); }

  QScrollBar* Horizontal() { return form_->ScrollBox->horizontalScrollBar(); }
  QScrollBar* Vertical() { return form_->ScrollBox->verticalScrollBar(); }

  static void Xdotool(const QStringList& arguments) {
    const test::ProgramRun run = test::RunWithEvents(QStringLiteral("xdotool"), arguments);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.errors.toStdString();
  }
  // Button `button` clicked at the view's point `at` with `key` held ("" for none), then the
  // events until `done` holds.
  void Click(QPoint at, int button, const QString& key, const std::function<bool()>& done) {
    // xdotool works in screen coordinates, so the view's point is mapped to the screen first.
    const QPoint global = form_->ScrollBox->viewport()->mapToGlobal(at);
    QStringList arguments{QStringLiteral("mousemove"), QString::number(global.x()),
                          QString::number(global.y())};
    // Key down, click and key up go to one xdotool run, so the key is held during the click.
    if (!key.isEmpty()) arguments << QStringLiteral("keydown") << key;
    arguments << QStringLiteral("click") << QString::number(button);
    if (!key.isEmpty()) arguments << QStringLiteral("keyup") << key;
    Xdotool(arguments);
    // The check waits for the effect, because X delivers the events to this program only after
    // xdotool has run.
    EXPECT_TRUE(test::WaitWithEvents(done, 3000));
  }

  test::ScopedSettings settings_;
  std::unique_ptr<TPaintForm> form_;
};

TEST_F(WheelX11, CtrlAndShiftWheelsAndTheSidewaysButtons) {
  const QPoint pointer(250, 150);
  TCanvasImage& canvas = *form_->CanvasImage;
  // Button 4 is a wheel turn up; with Ctrl it zooms in from 1 to 2.
  Click(pointer, 4, QStringLiteral("ctrl"), [&] { return canvas.ZoomSize() == 2; });
  EXPECT_EQ(Horizontal()->value(), ScrollKeepingPoint(100, 250, 1, 2));
  EXPECT_EQ(Vertical()->value(), ScrollKeepingPoint(50, 150, 1, 2));
  Click(pointer, 5, QStringLiteral("ctrl"), [&] { return canvas.ZoomSize() == 1; });
  // Zooming back out with button 5 must restore the old position exactly.
  EXPECT_EQ(Horizontal()->value(), 100);
  EXPECT_EQ(Vertical()->value(), 50);

  // With Shift, wheel down scrolls right instead of down.
  Click(pointer, 5, QStringLiteral("shift"), [&] { return Horizontal()->value() > 100; });
  EXPECT_EQ(Vertical()->value(), 50) << "Shift+wheel down scrolls right, not a page down";
  const int right = Horizontal()->value();
  // Buttons 6 and 7 are the sideways wheel, left and right.
  Click(pointer, 6, QString(), [&] { return Horizontal()->value() < right; });
  // One step right after one step left must land back exactly on `right`.
  Click(pointer, 7, QString(), [&] { return Horizontal()->value() == right; });
  // A plain wheel down scrolls vertically and leaves the horizontal position alone.
  Click(pointer, 5, QString(), [&] { return Vertical()->value() > 50; });
  EXPECT_EQ(Horizontal()->value(), right);
}

}  // namespace
}  // namespace quillo
