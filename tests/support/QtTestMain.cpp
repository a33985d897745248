// The shared main of the Qt test program: one QApplication on the offscreen platform for all
// tests, with the program's font aliases loaded first, as the program itself does, and the
// scripted dialogs installed so that no test can wait on a modal window.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "platform/qt/FontAliases.h"
#include "platform/qt/InstalledFaces.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace {

// Recovery copies go to a folder of this run's own, emptied before every test, so that no
// window a test shows is offered a copy another test left.
quillo::test::TempDir& StateHome() {
  static quillo::test::TempDir folder;
  return folder;
}

void EmptyStateHome() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(StateHome().Path(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

// Gives every test an empty script and fails it for answers it queued but never used. Test-end
// events go to the listeners in reverse order, so this one, appended after the result printer,
// runs before it and such a failure shows on the test's own line.
class DialogScriptListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    quillo::test::Script().Reset();
    EmptyStateHome();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    quillo::test::Script().ExpectAllAnswersUsed();
    quillo::test::Script().Reset();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(StateHome().Path().string()));
  quillo::LoadFontAliases();
  QApplication app(argc, argv);
  quillo::InstallDialogs(&quillo::test::Script());
  quillo::InstallQtFontFaces();

  // gtest owns its listeners.
  testing::UnitTest::GetInstance()->listeners().Append(new DialogScriptListener);
  return RUN_ALL_TESTS();
}
