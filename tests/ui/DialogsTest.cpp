#include "platform/qt/Dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/qt/HourglassCursor.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

// Runs `act` on the modal window of type W once it is up.
template <class W>
void WhenModalShows(std::function<void(W*)> act) {
  // The timer has no parent and deletes itself after one use. It must be started before the
  // blocking dialog call, because its ticks only fire from inside that call's modal event loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // Until a modal widget of type W is active, qobject_cast yields null and the timer keeps
    // polling every 10 ms.
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      // The timer is stopped before `act` runs, so a later tick cannot find the same window again
      // and repeat the clicks.
      timer->stop();
      timer->deleteLater();
      act(w);
    }
  });
  timer->start();
}

// Only the title is set; every other field keeps its default. The scripted tests need nothing
// more.
FileDialogRequest Titled(const char* title) {
  FileDialogRequest request;
  request.title = QString::fromUtf8(title);
  return request;
}

// The real Qt dialogs, driven by a timer, with the scripted ones set aside.
class QtDialogsTest : public testing::Test {
 protected:
  // InstallDialogs returns what was installed before. It is kept in previous_ so TearDown can
  // restore it for later tests.
  void SetUp() override { previous_ = InstallDialogs(nullptr); }
  void TearDown() override { InstallDialogs(previous_); }
  QtDialogs qt_;

 private:
  Dialogs* previous_ = nullptr;
};

TEST_F(QtDialogsTest, EachButtonAnswersWithItsNumber) {
  struct Case {
    MessageButtons buttons;
    QMessageBox::StandardButton pressed;
    int answer;
  } cases[] = {
      {MessageButtons::Ok, QMessageBox::Ok, idOk},
      {MessageButtons::OkCancel, QMessageBox::Cancel, idCancel},
      {MessageButtons::YesCancel, QMessageBox::Yes, idYes},
      {MessageButtons::YesNo, QMessageBox::No, idNo},
      {MessageButtons::YesNoCancel, QMessageBox::Yes, idYes},
      {MessageButtons::YesNoCancel, QMessageBox::No, idNo},
      {MessageButtons::YesNoCancel, QMessageBox::Cancel, idCancel},
  };
  // Each case arms a new watcher, since a watcher removes itself after handling one dialog.
  for (const Case& c : cases) {
    QString shownText;
    int buttonCount = 0;
    WhenModalShows<QMessageBox>([&](QMessageBox* box) {
      shownText = box->text();
      buttonCount = static_cast<int>(box->buttons().size());
      // The click closes the box, and Message returns the matching id.
      box->button(c.pressed)->click();
    });
    const int answer = qt_.Message(
        nullptr, {QStringLiteral("上書きしますか？"), QStringLiteral("Quillo Paint Aurelia"),
                  MessageKind::Question, c.buttons});
    EXPECT_EQ(answer, c.answer) << static_cast<int>(c.buttons) << " " << c.pressed;
    EXPECT_EQ(shownText, QStringLiteral("上書きしますか？"));
    // Ok shows one button, YesNoCancel three, and each of the other pairs two.
    EXPECT_EQ(buttonCount, c.buttons == MessageButtons::Ok            ? 1
                           : c.buttons == MessageButtons::YesNoCancel ? 3
                                                                      : 2);
  }
}

TEST_F(QtDialogsTest, SaveDialogStartsOnTheGivenFilterAndReportsTheChosenOne) {
  test::TempDir dir;
  // Fields in order: title, filter string, 1-based filter index, folder, default name, default
  // extension. Index 2 picks the second pair, the Jpeg one.
  const FileDialogRequest request{
      QStringLiteral("File save"),
      QStringLiteral("Full colors bitmap (*.bmp)|*.bmp|Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg"),
      2,
      QString::fromStdString(dir.Path().string()),
      QStringLiteral("Picture2"),
      QStringLiteral("bmp")};
  QString filterAtStart;
  WhenModalShows<QFileDialog>([&](QFileDialog* dialog) {
    filterAtStart = dialog->selectedNameFilter();
    // Choosing nameFilters()[0] has to come back as filterIndex 1, because the answer counts from
    // 1 while Qt's list counts from 0.
    dialog->selectNameFilter(dialog->nameFilters()[0]);
    // The name is typed without an extension. The result gains ".bmp" from the chosen filter, not
    // ".jpg" from the filter the dialog started on.
    dialog->findChild<QLineEdit*>()->setText(QStringLiteral("flower"));
    // Calling the accept slot by name confirms the dialog as the user would.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const auto answer = qt_.SaveFileName(nullptr, request);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(filterAtStart, QStringLiteral("Jpeg (*.jpg; *.jpeg)"));
  EXPECT_EQ(answer->filterIndex, 1);
  EXPECT_EQ(answer->fileName, QString::fromStdString((dir / "flower.bmp").string()));
}

// A name typed without an extension gets the type the user chose, as they choose it.
TEST_F(QtDialogsTest, ABareNameGetsTheChosenTypesExtension) {
  test::TempDir dir;
  const QString filter = QStringLiteral(
      "Monochrome bitmap (*.bmp)|*.bmp|16 colors bitmap (*.bmp)|*.bmp|"
      "256 colors bitmap (*.bmp)|*.bmp|Full colors bitmap (*.bmp)|*.bmp|"
      "Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg|PNG (*.png)|*.png|WebP (*.webp)|*.webp|"
      "Anything (*.*)|*.*");
  // Indexed by chosen - 1. "Anything (*.*)" has no single extension, so the request's default
  // "bmp" is expected.
  const char* kExtensions[] = {"bmp", "bmp", "bmp", "bmp", "jpg", "png", "webp", "bmp"};
  for (int chosen = 1; chosen <= 8; ++chosen) {
    // Each type is reached twice: from a start on 4, and from a start already on it. When chosen
    // is 4, both runs make no change in the list.
    for (const int start : {4, chosen}) {
      SCOPED_TRACE(std::to_string(start) + " then " + std::to_string(chosen));
      const FileDialogRequest request{QStringLiteral("File save"),
                                      filter,
                                      start,
                                      QString::fromStdString(dir.Path().string()),
                                      QStringLiteral("Picture2"),
                                      QStringLiteral("bmp"),
                                      false};
      WhenModalShows<QFileDialog>([&](QFileDialog* dialog) {
        // The user picks the type in its list with the keyboard, then types the name.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        if (chosen != start) {
          // The combo is first put next to the target, then one arrow key moves onto it, so the
          // change arrives as keyboard input. For chosen 1: index 1, then Up to 0. For chosen 5:
          // index 3, then Down to 4, the fifth entry.
          types->setCurrentIndex(chosen == 1 ? 1 : chosen - 2);
          QTest::keyClick(types, chosen == 1 ? Qt::Key_Up : Qt::Key_Down);
        }
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("photo"));
        QMetaObject::invokeMethod(dialog, "accept");
      });
      const auto answer = qt_.SaveFileName(nullptr, request);
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->filterIndex, chosen);
      EXPECT_EQ(answer->fileName,
                QString::fromStdString((dir / "photo.").string() + kExtensions[chosen - 1]));
    }
  }
}

