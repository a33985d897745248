// The screen colour picker on X11 through the stand-in portal: the portal's dialog belongs to
// the main window, and without the portal's colour the copy of the screen picks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/FullScreenPreview.h"
#include "canvas/CanvasImage.h"
#include "tests/portal/PortalStandIn.h"
#include "tests/support/FakeScreenCapture.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/x11/X11Test.h"

namespace quillo {
namespace {

TEST(ColorPickX11, ThePortalsDialogBelongsToTheMainWindowAndAFailureFallsBackToTheCopy) {
  SKIP_WITHOUT_XVFB();
  SKIP_WITHOUT_SESSION_BUS();
  test::ScopedSettings settings;
  auto form = test::StartMainWindow();
  {
    test::PortalStandIn portal({"--color", "0.2,0.4,0.6"});
    ASSERT_TRUE(test::PickScreenColor(*form));
    EXPECT_EQ(form->CanvasImage->LColor(), RGB(51, 102, 153));
    ASSERT_EQ(portal.Calls().size(), 1u);
    const std::string call = portal.Calls()[0];
    const std::string parent = QStringLiteral("x11:%1").arg(form->winId(), 0, 16).toStdString();
    EXPECT_TRUE(call.starts_with("PickColor|" + parent + "|handle_token=")) << call;
  }

  test::PortalStandIn portal({"--response", "2"});
  QImage shown(4, 4, QImage::Format_RGB32);
  shown.fill(qRgb(7, 8, 9));
  test::FakeScreenCapture screen(shown);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    if (auto* picker = dynamic_cast<TFullScreenPreviewForm*>(QApplication::activeModalWidget())) {
      QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
    }
  });
  poll.start(20);
  ASSERT_TRUE(test::PickScreenColor(*form));
  EXPECT_EQ(screen.Grabbed().size(), 1u);
}

}  // namespace
}  // namespace quillo
