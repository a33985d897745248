// The recovery copy of the unsaved picture in the main window: when it is written, when it
// goes, and what the next start offers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/PaintMain.h"
#include "app/QuitSignals.h"
#include "app/RecoveryKeeper.h"
#include "canvas/CanvasImage.h"
#include "platform/FileBytes.h"
#include "recovery/RecoveryStore.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CanvasFixture.h"
#include "tests/ui/MainWindowFixture.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using test::Script;

constexpr TColor kRed = 0x0000FF;

// Runs the event loop three times over so work posted during one round can itself post more and
// still be handled before the checks, such as the report of a failed write.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A copy left by a program that ended without saving.
void LeaveCopy(const Bitmap& picture, const RecoveryInfo& info,
               const std::string& id = "00000000000000a1") {
  // The folder may not exist yet in fresh settings, and the write needs it in place.
  fs::create_directories(RecoveryFolder());
  // With the default id the file is "00000000000000a1.png", the name the offer test expects to
  // find beside a ".lock" while a form holds the copy.
  WriteFileAtomically(RecoveryFolder() / (id + ".png"), EncodeRecoveryCopy(picture, info));
}

std::vector<std::string> FolderFiles() {
  std::vector<std::string> names;
  // The error_code overload makes a missing folder yield an empty list instead of throwing, which
  // lets cases expect an empty folder after the copy is discarded.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(RecoveryFolder(), ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting keeps comparisons free of directory order; ".lock" sorts before ".png".
  std::sort(names.begin(), names.end());
  return names;
}

// A press and a release of the pen at picture point (x, y).
void Dab(TPaintForm& form, int x, int y) {
  // The release is where a change is reported, so one dab makes the picture unsaved and starts the
  // keeper's quiet period.
  form.CanvasImage->MouseDown(TMouseButton::mbLeft, 0, x, y);
  form.CanvasImage->MouseUp(TMouseButton::mbLeft, 0, x, y);
}

// The quiet period over, and the write it started done.
void WriteCopy(TPaintForm& form) {
  // TimeUp acts as the timer running out, and WaitForWrite blocks until the write it started ends,
  // so later checks of HasCopy and the folder see the result.
  form.Keeper->TimeUp();
  form.Keeper->WaitForWrite();
}

Bitmap CopyOnDisk(const TPaintForm& form) {
  Bitmap picture;
  // The decode result is not checked: a copy that fails to decode leaves a default Bitmap, which
  // then fails the comparison with the canvas.
  DecodeRecoveryCopy(ReadFileBytes(form.Keeper->CopyPath()), picture);
  return picture;
}

class Recovery : public testing::Test {
 protected:
  std::unique_ptr<TPaintForm> Start() {
    auto form = test::StartMainWindow();
    // With a zero gap, a TimeUp right after a change is not held back by any spacing the keeper
    // keeps between writes.
    form->Keeper->MinimumGap = std::chrono::milliseconds(0);
    return form;
  }
  test::ScopedSettings settings_;
  test::TempDir dir_;
};

