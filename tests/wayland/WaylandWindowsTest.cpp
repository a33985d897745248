// The program's windows on a native Wayland session (sway): the names the desktop knows them
// by, and the screen colour picker where the screen cannot be read.

#include <gtest/gtest.h>

#include <QTest>

#include "app/About.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "tests/portal/PortalStandIn.h"
#include "tests/support/FakeScreenCapture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/wayland/WaylandTest.h"

namespace quillo {
namespace {

// The desktop finds the program's entry (quillo-paint.desktop) and icon by the app id.
TEST(WaylandWindows, EveryWindowCarriesTheProgramsAppId) {
  SKIP_WITHOUT_SWAY();
  test::ScopedSettings settings;
  auto form = test::StartMainWindow();
  form->TrueSizeMenuClick();
  TAboutForm about(form.get());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->TrueSizeForm));
  for (const QWidget* window :
       {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->TrueSizeForm),
        static_cast<QWidget*>(&about)}) {
    EXPECT_EQ(test::AppIdOf(window->windowTitle()), QStringLiteral("quillo-paint"))
        << window->windowTitle().toStdString();
  }
}

// No portal's colour: Wayland lets no program read the screen, so the picker says so.
TEST(WaylandWindows, WithoutThePortalsColourThePickerSaysTheScreenCannotBeRead) {
  SKIP_WITHOUT_SWAY();
  SKIP_WITHOUT_SESSION_BUS();
  test::ScopedSettings settings;
  auto form = test::StartMainWindow();
  // Even a screen that could be read is not: the copy would show other programs black.
  QImage shown(4, 4, QImage::Format_RGB32);
  shown.fill(qRgb(7, 8, 9));
  test::FakeScreenCapture screen(shown);
  const struct {
    const char* name;
    QStringList portal;  // empty: no portal at all
  } cases[] = {{"no portal", {}},
               {"answer 2", {"--response", "2"}},
               {"Screenshot version 1", {"--screenshot-version", "1"}}};
  for (const auto& c : cases) {
    std::optional<test::PortalStandIn> portal;
    if (!c.portal.isEmpty()) portal.emplace(c.portal);
    test::Script().AnswerMessage(idOk);
    ASSERT_TRUE(test::PickScreenColor(*form)) << c.name;
    ASSERT_EQ(test::Script().Messages().size(), 1u) << c.name;
    EXPECT_EQ(test::Script().Messages()[0].text,
              QStringLiteral("画面を取り込めないため、画面から色を拾えません。"))
        << c.name;
    test::Script().Reset();
  }
  EXPECT_TRUE(screen.Grabbed().empty());
  EXPECT_EQ(form->CanvasImage->LColor(), clBlack);
}

}  // namespace
}  // namespace quillo
