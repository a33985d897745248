// The main of the X11 test program: one QApplication on the xcb platform, connected to the
// Xvfb that the test fixture started (tests/x11/xvfb-fixture), with the scripted dialogs. With
// no such server (Xvfb not installed, or the tests merely being listed) the application runs
// offscreen and every test skips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "platform/qt/FontAliases.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/x11/X11Test.h"

namespace quillo::test {
namespace {

bool hasDisplay = false;

class DialogScriptListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { Script().Reset(); }
  void OnTestEnd(const testing::TestInfo&) override {
    Script().ExpectAllAnswersUsed();
    Script().Reset();
  }
};

}  // namespace

bool HasXvfb() {
  return hasDisplay;
}

}  // namespace quillo::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QFile display(qEnvironmentVariable("QUILLO_XVFB_STATE") + QStringLiteral("/display"));
  if (display.open(QIODevice::ReadOnly)) {
    qputenv("DISPLAY", ":" + display.readAll().trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    quillo::test::hasDisplay = true;
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  quillo::LoadFontAliases();
  QApplication app(argc, argv);
  quillo::InstallDialogs(&quillo::test::Script());
  testing::UnitTest::GetInstance()->listeners().Append(new quillo::test::DialogScriptListener);
  return RUN_ALL_TESTS();
}
