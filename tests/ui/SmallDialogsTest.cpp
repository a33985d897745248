// The rotate, canvas-size and about dialogs: their settings, the spin boxes' arithmetic, the
// keys they handle and the ones they leave, and the help topics.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <memory>
#include <string>

#include "app/About.h"
#include "app/CanvasSize.h"
#include "app/Rotate.h"
#include "platform/Registry.h"
#include "platform/qt/Help.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/CheckButton.h"
#include "widgets/Image.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Reads a value under kRegPath as a std::string, so tests compare it with literals or with
// std::to_string results.
std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}

// Uses EXPECT rather than ASSERT, so the dialog is still returned for the test to use even if
// exposure fails.
template <class Dialog>
std::unique_ptr<Dialog> Shown() {
  auto dialog = std::make_unique<Dialog>();
  dialog->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  return dialog;
}

void ClickButton(QWidget* button) {
  test::Click(button, button->rect().center());
}

// The file name of the page the help window shows; empty while it is hidden.
QString HelpShown() {
  // Existing() may give null, which is checked first. Only the file name of the shown page is
  // returned, never its directory.
  THelpWindow* window = THelpWindow::Existing();
  return window && window->isVisible() ? QFileInfo(window->Source().toLocalFile()).fileName()
                                       : QString();
}
void HideHelp() {
  // The window is hidden but kept, so a later Existing() call still finds it.
  if (THelpWindow* window = THelpWindow::Existing()) window->hide();
}

class SmallDialogs : public testing::Test {
 protected:
  // The help window can outlive a test, so it is hidden first and HelpShown() starts out empty.
  void SetUp() override { HideHelp(); }
  // Kept as a member so it lives exactly as long as each test.
  test::ScopedSettings settings_;
};

TEST_F(SmallDialogs, RotateShowsTheStoredAngleWithinRangeAndStoresItOnOk) {
  struct Row {
    const char* stored;  // nullptr: no value
    int shown;
    const char* storedAfterOk;
  };
  // In order: no value shows 90, 400 is clamped to 360, -20 to 0, a non-number falls back to 90,
  // and 45 is kept.
  for (const Row& row : {Row{nullptr, 90, "90"}, Row{"400", 360, "360"}, Row{"-20", 0, "0"},
                         Row{"abc", 90, "90"}, Row{"45", 45, "45"}}) {
    SCOPED_TRACE(row.stored ? row.stored : "(none)");
    // The key is erased so each row sees only the value it writes itself.
    EraseRegKey(kRegPath);
    if (row.stored) WriteRegString(kRegPath, "Degree", row.stored);
    auto form = Shown<TRotateForm>();
    EXPECT_EQ(form->Spiner->Value(), row.shown);
    ClickButton(form->OkBtn);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->Degree, row.shown);
    EXPECT_EQ(Stored("Degree"), row.storedAfterOk);
  }
}

TEST_F(SmallDialogs, RotateCancelKeepsTheStoredAngleAndBothWaysStoreThePlace) {
  WriteRegString(kRegPath, "Degree", "30");
  auto form = Shown<TRotateForm>();
  form->Spiner->SetValue(120);
  // The dialog is moved to a known place. The stored position is compared with x() and y() as
  // decimal strings.
  form->move(140, 90);
  ClickButton(form->CancelBtn);
  EXPECT_EQ(form->result(), QDialog::Rejected);
  // Cancel leaves the stored angle at 30 even though the spin box shows 120.
  EXPECT_EQ(Stored("Degree"), "30");
  EXPECT_EQ(Stored("RotateFormLeft"), std::to_string(form->x()));
  EXPECT_EQ(Stored("RotateFormTop"), std::to_string(form->y()));
}

TEST_F(SmallDialogs, EnterAndEscapeCloseNeitherDialog) {
  auto rotate = Shown<TRotateForm>();
  auto size = Shown<TCanvasSizeForm>();
  // Each key is sent to both dialogs in turn. Each dialog must stay visible after every key.
  for (QDialog* dialog : std::initializer_list<QDialog*>{rotate.get(), size.get()}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(dialog, key);
      EXPECT_TRUE(dialog->isVisible()) << "key " << key;
    }
  }
}

