// The preview windows: the true-size preview's placement, where it puts the picture, and how
// the main window shows, closes and keeps it; the full-screen preview's centring, its keys and
// the colour it reports; the screen colour picker on a stand-in screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/FullScreenPreview.h"
#include "app/PaintMain.h"
#include "app/Panel.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "platform/Registry.h"
#include "platform/qt/Cursors.h"
#include "tests/support/FakeScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/Image.h"

namespace quillo {
namespace {

void Store(const char* name, const std::string& value) {
  WriteRegString(kRegPath, name, value);
}
std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}

// Where the preview shows the picture: the image's place inside the panel's border.
QPoint ImagePlace(const TTrueSizeForm& form) {
  // Negative values mean the image is shifted left or up inside the panel, so a later picture
  // column meets the border.
  return form.Image1->pos() - form.Panel1->contentsRect().topLeft();
}

// A picture whose pixel (x, y) is RGB(x, y, 7), so a colour tells where it came from.
QImage Ramp(int width, int height) {
  // Coordinates wrap at 256, so a wider or taller picture repeats its colours.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 7));
  }
  return image;
}

// Runs `act` on the modal window once `run` has opened it. A window still open after five
// seconds is closed, so a broken test fails instead of waiting.
// Runs `run`, and `act` on the full-screen preview once it shows modally meanwhile.
void WhileModal(const std::function<void()>& run,
                const std::function<void(TFullScreenPreviewForm&)>& act) {
  // run() blocks in the modal loop, and both timers fire inside it. poll looks for a full-screen
  // preview every 5 ms and acts on it once; acted keeps later ticks out.
  bool acted = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* modal = dynamic_cast<TFullScreenPreviewForm*>(QApplication::activeModalWidget());
    if (modal == nullptr || acted) return;
    acted = true;
    act(*modal);
  });
  poll.start(5);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    // The watchdog rejects whatever modal dialog is open after five seconds. run() then returns,
    // and acted stays false if the preview never came.
    if (auto* modal = dynamic_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
  });
  watchdog.start(5000);
  run();
  EXPECT_TRUE(acted);
}

void Click(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  // A press and a release on one spot, sent straight to the widget with no move.
  test::SendMouse(w, QEvent::MouseButtonPress, p, button, Qt::NoModifier);
  test::SendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoModifier);
}

// After a click closed a full-screen preview, presses are swallowed for a double-click time:
// the tests keep it short and wait it out, so that no click of theirs is taken for the second
// one of a double click.
class AfterClicksTest : public testing::Test {
 protected:
  // A 50 ms double-click time for every test of the fixture.
  void SetUp() override { QGuiApplication::styleHints()->setMouseDoubleClickInterval(50); }
  void TearDown() override {
    WaitOutDoubleClick();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval_);
  }
  // 80 ms outlasts the 50 ms interval set in SetUp.
  static void WaitOutDoubleClick() { QTest::qWait(80); }

 private:
  // Initialised when the fixture is constructed, before SetUp shortens the interval, so it keeps
  // the value TearDown puts back.
  const int interval_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
};

class TrueSizeFormTest : public testing::Test {
 protected:
  test::ScopedSettings settings_;
  TCanvasImage canvas_;
};

TEST_F(TrueSizeFormTest, StoredSizeAppliesOnlyAboveTheMinimumAndThePositionAlways) {
  // The stored size is taken only when the width is over 60 and the height over 70. 60 x 200 and
  // 200 x 70 fall back to 210 x 155, while 61 x 71 is kept. The stored place (30, 40) is used in
  // every case.
  const struct {
    const char* name;
    int width, height;
    QSize expected;
  } cases[] = {
      {"narrow", 50, 200, {210, 155}},
      {"width at the minimum", 60, 200, {210, 155}},
      {"height at the minimum", 200, 70, {210, 155}},
      {"just above", 61, 71, {61, 71}},
      {"large", 300, 240, {300, 240}},
  };
  for (const auto& c : cases) {
    Store("TrueSizeFormWidth", std::to_string(c.width));
    Store("TrueSizeFormHeight", std::to_string(c.height));
    Store("TrueSizeFormLeft", "30");
    Store("TrueSizeFormTop", "40");
    TTrueSizeForm form(nullptr, canvas_);
    EXPECT_EQ(form.size(), c.expected) << c.name;
    EXPECT_EQ(form.pos(), QPoint(30, 40)) << c.name;
    EXPECT_EQ(form.minimumSize(), QSize(60, 70)) << c.name;
    // Building the form does not show it.
    EXPECT_TRUE(form.isHidden()) << c.name;
  }
}

