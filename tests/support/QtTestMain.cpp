// The shared main of the Qt test program: one QApplication on the offscreen platform for all
// tests, with the program's font aliases loaded first, as the program itself does, and the
// scripted dialogs installed so that no test can wait on a modal window.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/FontAliases.h"
#include "platform/qt/InstalledFaces.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Gives every test an empty script and fails it for answers it queued but never used. Test-end
// events go to the listeners in reverse order, so this one, appended after the result printer,
// runs before it and such a failure shows on the test's own line.
class DialogScriptListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { quillo::test::Script().Reset(); }
  void OnTestEnd(const testing::TestInfo&) override {
    quillo::test::Script().ExpectAllAnswersUsed();
    quillo::test::Script().Reset();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quillo::LoadFontAliases();
  QApplication app(argc, argv);
  quillo::InstallDialogs(&quillo::test::Script());
  quillo::InstallQtFontFaces();

  // gtest owns its listeners.
  testing::UnitTest::GetInstance()->listeners().Append(new DialogScriptListener);
  return RUN_ALL_TESTS();
}
