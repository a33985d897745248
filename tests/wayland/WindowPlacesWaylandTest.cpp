// Stored window places on Wayland, where no program may read or set its windows' positions
// (Qt reads 0, 0): the positions stored by an X11 session survive a Wayland one untouched, and
// sizes are restored and stored as everywhere.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "app/CanvasSize.h"
#include "app/PaintMain.h"
#include "app/Rotate.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/wayland/WaylandTest.h"
#include "text/FontDlg.h"

namespace quillo {
namespace {

std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}

TEST(WindowPlacesWayland, TheMainWindowKeepsTheStoredPositionAndReopensAtTheStoredSize) {
  SKIP_WITHOUT_SWAY();
  test::ScopedSettings settings;
  WriteRegValues(
      kRegPath,
      {{"FormTop", "200"}, {"FormLeft", "300"}, {"FormWidth", "700"}, {"FormHeight", "500"}});
  auto form = test::StartMainWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(700, 500); }, 2000))
      << form->width() << " x " << form->height();
  form->resize(650, 480);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(650, 480); }, 2000));
  form->close();
  EXPECT_EQ(Stored("FormTop"), "200");
  EXPECT_EQ(Stored("FormLeft"), "300");
  EXPECT_EQ(Stored("FormWidth"), "650");
  EXPECT_EQ(Stored("FormHeight"), "480");
}

// Every other window that keeps a place: shown, then closed (which stores it).
TEST(WindowPlacesWayland, NoWindowWritesItsPosition) {
  SKIP_WITHOUT_SWAY();
  TCanvasImage canvas;
  const struct {
    const char* name;
    const char* top;
    const char* left;
    std::function<std::unique_ptr<QWidget>()> open;
  } windows[] = {
      {"true-size preview", "TrueSizeFormTop", "TrueSizeFormLeft",
       [&] { return std::make_unique<TTrueSizeForm>(nullptr, canvas); }},
      {"text window", "FontBoxTop", "FontBoxLeft", [] { return std::make_unique<TFontBox>(); }},
      {"rotate", "RotateFormTop", "RotateFormLeft", [] { return std::make_unique<TRotateForm>(); }},
      {"canvas size", "CvsSizeFormTop", "CvsSizeFormLeft",
       [] { return std::make_unique<TCanvasSizeForm>(); }},
  };
  for (const auto& w : windows) {
    test::ScopedSettings settings;
    WriteRegValues(kRegPath, {{w.top, "200"}, {w.left, "300"}});
    std::unique_ptr<QWidget> window = w.open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << w.name;
    window->close();
    window.reset();
    EXPECT_EQ(Stored(w.top), "200") << w.name;
    EXPECT_EQ(Stored(w.left), "300") << w.name;
  }
}

}  // namespace
}  // namespace quillo