TEST_F(TrueSizeFormTest, FirstStartAtTheScreensCornerAndThePlacementIsStoredWhenItGoes) {
  {
    // With no placement stored yet, the form starts at (0, 0).
    TTrueSizeForm form(nullptr, canvas_);
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("True Size Preview"));
    form.resize(180, 120);
    form.move(25, 35);
  }
  // The placement is written when the form is destroyed at the end of the block above.
  EXPECT_EQ(Stored("TrueSizeFormTop"), "35");
  EXPECT_EQ(Stored("TrueSizeFormLeft"), "25");
  EXPECT_EQ(Stored("TrueSizeFormWidth"), "180");
  EXPECT_EQ(Stored("TrueSizeFormHeight"), "120");
}

TEST_F(TrueSizeFormTest, APlaceOffEveryScreenComesBackOntoOne) {
  Store("TrueSizeFormLeft", "-5000");
  Store("TrueSizeFormTop", "90000");
  TTrueSizeForm form(nullptr, canvas_);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A stored place of (-5000, 90000) is off any screen, and the form is moved so its frame meets
  // the primary screen's available area.
  EXPECT_TRUE(screen.intersects(form.frameGeometry())) << form.pos().x() << "," << form.pos().y();
}

// A 150 x 100 panel (inside its one-pixel border) over a 640 x 480 picture.
TEST_F(TrueSizeFormTest, TheFirstPixelTheCanvasShowsIsAtTheTopLeftWithoutEmptySpace) {
  canvas_.Picture = Bitmap::Filled(640, 480, clWhite);
  TTrueSizeForm form(nullptr, canvas_);
  // 152 x 102 leaves a 150 x 100 panel inside the one-pixel border, as the ASSERT checks.
  form.resize(152, 102);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.Panel1->contentsRect().size(), QSize(150, 100));
  // The image moves so the view's left and top meet the panel's corner, but never past the
  // picture's far edge. For a view at column 600, x stops at 150 - 640 = -490, not -600. For row
  // 470, y stops at 100 - 480 = -380.
  const struct {
    const char* name;
    Rect view;
    QPoint expected;
  } cases[] = {
      {"scrolled to 100, 80", {100, 80, 137, 105}, {-100, -80}},
      {"at the top-left", {0, 0, 37, 25}, {0, 0}},
      {"far right", {600, 0, 640, 25}, {150 - 640, 0}},
      {"far down", {0, 470, 37, 480}, {0, 100 - 480}},
  };
  for (const auto& c : cases) {
    canvas_.ViewRect = c.view;
    // FormPaint reads the canvas's ViewRect and places the image, which keeps the picture's full
    // size.
    form.FormPaint();
    EXPECT_EQ(ImagePlace(form), c.expected) << c.name;
    EXPECT_EQ(form.Image1->size(), QSize(640, 480)) << c.name;
  }

  canvas_.Picture = Bitmap::Filled(100, 60, clWhite);
  canvas_.ViewRect = {50, 30, 100, 60};
  form.FormPaint();
  // A 100 x 60 picture fits in the 150 x 100 panel, so it stays at (0, 0) whatever the view.
  EXPECT_EQ(ImagePlace(form), QPoint(0, 0));
  EXPECT_EQ(form.Image1->size(), QSize(100, 60));
}