TEST(QtNameFilters, EveryPairBecomesOneFilterWithSpaceSeparatedPatterns) {
  // Each pair becomes "description (patterns)", with the "; " separators turned into single
  // spaces.
  EXPECT_EQ(QtNameFilters(QStringLiteral("Monochrome bitmap (*.bmp)|*.bmp|Jpeg (*.jpg; "
                                         "*.jpeg)|*.jpg; *.jpeg|All Files (*.*)|*.*")),
            (QStringList{QStringLiteral("Monochrome bitmap (*.bmp) (*.bmp)"),
                         QStringLiteral("Jpeg (*.jpg; *.jpeg) (*.jpg *.jpeg)"),
                         QStringLiteral("All Files (*.*) (*.*)")}));
  // A trailing text with no pattern after it yields no filter.
  EXPECT_EQ(QtNameFilters(QStringLiteral("Gif|*.gif|dangling")),
            QStringList{QStringLiteral("Gif (*.gif)")});
  EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked) {
  // Queued answers are given out in the order the dialogs are asked for. Save takes the first file
  // answer, and Open takes the nullopt, which reads as cancelled.
  test::Script().AnswerMessage(idNo);
  test::Script().AnswerFile(FileDialogAnswer{QStringLiteral("/tmp/a.bmp"), 4});
  test::Script().AnswerFile(std::nullopt);
  EXPECT_EQ(ShowMessage(nullptr, QStringLiteral("Picture1 を保存しますか？"), QString(),
                        MessageKind::Question, MessageButtons::YesNoCancel),
            idNo);
  EXPECT_EQ(CurrentDialogs().SaveFileName(nullptr, Titled("File save")),
            (FileDialogAnswer{QStringLiteral("/tmp/a.bmp"), 4}));
  EXPECT_EQ(CurrentDialogs().OpenFileName(nullptr, Titled("File open")), std::nullopt);
  // Each call is recorded, so there is one message and two file requests. Entry 1 is the open
  // dialog.
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  EXPECT_EQ(test::Script().Messages()[0].text, QStringLiteral("Picture1 を保存しますか？"));
  EXPECT_EQ(test::Script().Messages()[0].buttons, MessageButtons::YesNoCancel);
  ASSERT_EQ(test::Script().FileRequests().size(), 2u);
  EXPECT_EQ(test::Script().FileRequests()[1].title, QStringLiteral("File open"));
}

TEST(ScriptedDialogs, UnscriptedOrUnusedAnswersFailTheTest) {
  int answer = 0;
  // An unscripted box adds a non-fatal failure and still returns a value. The next check expects
  // idCancel.
  EXPECT_NONFATAL_FAILURE(answer = ShowMessage(nullptr, QStringLiteral("boom"), QString(),
                                               MessageKind::Error, MessageButtons::Ok),
                          "Unexpected message box");
  EXPECT_EQ(answer, idCancel);
  EXPECT_NONFATAL_FAILURE(CurrentDialogs().OpenFileName(nullptr, Titled("File open")),
                          "Unexpected open dialog \"File open\"");
  test::Script().AnswerMessage(idYes);
  // An answer left in the queue fails this check. Reset then clears it so it cannot reach a later
  // test.
  EXPECT_NONFATAL_FAILURE(test::Script().ExpectAllAnswersUsed(), "no box asked");
  test::Script().Reset();
}

TEST(HourglassCursor, ShowsTheWaitCursorAndRestoresItOnEveryExit) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  try {
    // The guards nest. The override cursor stays the wait cursor until the outer one goes.
    HourglassCursor outer;
    {
      HourglassCursor inner;
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    throw std::runtime_error("cut short");
  } catch (const std::runtime_error&) {
  }
  // The throw unwinds both guards, and no override cursor is left afterwards.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace quillo
