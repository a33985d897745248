// The screen colour picker through the desktop portal, against the stand-in portal: the colour
// it answers, and the fallback to the copy of the screen whenever it cannot answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>

#include "app/FullScreenPreview.h"
#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "tests/portal/PortalStandIn.h"
#include "tests/support/FakeScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/Image.h"

namespace quillo {
namespace {

class ColorPickPortal : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SESSION_BUS();
    form_ = test::StartMainWindow();
    form_->CanvasImage->SetPainter(TPainterType::ptSpray);
  }
  TCanvasImage& Canvas() { return *form_->CanvasImage; }

  test::ScopedSettings settings_;
  std::unique_ptr<TPaintForm> form_;
};

TEST_F(ColorPickPortal, TheAnsweredColourIsRoundedAndKeptInRange) {
  const struct {
    const char* color;
    const char* delay;
    TColor picked;
  } cases[] = {
      {"0.2,0.4,0.6", "0", RGB(51, 102, 153)},
      {"0.5,0.5,0.5", "0", RGB(128, 128, 128)},  // 127.5 goes up
      {"1.3,-0.2,0.999", "0", RGB(255, 0, 255)},
      // The answer follows the reply closely: the request is listened to before the call.
      {"0.2,0.4,0.6", "1", RGB(51, 102, 153)},
  };
  for (const auto& c : cases) {
    Canvas().SetLColor(clBlack);
    test::PortalStandIn portal({"--color", c.color, "--delay", c.delay});
    ASSERT_TRUE(portal.Running());
    ASSERT_TRUE(test::PickScreenColor(*form_)) << c.color;
    EXPECT_EQ(Canvas().LColor(), c.picked) << c.color;
    EXPECT_EQ(Canvas().RColor(), clWhite) << c.color;
    EXPECT_EQ(Canvas().Painter(), TPainterType::ptSpray) << c.color;
    ASSERT_EQ(portal.Calls().size(), 1u) << c.color;
    // Not on X11: no window handle to give.
    const std::string call = portal.Calls()[0];
    EXPECT_TRUE(call.starts_with("PickColor||handle_token=quillo")) << call;
  }
}

TEST_F(ColorPickPortal, ARightClickPicksTheRightColour) {
  test::PortalStandIn portal({"--color", "0,0,1"});
  ASSERT_TRUE(test::PickScreenColor(*form_, Qt::RightButton));
  EXPECT_EQ(Canvas().RColor(), RGB(0, 0, 255));
  EXPECT_EQ(Canvas().LColor(), clBlack);
}

TEST_F(ColorPickPortal, ACancelledPickChangesNothing) {
  test::PortalStandIn portal({"--response", "1", "--color", "1,0,0"});
  test::FakeScreenCapture screen(QImage(8, 8, QImage::Format_RGB32));
  ASSERT_TRUE(test::PickScreenColor(*form_));
  EXPECT_EQ(Canvas().LColor(), clBlack);
  EXPECT_EQ(Canvas().RColor(), clWhite);
  EXPECT_TRUE(screen.Grabbed().empty());
  EXPECT_EQ(Canvas().Painter(), TPainterType::ptSpray);
}

// Whenever the portal gives no colour, the copy of the screen is the picker, as on a desktop
// without the portal.
TEST_F(ColorPickPortal, WithoutAColourFromThePortalTheCopyOfTheScreenPicks) {
  const struct {
    const char* name;
    QStringList portal;  // empty: no portal at all
  } cases[] = {
      {"no portal", {}},
      {"answer 2", {"--response", "2"}},
      {"Screenshot version 1", {"--screenshot-version", "1"}},
      {"no Screenshot interface", {"--screenshot-version", "0"}},
      {"D-Bus error", {"--fail"}},
      {"no colour", {"--color", "none"}},
      {"colour of the wrong type", {"--color", "text"}},
  };
  QImage shown(8, 8, QImage::Format_RGB32);
  shown.fill(qRgb(10, 20, 30));
  for (const auto& c : cases) {
    Canvas().SetLColor(clBlack);
    std::optional<test::PortalStandIn> portal;
    if (!c.portal.isEmpty()) portal.emplace(c.portal);
    test::FakeScreenCapture screen(shown);
    bool copyShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* picker = dynamic_cast<TFullScreenPreviewForm*>(QApplication::activeModalWidget());
      if (picker == nullptr || copyShown) return;
      copyShown = true;
      test::SendMouse(picker, QEvent::MouseButtonPress, picker->Image->pos(), Qt::LeftButton,
                      Qt::NoModifier);
      test::SendMouse(picker, QEvent::MouseButtonRelease, picker->Image->pos(), Qt::LeftButton,
                      Qt::NoModifier);
    });
    poll.start(5);
    ASSERT_TRUE(test::PickScreenColor(*form_)) << c.name;
    EXPECT_TRUE(copyShown) << c.name;
    EXPECT_EQ(Canvas().LColor(), RGB(10, 20, 30)) << c.name;
    EXPECT_EQ(screen.Grabbed().size(), 1u) << c.name;
    // The picker swallows a double click's second press: the next case's click comes later.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  }
}

TEST_F(ColorPickPortal, TheWindowPaintsWhileThePickRunsAndASecondClickStartsNothing) {
  test::PortalStandIn portal({"--hold"});
  QTest::mouseClick(form_->SopBtn, Qt::LeftButton);
  ASSERT_TRUE(test::WaitForCalls(portal, 1));
  EXPECT_TRUE(form_->SopBtn->isChecked());
  // The event loop runs: the canvas repaints a change meanwhile.
  Canvas().Picture.SetPixel(0, 0, RGB(1, 2, 3));
  Canvas().Paint();
  QCoreApplication::processEvents();
  EXPECT_EQ(Canvas().grab().toImage().pixel(0, 0), qRgb(1, 2, 3));

  QTest::mouseClick(form_->SopBtn, Qt::LeftButton);
  QTest::qWait(100);
  EXPECT_EQ(portal.Calls().size(), 1u);
  EXPECT_TRUE(form_->SopBtn->isChecked());
}

TEST_F(ColorPickPortal, ClosingTheWindowClosesThePortalsRequest) {
  test::PortalStandIn portal({"--hold"});
  QTest::mouseClick(form_->SopBtn, Qt::LeftButton);
  ASSERT_TRUE(test::WaitForCalls(portal, 1));
  form_->close();
  ASSERT_TRUE(test::WaitForCalls(portal, 2));
  const std::vector<std::string> calls = portal.Calls();
  const std::string& pick = calls[0];
  const std::string token = pick.substr(pick.find("handle_token=") + 13);
  EXPECT_TRUE(calls[1].starts_with("Close|/org/freedesktop/portal/desktop/request/")) << calls[1];
  EXPECT_TRUE(calls[1].ends_with("/" + token)) << calls[1];
}

}  // namespace
}  // namespace quillo