// What the window shows is the canvas's picture from the first pixel the canvas shows, drawn
// inside the border and nowhere else.
TEST_F(TrueSizeFormTest, ShowsThePicturesPixelsInsideItsBorder) {
  canvas_.Picture = Bitmap::Filled(400, 300, clWhite);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) canvas_.Picture.SetPixel(x, y, RGB(x % 256, y % 256, 7));
  }
  canvas_.ViewRect = {20, 10, 100, 100};
  TTrueSizeForm form(nullptr, canvas_);
  // 82 x 72 leaves 80 x 70 inside the border.
  form.resize(82, 72);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.FormPaint();
  const QImage shown = form.grab().toImage();
  const QRgb border = shown.pixel(0, 0);
  // The far corner and a top-edge pixel share the corner's colour, so the picture does not spill
  // onto the border.
  EXPECT_EQ(shown.pixel(81, 71), border);
  EXPECT_EQ(shown.pixel(10, 0), border);
  // Window (1, 1) is picture (20, 10), and window (80, 70) is picture (20 + 79, 10 + 69) = (99,
  // 79), the last pixel inside the border.
  EXPECT_EQ(test::ColorText(shown.pixel(1, 1)), test::ColorText(qRgb(20, 10, 7)));
  EXPECT_EQ(test::ColorText(shown.pixel(80, 70)), test::ColorText(qRgb(99, 79, 7)));
}

class PreviewMainTest : public testing::Test {
 protected:
  static std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  test::ScopedSettings settings_;
};

TEST_F(PreviewMainTest, TheMenuItemAndTheZoomShowAndCloseThePreview) {
  auto form = Start();
  TTrueSizeForm* preview = form->TrueSizeForm;
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isHidden());
  EXPECT_FALSE(form->TrueSizeMenu->isEnabled());

  form->ZoomTo(2);
  EXPECT_TRUE(form->TrueSizeMenu->isEnabled());
  EXPECT_TRUE(preview->isHidden());  // not wanted yet
  form->TrueSizeMenu->trigger();
  EXPECT_TRUE(form->TrueSizeMenu->isChecked());
  EXPECT_TRUE(preview->isVisible());

  // Its own close box: not wanted any more; the item shows it again.
  preview->close();
  EXPECT_FALSE(form->TrueSizeMenu->isChecked());
  form->TrueSizeMenu->trigger();
  EXPECT_TRUE(preview->isVisible());

  // Zooming out closes it but keeps the choice; zooming in shows it again.
  form->ZoomTo(1);
  EXPECT_TRUE(preview->isHidden());
  EXPECT_TRUE(form->TrueSizeMenu->isChecked());
  EXPECT_FALSE(form->TrueSizeMenu->isEnabled());
  form->ZoomTo(2);
  EXPECT_TRUE(preview->isVisible());

  form->TrueSizeMenu->trigger();
  EXPECT_FALSE(form->TrueSizeMenu->isChecked());
  EXPECT_TRUE(preview->isHidden());
}

