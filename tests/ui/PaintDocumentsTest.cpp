// The main window's document commands: the command line, the File and Edit items, the editing
// keys and the save prompt on closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "canvas/ClipboardPictures.h"
#include "pictures/BmpWrite.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using test::Script;

// Three rounds of processEvents, so events posted while the first round is handled also run before
// a check.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class PaintDocuments : public testing::Test {
 protected:
  // The parameters are handed to the window as its command line.
  std::unique_ptr<TPaintForm> Start(const QStringList& parameters = {}) {
    auto form = std::make_unique<TPaintForm>(parameters);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    Settle();
    return form;
  }
  // A press and release at one point with the starting pen marks the canvas, which adds an undo
  // step and leaves the picture unsaved, so closing then asks to save.
  static void Draw(TPaintForm& form) {
    form.CanvasImage->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    form.CanvasImage->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  }

  test::ScopedSettings settings_;
  test::TempDir dir_;
};

TEST_F(PaintDocuments, TheCommandLineNamesOneFileWhosePartsAreJoinedWithBlanks) {
  WriteBmpFile(dir_ / "my photo.bmp", Bitmap::Filled(40, 30, clBlack));
  // The path is split at its blank into two parameters; the window joins them back into the name
  // of the 40 x 30 file written just above.
  auto form = Start({QString::fromStdString((dir_ / "my").string()), QStringLiteral("photo.bmp")});
  EXPECT_EQ(form->windowTitle(), QStringLiteral("my photo.bmp [40, 30] - Quillo Paint Aurelia"));
  EXPECT_EQ(form->CanvasImage->Picture.Pixel(0, 0), clBlack);
}

TEST_F(PaintDocuments, AnUnreadableCommandLineFileIsReportedAndTheBlankCanvasStays) {
  // Scripted before Start because the read fails while the window is being built, and the box
  // comes up then.
  Script().AnswerMessage(idOk);
  auto form = Start({QString::fromStdString((dir_ / "none.bmp").string())});
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_TRUE(Script().Messages()[0].text.contains(QStringLiteral("none.bmp")));
  EXPECT_EQ(form->CanvasImage->Caption(), QStringLiteral("Picture1"));
}

TEST_F(PaintDocuments, ClosingAsksToSaveAndCancelKeepsTheWindowOpen) {
  auto form = Start();
  Draw(*form);
  Script().AnswerMessage(idCancel);
  // Cancel on the save prompt makes close() return false and the window stays; the later No closes
  // without saving.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Script().Messages().back().text, QStringLiteral("Picture1 を保存しますか？"));

  Script().AnswerMessage(idNo);
  EXPECT_TRUE(form->close());
}

TEST_F(PaintDocuments, TheFileItemsReachTheCanvas) {
  auto form = Start();
  // Accepting without touching the dialog keeps its offered size, 300 x 250.
  form->RunModal = [](QDialog&) { return int(QDialog::Accepted); };  // the size offered
  form->NewMenu->trigger();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Picture2 [300, 250] - Quillo Paint Aurelia"));

  // Open is answered with a name and an 8 x 6 bitmap; nothing is written to p.bmp, so the later
  // Save has no file behind it.
  Script().AnswerPicture(
      PictureDialogAnswer{QString::fromStdString((dir_ / "p.bmp").string()), Bitmap(8, 6)});
  form->OpenMenu->trigger();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("p.bmp [8, 6] - Quillo Paint Aurelia"));

  form->ClearMenu->trigger();
  EXPECT_EQ(form->CanvasImage->Picture, Bitmap::Filled(8, 6, clWhite));
  Script().AnswerFile(FileDialogAnswer{QString::fromStdString((dir_ / "q.bmp").string()), 4});
  form->SaveMenu->trigger();  // p.bmp was never written: Save asks for a name
  EXPECT_EQ(form->windowTitle(), QStringLiteral("q.bmp [8, 6] - Quillo Paint Aurelia"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "q.bmp"));
}

