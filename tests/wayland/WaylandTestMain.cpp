// The main of the Wayland test program: one QApplication on Qt's Wayland platform, connected to
// the sway that the test fixture started (tests/wayland/sway-fixture), with the program's own
// names and the scripted dialogs. With no compositor (sway not installed, or the tests merely
// being listed) the application runs offscreen and every test skips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "app/About.h"
#include "platform/qt/FontAliases.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/wayland/WaylandTest.h"

namespace quillo::test {
namespace {

bool hasCompositor = false;

class DialogScriptListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { Script().Reset(); }
  void OnTestEnd(const testing::TestInfo&) override {
    Script().ExpectAllAnswersUsed();
    Script().Reset();
  }
};

QByteArray StateFile(const char* name) {
  QFile file(qEnvironmentVariable("QUILLO_SWAY_STATE") + u'/' + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

}  // namespace

bool HasSway() {
  return hasCompositor;
}

}  // namespace quillo::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const QByteArray display = quillo::test::StateFile("display");
  if (!display.isEmpty()) {
    qputenv("WAYLAND_DISPLAY", display);
    qputenv("SWAYSOCK", quillo::test::StateFile("ipc"));
    qputenv("XDG_RUNTIME_DIR", qgetenv("QUILLO_SWAY_STATE") + "/runtime");
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    quillo::test::hasCompositor = true;
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  quillo::LoadFontAliases();
  QApplication app(argc, argv);
  quillo::SetProgramIdentity();
  quillo::InstallDialogs(&quillo::test::Script());
  testing::UnitTest::GetInstance()->listeners().Append(new quillo::test::DialogScriptListener);
  return RUN_ALL_TESTS();
}