TEST_F(PreviewMainTest, ThePreviewFollowsTheScrolledCanvas) {
  // A 640 x 480 picture, with the preview wanted from the start, so zoom 4 shows it at once.
  Store("CanvasWidth", "640");
  Store("CanvasHeight", "480");
  Store("TrueSize", "1");
  auto form = Start();
  form->ZoomTo(4);
  TTrueSizeForm* preview = form->TrueSizeForm;
  ASSERT_TRUE(preview->isVisible());
  preview->resize(152, 102);
  // 403 control pixels in, less the canvas's 3-pixel margin, is picture column 100.
  form->ScrollBox->horizontalScrollBar()->setValue(403);
  // Likewise 323 - 3 = 320 control pixels, over zoom 4, is picture row 80; the column works the
  // same way, 400 / 4 = 100.
  form->ScrollBox->verticalScrollBar()->setValue(323);
  // repaint paints the canvas now, and that painting brings the preview up to date before the
  // check.
  form->CanvasImage->repaint();
  EXPECT_EQ(ImagePlace(*preview), QPoint(-100, -80));

  // A move over the canvas also brings it up to date.
  form->CanvasImage->ViewRect.left = 0;
  test::SendMouse(form->CanvasImage, QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(ImagePlace(*preview).x(), 0);
}

TEST_F(PreviewMainTest, ThePreviewPassesTheZoomKeysToTheMainWindow) {
  Store("TrueSize", "1");
  auto form = Start();
  form->ZoomTo(2);
  ASSERT_TRUE(form->TrueSizeForm->isVisible());
  // Ctrl+PageUp steps from 2 down to 1, which hides the preview. The next key still goes to it,
  // and Ctrl+PageDown from 1 lands on 4.
  QTest::keyClick(form->TrueSizeForm, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(form->CanvasImage->ZoomSize(), 1);
  QTest::keyClick(form->TrueSizeForm, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(form->CanvasImage->ZoomSize(), 4);
}

// Ending the program is no user close: the preview keeps nothing alive and stays wanted.
TEST_F(PreviewMainTest, EndingTheProgramWhileThePreviewShowsKeepsItWanted) {
  Store("TrueSize", "1");
  auto form = Start();
  form->ZoomTo(2);
  ASSERT_TRUE(form->TrueSizeForm->isVisible());
  // The program's loop ends when the main window closes, or the watchdog ends it with 1.
  QTimer::singleShot(0, form.get(), [&] { form->close(); });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(3000);
  // exec returns 0 only if the close ended the loop before the watchdog's 3 seconds ran out.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(Stored("TrueSize"), "1");
  // Once the main window is destroyed, the preview's width is in the settings.
  form.reset();
  EXPECT_NE(Stored("TrueSizeFormWidth"), "Error");
}

class FullScreenPreviewTest : public AfterClicksTest {
 protected:
  QScreen* screen_ = QGuiApplication::primaryScreen();
};

TEST_F(FullScreenPreviewTest, CoversTheScreenAndCentresThePicture) {
  const QRect area = screen_->geometry();
  // Centred by integer halves: on a 1920 x 1080 screen the 101 x 61 picture sits at (909, 509),
  // and the 4000 x 3000 one at (-1040, -960), overhanging every side.
  const struct {
    const char* name;
    QSize picture;
  } cases[] = {{"small", {100, 60}}, {"odd", {101, 61}}, {"larger than the screen", {4000, 3000}}};
  for (const auto& c : cases) {
    TFullScreenPreviewForm preview(nullptr, screen_);
    preview.SetPicture(Ramp(c.picture.width(), c.picture.height()));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.geometry(), area) << c.name;
    EXPECT_TRUE(preview.windowFlags() & Qt::FramelessWindowHint) << c.name;
    EXPECT_EQ(preview.Image->geometry(), QRect((area.width() - c.picture.width()) / 2,
                                               (area.height() - c.picture.height()) / 2,
                                               c.picture.width(), c.picture.height()))
        << c.name;
    EXPECT_TRUE(preview.CloseOnKey);
    EXPECT_EQ(preview.palette().color(QPalette::Window), QColor(Qt::black));
  }
}

TEST_F(FullScreenPreviewTest, APressReportsTheColourUnderItAndItsButton) {
  const QRect area = screen_->geometry();
  // The top-left of the 200 x 100 picture, centred as in the previous test.
  const QPoint corner((area.width() - 200) / 2, (area.height() - 100) / 2);
  // Pixel (10, 20) of the ramp is RGB(10, 20, 7), and (199, 99) is its last pixel. (-1, 5) and (5,
  // 100) fall just outside, where no colour is picked though the button still is.
  const struct {
    const char* name;
    QPoint at;
    Qt::MouseButton button;
    std::optional<TColor> color;
    TMouseButton reported;
  } cases[] = {
      {"left", corner + QPoint(10, 20), Qt::LeftButton, RGB(10, 20, 7), TMouseButton::mbLeft},
      {"right", corner + QPoint(199, 99), Qt::RightButton, RGB(199, 99, 7), TMouseButton::mbRight},
      {"middle", corner, Qt::MiddleButton, RGB(0, 0, 7), TMouseButton::mbMiddle},
      {"left of the picture", corner + QPoint(-1, 5), Qt::LeftButton, std::nullopt,
       TMouseButton::mbLeft},
      {"below the picture", corner + QPoint(5, 100), Qt::RightButton, std::nullopt,
       TMouseButton::mbRight},
  };
  for (const auto& c : cases) {
    TFullScreenPreviewForm preview(nullptr, screen_);
    preview.SetPicture(Ramp(200, 100));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    test::SendMouse(&preview, QEvent::MouseButtonPress, c.at, c.button, Qt::NoModifier);
    EXPECT_TRUE(preview.isVisible()) << c.name << ": the window keeps the press's release";
    test::SendMouse(&preview, QEvent::MouseButtonRelease, c.at, c.button, Qt::NoModifier);
    EXPECT_FALSE(preview.isVisible()) << c.name;
    // Any button on any spot, on the picture or off it, accepts the dialog on release.
    EXPECT_EQ(preview.result(), QDialog::Accepted) << c.name;
    EXPECT_EQ(preview.PickedColor, c.color) << c.name;
    EXPECT_EQ(preview.PickedButton, c.reported) << c.name;
    // Waits so that the next case's press is not taken for a double click.
    WaitOutDoubleClick();
  }
}

// A copy of a screen of device pixel ratio 2: the window's pixels are half as many.
TEST_F(FullScreenPreviewTest, APressOnAPictureOfTwoDevicePixelsAPixelReadsTheDevicePixel) {
  QImage copy = Ramp(200, 100);
  copy.setDevicePixelRatio(2);
  TFullScreenPreviewForm preview(nullptr, screen_);
  preview.SetPicture(copy);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  // The 200 x 100 image at ratio 2 is 100 x 50 in window pixels.
  EXPECT_EQ(preview.Image->size(), QSize(100, 50));
  Click(&preview, preview.Image->pos() + QPoint(30, 40));
  // Window offset (30, 40) doubles to device pixel (60, 80), whose ramp colour is RGB(60, 80, 7).
  EXPECT_EQ(preview.PickedColor, RGB(60, 80, 7));
}

TEST_F(FullScreenPreviewTest, AKeyClosesOnlyWithCloseOnKey) {
  {
    TFullScreenPreviewForm preview(nullptr, screen_);
    preview.SetPicture(Ramp(4000, 3000));  // larger than the screen: 0, 0 is on the picture
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(&preview, Qt::Key_Shift);  // a modifier alone is no key press
    EXPECT_TRUE(preview.isVisible());
    QTest::keyClick(&preview, Qt::Key_A);
    EXPECT_FALSE(preview.isVisible());
    // Window point (0, 0) is picture point minus the image's position, and the ramp's wrap at 256
    // gives its colour.
    const QPoint origin = -preview.Image->pos();
    EXPECT_EQ(preview.PickedColor, RGB(origin.x() % 256, origin.y() % 256, 7));
    // A key reports the left button.
    EXPECT_EQ(preview.PickedButton, TMouseButton::mbLeft);
  }
  {
    TFullScreenPreviewForm preview(nullptr, screen_);
    preview.SetPicture(Ramp(20, 20));  // 0, 0 is outside the picture: no colour
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(&preview, Qt::Key_Space);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.PickedColor, std::nullopt);
  }
  {
    TFullScreenPreviewForm preview(nullptr, screen_);
    preview.SetPicture(Ramp(20, 20));
    preview.CloseOnKey = false;
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(&preview, Qt::Key_A);
    QTest::keyClick(&preview, Qt::Key_Return);
    // With CloseOnKey off, neither a letter nor Return closes the window.
    EXPECT_TRUE(preview.isVisible());
    // Escape is the close command: the window goes and reports nothing.
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Rejected);
    EXPECT_EQ(preview.PickedColor, std::nullopt);
  }
}