TEST_F(PaintDocuments, EditingKeysActWhileTheCanvasHasTheFocus) {
  auto form = Start();
  // Parented to the tool panel so the window owns and deletes it; it gives the focus a place
  // outside the canvas.
  auto* field = new QLineEdit(form->ToolPanel);
  field->show();
  TCanvasImage& canvas = *form->CanvasImage;

  struct Case {
    const char* name;
    QWidget* focus;
    Qt::KeyboardModifiers shift;
    bool undoes;
  } cases[] = {
      {"canvas panel, Ctrl", form->CanvasPanel, Qt::ControlModifier, true},
      {"scroll box, Ctrl", form->ScrollBox, Qt::ControlModifier, true},
      {"canvas panel, Ctrl+Shift", form->CanvasPanel, Qt::ControlModifier | Qt::ShiftModifier,
       false},
      {"another field", field, Qt::ControlModifier, false},
  };
  for (const Case& c : cases) {
    // Drawing first in every case leaves a step Ctrl+Z could undo; the count is then compared with
    // the one before the key.
    Draw(*form);
    const int before = canvas.UndoCount;
    c.focus->setFocus();
    Settle();
    // The key goes to whatever widget holds the focus after Settle, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, c.shift);
    EXPECT_EQ(canvas.UndoCount, c.undoes ? before - 1 : before) << c.name;
  }
  Script().AnswerMessage(idNo);
  form->close();
}

TEST_F(PaintDocuments, TheEditRowsAndKeysReachTheCanvas) {
  auto form = Start();
  QStringList rows;
  for (const QAction* item : form->EditMenu->actions()) {
    // Separators become "-"; the blanks inside each text are part of the row and line its shortcut
    // up.
    rows.append(item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  EXPECT_EQ(rows, (QStringList{"&Undo             Ctrl+Z", "-", "Cu&t               Ctrl+X",
                               "&Copy             Ctrl+C", "&Paste            Ctrl+V",
                               "&Delete               Del", "Select &All       Ctrl+A", "-",
                               "&Load From Disk..."}));

  TCanvasImage& canvas = *form->CanvasImage;
  // A black fill makes a copy, a delete and a cut each leave a visible difference against white.
  canvas.Picture = Bitmap::Filled(300, 250, clBlack);
  const auto press = [&form](Qt::Key key, Qt::KeyboardModifiers shift) {
    // The focus is put on the canvas panel before every key, since the editing keys act only while
    // the canvas has it.
    form->CanvasPanel->setFocus();
    Settle();
    QTest::keyClick(QApplication::focusWidget(), key, shift);
    Settle();
  };
  press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(canvas.SelectState, 2);
  EXPECT_TRUE(form->CopyMenu->isEnabled());
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardPicture(), Bitmap::Filled(300, 250, clBlack));
  EXPECT_TRUE(form->PasteMenu->isEnabled());
  press(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(canvas.SelectState, 2) << "Shift+Delete does nothing";
  press(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_FALSE(form->DeleteMenu->isEnabled());

  // A paste lands at the top-left of what the scrolled view shows: (120, 80) at zoom 4.
  form->ZoomTo(4);
  // The 3 is the canvas's offset inside the panel; 120 * 4 view pixels reach picture column 120 at
  // zoom 4, so 483 puts column 120 at the view's left edge, and 3 + 80 * 4 does the same for row
  // 80.
  form->ScrollBox->horizontalScrollBar()->setValue(3 + 120 * 4);
  form->ScrollBox->verticalScrollBar()->setValue(3 + 80 * 4);
  Settle();
  CopyPictureToClipboard(Bitmap::Filled(20, 10, clBlack));
  press(Qt::Key_V, Qt::ControlModifier);
  // The 20 x 10 picture from the clipboard is selected from (120, 80) to (140, 90), right and
  // bottom one past its last pixel.
  EXPECT_EQ(canvas.SelectionRect(), (Rect{120, 80, 140, 90}));
  EXPECT_EQ(canvas.Picture.Pixel(120, 80), clBlack);
  // Cut takes the pasted selection away, leaving all white, while the clipboard keeps the 20 x 10
  // picture.
  press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(canvas.SelectState, 0);
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_EQ(ClipboardPicture(), Bitmap::Filled(20, 10, clBlack));

  form->SelectAllMenu->trigger();
  EXPECT_EQ(canvas.SelectionRect(), (Rect{0, 0, 300, 250}));
  // No picture answered, as a cancelled load; only the single request is checked.
  Script().AnswerPicture(std::nullopt);
  form->LoadFromDiskMenu->trigger();
  EXPECT_EQ(Script().PictureRequests().size(), 1u);
  // The canvas has unsaved changes, so the close prompt is answered No.
  Script().AnswerMessage(idNo);
  form->close();
}

}  // namespace
}  // namespace quillo