TEST_F(SmallDialogs, F1OpensEachDialogsTopic) {
  auto rotate = Shown<TRotateForm>();
  QTest::keyClick(rotate.get(), Qt::Key_F1);
  EXPECT_EQ(HelpShown(), "rotate.html");

  // Left at its default NewMode, the size dialog opens the new-canvas topic. Setting NewMode to
  // false, below, switches it to the resize topic.
  auto newSize = std::make_unique<TCanvasSizeForm>();
  newSize->ImageWidth = 10;
  newSize->ImageHeight = 10;
  newSize->show();
  QTest::keyClick(newSize.get(), Qt::Key_F1);
  EXPECT_EQ(HelpShown(), "new-canvas.html");

  auto resize = std::make_unique<TCanvasSizeForm>();
  resize->NewMode = false;
  resize->ImageWidth = 10;
  resize->ImageHeight = 10;
  resize->show();
  QTest::keyClick(resize.get(), Qt::Key_F1);
  EXPECT_EQ(HelpShown(), "resize-canvas.html");

  auto about = Shown<TAboutForm>();
  QTest::keyClick(about.get(), Qt::Key_F1);
  EXPECT_EQ(HelpShown(), "about.html");
  HideHelp();
  // The help button opens the same topic as F1.
  ClickButton(about->HelpBtn);
  EXPECT_EQ(HelpShown(), "about.html");
  // Shift+F1 is not the help key.
  HideHelp();
  QTest::keyClick(rotate.get(), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(HelpShown(), "");
}

// The fields are set before show(), where the dialog fills its spin boxes from them. This helper
// does not wait for the window to be exposed.
std::unique_ptr<TCanvasSizeForm> SizeDialog(int width, int height, bool newMode = false) {
  auto form = std::make_unique<TCanvasSizeForm>();
  form->ImageWidth = width;
  form->ImageHeight = height;
  form->NewMode = newMode;
  form->show();
  return form;
}

TEST_F(SmallDialogs, CanvasSizeOpensWithTheSizeAndAHundredPercent) {
  auto form = SizeDialog(300, 250);
  EXPECT_EQ(form->WPixSpiner->Value(), 300);
  EXPECT_EQ(form->HPixSpiner->Value(), 250);
  EXPECT_EQ(form->WPerSpiner->Value(), 100);
  EXPECT_EQ(form->HPerSpiner->Value(), 100);
}

TEST_F(SmallDialogs, CanvasSizePixelsAndPercentFollowEachOther) {
  enum Box { WPix, HPix, WPer, HPer };
  struct Step {
    Box box;
    int value;
  };
  struct Row {
    const char* name;
    int width, height;
    std::vector<Step> steps;
    int wPix, hPix, wPer, hPer;
  };
  // Worked rows: 50% of 300 is 150. 151 pixels are 50.3%, shown as 50. 50% of 5 is 2.5, shown as
  // 3. 200% after typing 150 pixels gives 600, because percent refers to the opened 300. 1% of 30
  // is 0.3, shown as 0. 125 of 250 pixels is 50%.
  const Row rows[] = {
      {"half the width", 300, 250, {{WPer, 50}}, 150, 250, 50, 100},
      {"151 pixels are 50 percent", 300, 250, {{WPer, 50}, {WPix, 151}}, 151, 250, 50, 100},
      {"2.5 rounds away from zero", 5, 5, {{WPer, 50}, {HPer, 50}}, 3, 3, 50, 50},
      {"percent of the opened size", 300, 250, {{WPix, 150}, {WPer, 200}}, 600, 250, 200, 100},
      {"clamped to 9999", 300, 250, {{WPer, 9999}}, 9999, 250, 9999, 100},
      {"1 percent of 30 is 0", 30, 30, {{HPer, 1}}, 30, 0, 100, 1},
      {"height on its own", 300, 250, {{HPix, 125}}, 300, 125, 100, 50},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto form = SizeDialog(row.width, row.height);
    // The array is ordered like the Box enum, so step.box indexes it directly.
    TSpiner* boxes[] = {form->WPixSpiner, form->HPixSpiner, form->WPerSpiner, form->HPerSpiner};
    for (const Step& step : row.steps) boxes[step.box]->SetValue(step.value);
    EXPECT_EQ(form->WPixSpiner->Value(), row.wPix);
    EXPECT_EQ(form->HPixSpiner->Value(), row.hPix);
    EXPECT_EQ(form->WPerSpiner->Value(), row.wPer);
    EXPECT_EQ(form->HPerSpiner->Value(), row.hPer);
    // After every linked update the Updating flag must be back to false.
    EXPECT_FALSE(form->Updating);
  }
}

TEST_F(SmallDialogs, CanvasSizeOkGivesAtLeastOnePixelAndStoresStretch) {
  auto form = SizeDialog(30, 30);
  // 1% of 30 shows 0 pixels, yet OK must still give a height of 1.
  form->HPerSpiner->SetValue(1);
  ClickButton(form->StretchCheckBox);
  ClickButton(form->OkBtn);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->ImageWidth, 30);
  EXPECT_EQ(form->ImageHeight, 1);
  EXPECT_EQ(Stored("Stretch"), "1");
  EXPECT_EQ(Stored("CvsSizeFormLeft"), std::to_string(form->x()));

  // A new dialog reads back the stretch choice the previous OK stored.
  auto again = SizeDialog(30, 30);
  EXPECT_TRUE(again->StretchCheckBox->Checked());
  ClickButton(again->CancelBtn);
  EXPECT_EQ(again->result(), QDialog::Rejected);
}