class ScreenPickerTest : public AfterClicksTest {
 protected:
  static std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  test::ScopedSettings settings_;
};

TEST_F(ScreenPickerTest, TheButtonOfTheClickTakesTheColourUnderIt) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // Screen grabs give this 300 x 200 ramp.
  test::FakeScreenCapture screen(Ramp(300, 200));
  const struct {
    const char* name;
    Qt::MouseButton button;
    TColor left, right;
  } cases[] = {
      {"left", Qt::LeftButton, RGB(40, 50, 7), clWhite},
      {"right", Qt::RightButton, RGB(40, 50, 7), RGB(41, 51, 7)},
      {"middle", Qt::MiddleButton, RGB(40, 50, 7), RGB(41, 51, 7)},
  };
  // The first case clicks at (40, 50), the others one pixel further at (41, 51). Colours carry
  // over between cases on the one form, so the middle case's unchanged left colour shows the
  // middle button does not set it.
  int offset = 0;
  for (const auto& c : cases) {
    WhileModal([&] { EXPECT_TRUE(test::PickScreenColor(*form)); },
               [&](TFullScreenPreviewForm& picker) {
                 EXPECT_FALSE(picker.CloseOnKey);
                 EXPECT_EQ(ControlCursor(picker), 5);
                 Click(&picker, picker.Image->pos() + QPoint(40 + offset, 50 + offset), c.button);
               });
    EXPECT_EQ(canvas.LColor(), c.left) << c.name;
    EXPECT_EQ(canvas.RColor(), c.right) << c.name;
    offset = 1;
    WaitOutDoubleClick();
  }
  // One grab per pick, each of the main window's screen.
  EXPECT_EQ(screen.Grabbed(), std::vector<QScreen*>(3, form->screen()));
}

