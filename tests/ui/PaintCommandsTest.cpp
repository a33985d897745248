// The main window's commands: the dialogs they open and what reaches the canvas.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "app/About.h"
#include "app/CanvasSize.h"
#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/CheckButton.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

using test::Script;

// Presses at the widget's centre through test::Click, so the point lies inside the button whatever
// its size.
void ClickButton(QWidget* button) {
  test::Click(button, button->rect().center());
}

class PaintCommands : public testing::Test {
 protected:
  std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  // Answers the next modal dialog of `form` with `answer`, run on the dialog as shown.
  template <class Dialog>
  static void Answer(TPaintForm& form, std::function<void(Dialog&)> answer) {
    // The lambda takes the place of the modal run: it shows the dialog so its widgets are laid out
    // and clickable, lets `answer` set fields and press a button, and returns the dialog's result
    // as the outcome. It stays in RunModal after that call, so a later dialog of the same window
    // gets the same answer.
    form.RunModal = [answer](QDialog& shown) {
      // A dynamic_cast to a reference throws std::bad_cast when the dialog shown is of another
      // type, so expecting the wrong dialog fails the test.
      auto& dialog = dynamic_cast<Dialog&>(shown);
      dialog.show();
      answer(dialog);
      return dialog.result();
    };
  }

  test::ScopedSettings settings_;
};

TEST_F(PaintCommands, NewAsksForTheSizeOfTheNewPicture) {
  auto form = Start();
  // A percent height of 0 is turned into 1 pixel on OK, hence the title's [120, 1]; the caption
  // counts on from Picture1 to Picture2.
  Answer<TCanvasSizeForm>(*form, [](TCanvasSizeForm& dialog) {
    EXPECT_TRUE(dialog.NewMode);
    EXPECT_EQ(dialog.WPixSpiner->Value(), 300);
    dialog.WPixSpiner->SetValue(120);
    dialog.HPerSpiner->SetValue(0);  // nothing, which OK makes 1
    ClickButton(dialog.OkBtn);
  });
  form->NewMenu->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), "Picture2 [120, 1] - Quillo Paint Aurelia");
}

TEST_F(PaintCommands, ResizeAtHalfStretchesThePictureAndCanBeUndone) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // Marks the bottom-right pixel of the 300 x 250 picture; at 50 % that corner lands on (149, 124)
  // only if the picture is scaled rather than cropped.
  canvas.Picture.SetPixel(299, 249, clBlack);
  Answer<TCanvasSizeForm>(*form, [](TCanvasSizeForm& dialog) {
    EXPECT_FALSE(dialog.NewMode);
    dialog.WPerSpiner->SetValue(50);
    dialog.HPerSpiner->SetValue(50);
    // A click toggles the check box, so it is clicked only while it is off.
    if (!dialog.StretchCheckBox->Checked()) ClickButton(dialog.StretchCheckBox);
    ClickButton(dialog.OkBtn);
  });
  form->ShowCanvasSizeDialog(false);
  EXPECT_EQ(canvas.Picture.Width(), 150);
  EXPECT_EQ(canvas.Picture.Height(), 125);
  EXPECT_EQ(canvas.Picture.Pixel(149, 124), clBlack);  // stretched, not cut
  canvas.Undo();
  EXPECT_EQ(canvas.Picture.Width(), 300);
}

TEST_F(PaintCommands, CancelledSizeDialogChangesNothing) {
  auto form = Start();
  Answer<TCanvasSizeForm>(*form, [](TCanvasSizeForm& dialog) {
    dialog.WPixSpiner->SetValue(10);
    ClickButton(dialog.CancelBtn);
  });
  form->ShowCanvasSizeDialog(false);
  // RunModal still holds the cancelling answer, so New is cancelled too and the caption stays
  // Picture1.
  form->NewMenu->trigger();
  EXPECT_EQ(form->CanvasImage->Caption().toStdString(), "Picture1");
  EXPECT_EQ(form->CanvasImage->Picture.Width(), 300);
  EXPECT_EQ(form->CanvasImage->UndoCount, 0);
}

TEST_F(PaintCommands, TheAboutBoxIsCentredOverTheWindow) {
  auto form = Start();
  QPoint place;
  Answer<TAboutForm>(*form, [&](TAboutForm& about) {
    // The position is read while the box is shown, inside the answer.
    place = about.pos();
    EXPECT_EQ(about.size(), QSize(300, 200));
    ClickButton(about.OkBtn);
  });
  form->AboutMenuClick();
  EXPECT_EQ(place,
            QPoint(form->x() + (form->width() - 300) / 2, form->y() + (form->height() - 200) / 2));
}

}  // namespace
}  // namespace quillo