TEST_F(SmallDialogs, CanvasSizeShowsTheStretchButtonAndResizeTitleOnlyWhenResizing) {
  auto newForm = SizeDialog(10, 10, true);
  EXPECT_FALSE(newForm->StretchCheckBox->isVisible());
  EXPECT_FALSE(newForm->ResizeImg->isVisible());
  EXPECT_TRUE(newForm->NewImg->isVisible());
  ClickButton(newForm->OkBtn);
  EXPECT_EQ(Stored("Stretch"), "0");  // stored in new mode too

  auto resize = SizeDialog(10, 10, false);
  EXPECT_TRUE(resize->StretchCheckBox->isVisible());
  EXPECT_TRUE(resize->ResizeImg->isVisible());
}

TEST_F(SmallDialogs, DialogsDrawTheirPictures) {
  auto rotate = Shown<TRotateForm>();
  auto size = SizeDialog(10, 10);
  for (const TImage* image : {rotate->Image1, size->NewImg, size->ResizeImg, size->Image1,
                              size->Image2, size->Image3, size->Image4}) {
    EXPECT_FALSE(image->Picture().isNull());
  }
  // The checks compare exact pixel sizes of the bundled pictures, so replacing an image changes
  // these expectations.
  EXPECT_EQ(rotate->Image1->Picture().size(), QSize(119, 23));
  EXPECT_EQ(size->NewImg->Picture().size(), QSize(143, 18));
  EXPECT_EQ(size->ResizeImg->Picture().size(), QSize(175, 18));
}

// Stands in for the desktop's opener of one URL scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Qt calls this slot by the name "Open" given to setUrlHandler, so renaming it breaks the
  // routing.
  void Open(const QUrl& url) { urls << url; }
};

TEST_F(SmallDialogs, AboutOpensTheAddressesOrSaysThem) {
  auto about = Shown<TAboutForm>();
  // The program's name is shown whole, not cut at the box's edge.
  const QLabel& name = *about->NameLabel;
  // The label's text advance in its own font must not exceed the label's width.
  EXPECT_LE(QFontMetrics(name.font()).horizontalAdvance(name.text()), name.width());
  EXPECT_EQ(about->size(), QSize(300, 200));
  EXPECT_TRUE(about->VersionLabel->text().contains(ProgramVersion()));

  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
  ClickButton(about->MailBtn);
  // The handler is removed at once, so later code reaches the default mailto opener again.
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("mailto:") + MailAddress()));

  // The offscreen desktop has no web browser: the address is given in a message instead.
  test::Script().AnswerMessage(idOk);
  // The scripted idOk answers the message box this click raises.
  ClickButton(about->HomePageBtn);
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  EXPECT_TRUE(test::Script().Messages()[0].text.contains(HomePage()));

  ClickButton(about->OkBtn);
  EXPECT_EQ(about->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace quillo

#include "SmallDialogsTest.moc"