// Each case gets a fresh canvas and counts how many times OnPictureChange fires; a tool that only
// selects or picks a colour must fire it zero times, and a change must fire it once.
TEST(PictureChange, IsReportedOnceAfterEachChangeAndNotForWhatChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(TCanvasImage&)> act;
    int reports;
  };
  const std::vector<Case> cases = {
      {"a pen stroke, at its release",
       [](TCanvasImage& c) {
         test::Stroke(c, {{5, 5}, {9, 9}, {20, 12}});
       },
       1},
      {"a flood fill",
       [](TCanvasImage& c) {
         c.SetPainter(TPainterType::ptPaint);
         test::Stroke(c, {{5, 5}});
       },
       1},
      {"undo", [](TCanvasImage& c) { c.Undo(); }, 1},
      {"a selection dragged out",
       [](TCanvasImage& c) {
         c.SetPainter(TPainterType::ptSelect);
         test::Stroke(c, {{5, 5}, {30, 30}});
       },
       0},
      {"a colour picked",
       [](TCanvasImage& c) {
         // Set so the colour picker has a tool to hand back to once it has picked.
         c.LastPainter = TPainterType::ptPen;  // what the picker returns to
         c.SetPainter(TPainterType::ptSop);
         test::Stroke(c, {{5, 5}});
       },
       0},
      {"an effect on the whole picture", [](TCanvasImage& c) { c.ApplyEffect(3, 0, 0, 0, 0); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    // This stroke runs before the handler is attached, so it gives the undo case a step to undo
    // without being counted.
    test::Stroke(canvas, {{1, 1}});  // something to undo
    int reports = 0;
    canvas.OnPictureChange = [&] {
      // A report must never come while a press is still down; it belongs after the release.
      EXPECT_FALSE(canvas.GestureUnderway());
      ++reports;
    };
    c.act(canvas);
    EXPECT_EQ(reports, c.reports);
  }
}

// A floating selection's moves change nothing reportable until the release, and redrawing its
// pixels in a new mode counts as one more change.
TEST(PictureChange, MovingAFloatingSelectionIsReportedAtTheRelease) {
  TCanvasImage canvas;
  canvas.SetPainter(TPainterType::ptSelect);
  test::Stroke(canvas, {{5, 5}, {30, 30}});
  int reports = 0;
  canvas.OnPictureChange = [&] { ++reports; };
  canvas.MouseDown(TMouseButton::mbLeft, 0, 10, 10);
  canvas.MouseMove(0, 40, 40);
  canvas.MouseMove(0, 60, 50);
  EXPECT_EQ(reports, 0);
  canvas.MouseUp(TMouseButton::mbLeft, 0, 60, 50);
  EXPECT_EQ(reports, 1);
  canvas.SetTranslucent(true);  // the floating pixels drawn again
  EXPECT_EQ(reports, 2);
}

TEST_F(Recovery, TheLeftCopyIsOfferedAndYesNoOrCancelDecide) {
  const Bitmap picture = Bitmap::Filled(40, 30, kRed);
  const RecoveryInfo info{(dir_ / "写真 1.bmp").string(), false, 1800000000};
  struct Case {
    int answer;
    bool restored;
    std::vector<std::string> left;  // in the folder afterwards
  };
  // Yes restores the picture and the running form keeps the copy along with its lock, No discards
  // both files, and Cancel restores nothing but leaves the copy for a later start.
  const Case cases[] = {
      {idYes, true, {"00000000000000a1.lock", "00000000000000a1.png"}},
      {idNo, false, {}},
      {idCancel, false, {"00000000000000a1.lock", "00000000000000a1.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Every case starts with exactly the one left copy, whatever the case before it kept.
    fs::remove_all(RecoveryFolder());
    LeaveCopy(picture, info);
    // The answer is scripted before Start because the offer is made while the window starts up.
    Script().AnswerMessage(c.answer);
    auto form = Start();
    // Exactly one question is asked, with its text checked below.
    ASSERT_EQ(Script().Messages().size(), 1u);
    const MessageRequest& asked = Script().Messages()[0];
    EXPECT_TRUE(
        asked.text.startsWith(QStringLiteral("「写真 1.bmp」は保存されないまま終了しました（")))
        << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, MessageButtons::YesNoCancel);
    TCanvasImage& canvas = *form->CanvasImage;
    EXPECT_EQ(canvas.Picture == picture, c.restored);
    EXPECT_EQ(FolderFiles(), c.left);
    if (c.restored) {
      EXPECT_EQ(canvas.Caption(), QString::fromStdString(info.caption));
      EXPECT_EQ(canvas.FileExt, QStringLiteral(".bmp"));
      EXPECT_FALSE(canvas.Saved);
      // The restored picture is the first state, so there is nothing to undo back to the blank
      // start picture.
      EXPECT_EQ(canvas.UndoCount, 0);
      EXPECT_EQ(canvas.ZoomSize(), 1);
      EXPECT_EQ(form->windowTitle(), QStringLiteral("写真 1.bmp [40, 30] - Quillo Paint Aurelia"));
      // The window shows the restored picture, not the one it started with.
      const QImage shown = canvas.grab().toImage();
      // The picture grabbed from the widget is checked, not only Picture, so a canvas that kept
      // painting the old bitmap is caught.
      EXPECT_EQ(shown.pixelColor(20, 15), QColor(255, 0, 0));
      EXPECT_TRUE(form->Keeper->HasCopy());
      // Closing without saving discards it.
      Script().AnswerMessage(idNo);
      // The No answers the save prompt; closing without saving must remove the copy and its lock.
      EXPECT_TRUE(form->close());
      EXPECT_EQ(FolderFiles(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
      EXPECT_TRUE(canvas.Saved);
    }
    // Leftover answers and recorded messages must not reach the next case.
    Script().Reset();
  }
}

TEST_F(Recovery, ARestoredNewPictureKeepsItsNameAndTheCountOfNewPictures) {
  // isNew is true and the caption is "Picture7", so the restored picture gets no file extension.
  LeaveCopy(Bitmap::Filled(3, 2, kRed), {"Picture7", true, 1});
  Script().AnswerMessage(idYes);
  auto form = Start();
  EXPECT_EQ(form->CanvasImage->Caption(), QStringLiteral("Picture7"));
  EXPECT_TRUE(form->CanvasImage->FileExt.isEmpty());
  // NewPicture on an unsaved picture first asks whether to save; No lets it go on.
  Script().AnswerMessage(idNo);  // the save prompt
  form->CanvasImage->NewPicture(5, 5);
  // The next new picture is numbered from the count this start began with, not from the restored
  // "Picture7".
  EXPECT_EQ(form->CanvasImage->Caption(), QStringLiteral("Picture2"));
}

TEST_F(Recovery, APressHeldPastTheQuietPeriodWritesNothingUntilItsRelease) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // The dab makes the picture changed before the held press, so the only reason to write nothing
  // is that the press is still down.
  Dab(*form, 2, 2);
  canvas.MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  canvas.MouseMove(0, 40, 5);
  form->Keeper->TimeUp();
  form->Keeper->WaitForWrite();
  EXPECT_FALSE(form->Keeper->HasCopy());
  // The timer stays armed instead of dropping the write, so the copy follows once the press is
  // released.
  EXPECT_TRUE(form->Keeper->Timer().isActive()) << "waits for the release";
  canvas.MouseUp(TMouseButton::mbLeft, 0, 40, 5);
  WriteCopy(*form);
  ASSERT_TRUE(form->Keeper->HasCopy());
  EXPECT_EQ(CopyOnDisk(*form), canvas.Picture);
  // The line from (5, 5) to (40, 5) passes (30, 5), so the copy holds the stroke drawn while the
  // write was held back.
  EXPECT_EQ(CopyOnDisk(*form).Pixel(30, 5), clBlack);
}

TEST_F(Recovery, NothingIsWrittenForAnUnchangedPicture) {
  auto form = Start();
  form->Keeper->TimeUp();
  form->Keeper->WaitForWrite();
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{});
}

// Saving, a new picture and closing each let go of the document's copy, while a failed save or a
// cancelled open leaves the same document unsaved and keeps it.
TEST_F(Recovery, SavingNewAndClosingRemoveTheCopyAndAFailedSaveKeepsIt) {
  const std::string target = (dir_ / "saved.bmp").string();
  struct Case {
    const char* name;
    std::function<void(TPaintForm&)> act;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"save",
       [&](TPaintForm& f) {
         Script().AnswerFile(FileDialogAnswer{QString::fromStdString(target), 4});
         f.SaveMenu->trigger();
       },
       false},
      {"a failed save",
       [&](TPaintForm& f) {
         Script().AnswerFile(
             FileDialogAnswer{QString::fromStdString((dir_ / "no" / "x.bmp").string()), 4});
         Script().AnswerMessage(idOk);  // the error
         f.SaveMenu->trigger();
       },
       true},
      {"new",
       [](TPaintForm& f) {
         Script().AnswerMessage(idNo);
         f.CanvasImage->NewPicture(10, 10);
       },
       false},
      {"No, then a cancelled open",
       [](TPaintForm& f) {
         Script().AnswerMessage(idNo);
         // The cancelled picture dialog leaves the current document in place after No to saving.
         Script().AnswerPicture(std::nullopt);
         f.OpenMenu->trigger();
       },
       true},
      {"close",
       [](TPaintForm& f) {
         Script().AnswerMessage(idNo);
         EXPECT_TRUE(f.close());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = Start();
    Dab(*form, 5, 5);
    WriteCopy(*form);
    ASSERT_TRUE(form->Keeper->HasCopy());
    c.act(*form);
    EXPECT_EQ(form->Keeper->HasCopy(), c.kept);
    // A kept copy is two files, the picture and its lock.
    EXPECT_EQ(FolderFiles().size(), c.kept ? 2u : 0u);
    // Each scripted answer must have been asked for, so a case that skipped a prompt fails here.
    Script().ExpectAllAnswersUsed();
    Script().Reset();
    // Each case checks for exactly two or zero files, which depends on nothing being left over
    // from this form.
    form->Keeper->DocumentReplaced();
  }
}

TEST_F(Recovery, AFolderThatCannotBeWrittenIsReportedOnceAndTheWorkGoesOn) {
  // Where the program's state folder belongs there is a file.
  const fs::path state = RecoveryFolder().parent_path().parent_path();
  fs::create_directories(state);
  test::WriteFileBytes(state / "Quillo", "not a folder");
  auto form = Start();
  // The Ok answers the one error report the first failed write brings.
  Script().AnswerMessage(idOk);
  Dab(*form, 5, 5);
  WriteCopy(*form);
  Settle();
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_TRUE(
      Script().Messages()[0].text.startsWith(QStringLiteral("復元用の画像を保存できませんでした")));
  Dab(*form, 9, 9);
  WriteCopy(*form);
  Settle();
  // The second failed write adds no message, so the error is reported once per run and not once
  // per write.
  EXPECT_EQ(Script().Messages().size(), 1u);
  EXPECT_FALSE(form->Keeper->HasCopy());
  // Editing carries on after the failure: the second dab is on the picture.
  EXPECT_EQ(form->CanvasImage->Picture.Pixel(9, 9), clBlack);
  // The file is removed so later tests that share this state folder can create the folder again.
  fs::remove(state / "Quillo");
}

TEST_F(Recovery, ADamagedCopyIsReportedAndMovedAside) {
  fs::create_directories(RecoveryFolder());
  const std::vector<std::uint8_t> whole =
      EncodeRecoveryCopy(Bitmap::Filled(50, 50, kRed), {"Picture2", true, 1});
  // Only the first half of a full encoding is written, giving a file that is cut short.
  WriteFileAtomically(RecoveryFolder() / "00000000000000b2.png",
                      std::span(whole).first(whole.size() / 2));
  Script().AnswerMessage(idOk);
  auto form = Start();
  ASSERT_EQ(Script().Messages().size(), 1u);
  const QString text = Script().Messages()[0].text;
  EXPECT_TRUE(text.startsWith(
      QStringLiteral("復元用の画像を読めませんでした: The PNG file is cut short.\n")))
      << text.toStdString();
  // The message names the place the file was moved to, under a "damaged" folder.
  EXPECT_TRUE(text.contains(QStringLiteral("damaged/00000000000000b2.png")));
  // Nothing but the damaged folder remains, so the next start offers nothing.
  EXPECT_EQ(FolderFiles(), std::vector<std::string>{"damaged"});
  EXPECT_EQ(form->CanvasImage->Caption(), QStringLiteral("Picture1"));
}

// Run by the next test as a program of its own: a change, then it waits to be ended.
TEST(RecoveryChild, EndedBySignalAfterAChange) {
  const QByteArray ready = qgetenv("QUILLO_RECOVERY_CHILD_READY");
  // Outside the parent test the variable is unset and this test skips; it runs only as the child
  // of the test below.
  if (ready.isEmpty()) GTEST_SKIP() << "runs as a child of the next test";
  // The child's state folder, and so its recovery folder, is the temporary folder the parent
  // chose.
  qputenv("XDG_STATE_HOME", qgetenv("QUILLO_RECOVERY_CHILD_STATE"));
  auto form = test::StartMainWindow();
  // The handler turns a quit signal into EndBySignal, which must leave the copy and end the event
  // loop with code 0.
  const TQuitSignals quitSignals([&form](int) { form->EndBySignal(); });
  form->CanvasImage->MouseDown(TMouseButton::mbLeft, 0, 3, 4);
  form->CanvasImage->MouseUp(TMouseButton::mbLeft, 0, 3, 4);
  // The ready file tells the parent that the change has been made and the signal can be sent.
  test::WriteFileBytes(ready.toStdString(), "ready");
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(Recovery, AProgramSentSigtermAfterAChangeLeavesACopyOfIt) {
  test::TempDir state;
  const fs::path ready = dir_ / "ready";
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUILLO_RECOVERY_CHILD_READY"), QString::fromStdString(ready));
  environment.insert(QStringLiteral("QUILLO_RECOVERY_CHILD_STATE"),
                     QString::fromStdString(state.Path()));
  child.setProcessEnvironment(environment);
  // The child is this same test program, run with a filter for the child test alone.
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=RecoveryChild.EndedBySignalAfterAChange")});
  ASSERT_TRUE(child.waitForStarted());
  // Polls for up to 600 × 50 ms, 30 s, for the child to report that it is ready.
  for (int i = 0; i < 600 && !fs::exists(ready); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(ready)) << child.readAll().toStdString();
  ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  // A child that ignored SIGTERM would not finish, and that fails here after 30 s.
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

  // ClaimLeftCopy then looks in the child's state folder rather than this process's own.
  const test::ScopedEnvironment childState("XDG_STATE_HOME", state.Path().string());
  std::optional<RecoveryClaim> claim = ClaimLeftCopy();
  ASSERT_TRUE(claim.has_value());
  Bitmap picture;
  const RecoveryInfo info = claim->Read(picture);
  EXPECT_EQ(info.caption, "Picture1");
  EXPECT_TRUE(info.isNew);
  // The child dabbed at (3, 4); an untouched pixel such as (10, 10) stays white.
  EXPECT_EQ(picture.Pixel(3, 4), clBlack);
  EXPECT_EQ(picture.Pixel(10, 10), clWhite);
  // Discarding the claimed copy leaves the temporary state folder without a left copy.
  claim->Discard();
}

}  // namespace
}  // namespace quillo