// The picker covers the canvas: a click there picks and draws nothing, and neither does a
// double click's second press, which arrives after the picker went.
TEST_F(ScreenPickerTest, APickOverTheCanvasDrawsNothing) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  test::FakeScreenCapture screen(Ramp(300, 200));
  const Bitmap before = canvas.Picture;
  WhileModal([&] { EXPECT_TRUE(test::PickScreenColor(*form)); },
             [&](TFullScreenPreviewForm& picker) { Click(&picker, QPoint(100, 100)); });
  // Sent at once, well inside the 50 ms set in SetUp, so this press falls in the time when presses
  // are swallowed.
  Click(form->CanvasImage, {10, 10});
  EXPECT_EQ(canvas.Picture, before);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptPen);
}

TEST_F(ScreenPickerTest, NoClickOrNoScreenChangesNoColourAndTheLastDrawingToolReturns) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  canvas.SetPainter(TPainterType::ptSpray);
  // Spray is set before Select, and after a pick it is Spray that comes back, not Select.
  canvas.SetPainter(TPainterType::ptSelect);
  {
    // In its own block, so this capture is gone before the empty one is made.
    test::FakeScreenCapture screen(Ramp(300, 200));
    WhileModal([&] { EXPECT_TRUE(test::PickScreenColor(*form)); },
               [&](TFullScreenPreviewForm& picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
  }
  EXPECT_EQ(canvas.LColor(), clBlack);
  EXPECT_EQ(canvas.RColor(), clWhite);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSpray);

  canvas.SetPainter(TPainterType::ptFreeSel);
  // An empty capture makes the pick show one message, answered idOk, and change neither colour.
  test::FakeScreenCapture wayland{QImage()};
  test::Script().AnswerMessage(idOk);
  EXPECT_TRUE(test::PickScreenColor(*form));
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  EXPECT_EQ(test::Script().Messages()[0].text,
            QStringLiteral("画面を取り込めないため、画面から色を拾えません。"));
  EXPECT_EQ(canvas.LColor(), clBlack);
  EXPECT_EQ(canvas.RColor(), clWhite);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSpray);
}

TEST_F(PreviewMainTest, FullScreenPreviewShowsThePictureAndAKeyClosesIt) {
  auto form = Start();
  // The marked pixel shows the preview is given the canvas's own picture.
  form->CanvasImage->Picture.SetPixel(0, 0, RGB(1, 2, 3));
  ASSERT_NE(form->FullScreenMenu, nullptr);
  EXPECT_EQ(form->FullScreenMenu->text(), QStringLiteral("&Full Screen Preview"));
  EXPECT_EQ(form->FullScreenMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(form->ViewMenu->actions().last(), form->FullScreenMenu);
  WhileModal([&] { form->FullScreenMenu->trigger(); },
             [&](TFullScreenPreviewForm& preview) {
               EXPECT_TRUE(preview.CloseOnKey);
               EXPECT_EQ(preview.Picture().size(), QSize(300, 250));
               EXPECT_EQ(preview.Picture().pixel(0, 0), qRgb(1, 2, 3));
               QTest::keyClick(&preview, Qt::Key_X);
             });
  // After the key the preview is closed and no modal window remains.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quillo
