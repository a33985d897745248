// The main window's menu, toolbar and keys: captions, shortcuts and start states, the effect
// commands against the effects engine, and the keys with their focus rule.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "app/Rotate.h"
#include "canvas/CanvasImage.h"
#include "imaging/MoveImage.h"
#include "platform/qt/Help.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/Spiner.h"

namespace quillo {

// Tests the main window's commands through its real widgets: a fresh, shown TPaintForm is built
// for each test, and each test reads menu items, tool buttons or key presses and checks what they
// do to the canvas. Describe turns a menu into one text block, so a whole menu compares against
// one expected string. Effect commands are checked by running the same operation on a separate
// TMoveImage and comparing bitmaps. Dialogs are answered by replacing the form's RunModal or by
// queuing answers in the scripted-dialog Script. PrintTo lets gtest print a Bitmap as its size
// rather than its raw bytes when a picture comparison fails.
inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
  *out << bitmap.Width() << " x " << bitmap.Height() << " pixels";
}

namespace {

using test::Script;

// Runs the event loop several times so events posted while earlier ones were being handled are
// also delivered before a test reads widget state.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// settings_ is declared before form_, so it is constructed before the window and destroyed after
// it. Settings the window reads on creation or writes on destruction therefore stay inside this
// test's settings.
class PaintMenu : public testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::clipboard()->clear();  // nothing to paste at the start
    // The window is made in SetUp rather than in the constructor, so the ASSERT below can stop the
    // test body if the window never appears.
    form_ = std::make_unique<TPaintForm>();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    Settle();
  }
  TPaintForm& Form() { return *form_; }
  // This dereferences the form's CanvasImage pointer, so it may be called only after SetUp has
  // created the form.
  TCanvasImage& Canvas() { return *form_->CanvasImage; }

  test::ScopedSettings settings_;
  std::unique_ptr<TPaintForm> form_;
};

// One line per item: caption, then "|" and the shortcut, "#" and the picture's index when
// there is one, and the states that differ from shown and enabled; "-" a separator.
std::string Describe(const QMenu* menu, const std::vector<QAction*>& withPictures) {
  std::string lines;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) {
      lines += "-\n";
      continue;
    }
    std::string line = item->text().toStdString();
    // Only a real QAction shortcut adds " |". Edit menu items carry their key inside the caption
    // text instead, e.g. "&Undo             Ctrl+Z disabled", so they show no "|" part.
    if (!item->shortcut().isEmpty()) line += " |" + item->shortcut().toString().toStdString();
    // An icon adds " #" only when the item is not in withPictures. Expected pictures print
    // nothing, and an unexpected icon shows up as "#" in the diff.
    if (!item->icon().isNull() &&
        std::find(withPictures.begin(), withPictures.end(), item) == withPictures.end()) {
      line += " #";
    }
    // The checkable state is printed whether checked or not. Hidden and disabled appear only when
    // they differ from shown and enabled.
    if (item->isCheckable()) line += item->isChecked() ? " checked" : " unchecked";
    if (!item->isVisible()) line += " hidden";
    if (!item->isEnabled()) line += " disabled";
    lines += line + "\n";
  }
  return lines;
}

TEST_F(PaintMenu, CaptionsShortcutsAndStartStates) {
  std::vector<std::string> titles;
  // The menu bar's top-level actions give the menu titles in bar order.
  for (QAction* menu : Form().menuBar()->actions()) titles.push_back(menu->text().toStdString());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"&File", "&Edit", "&View", "&Image", "&Colors", "&Help"}));
  struct Row {
    QMenu* menu;
    const char* lines;
  };
  // Each row is the full expected Describe output of one menu. Hidden items are included because
  // Describe walks every action, visible or not.
  const Row rows[] = {
      {Form().FileMenu,
       "&New... |Ctrl+N\n&Open... |Ctrl+O\n&Save |Ctrl+S\nSave &As...\n-\n&Print... |Ctrl+P\n-\n"
       "&Wallpaper\n-\n&Exit\n"},
      {Form().WallpaperMenu, "&Tile\n&Full Screen\n&Center\n"},
      {Form().EditMenu,
       "&Undo             Ctrl+Z disabled\n-\nCu&t               Ctrl+X disabled\n"
       "&Copy             Ctrl+C disabled\n&Paste            Ctrl+V disabled\n"
       "&Delete               Del disabled\nSelect &All       Ctrl+A\n-\n&Load From Disk...\n"},
      {Form().ViewMenu,
       "Tool Ba&r checked\nTool Bo&x checked\n&Status Bar checked\n-\n"
       "&Grid |Ctrl+G unchecked disabled\n&True Size Preview |Ctrl+T unchecked disabled\n-\n"
       "&Full Screen Preview |Ctrl+F\n"},
      {Form().ImageMenu,
       "&Rotate...\n&Flip\n&Mirror\n伸縮(&C) hidden disabled\n傾き(&S) hidden disabled\n-\n"
       "M&osaic\n&Blur\n-\n&Clear |Ctrl+Alt+N\nR&esize... |Ctrl+R\n"
       "Cro&p to Selection |Ctrl+Shift+X disabled\nA&uto Crop\n"},
      {Form().ColorsMenu,
       "&Gray\n&Sepia\n&Red\nGr&een\n&Blue\nBr&ightness\n&Darkness\n&Negative Image\n"},
      {Form().HelpMenu, "Aurelia &Help!\n&About Quillo Paint Aurelia...\n"},
  };
  // Items with the image list's pictures, in its order.
  const std::vector<QAction*> pictures{
      Form().NewMenu,      Form().OpenMenu,     Form().SaveMenu,   Form().PrintMenu,
      Form().UndoMenu,     Form().CutMenu,      Form().CopyMenu,   Form().PasteMenu,
      Form().DeleteMenu,   Form().RotateMenu,   Form().FlipMenu,   Form().MirrorMenu,
      Form().MosaicMenu,   Form().BlurMenu,     Form().GrayMenu,   Form().SepiaMenu,
      Form().RedMenu,      Form().GreenMenu,    Form().BlueMenu,   Form().BrightnessMenu,
      Form().DarknessMenu, Form().NegativeMenu, Form().AureliaHelp};
  // UpdateCommands runs before anything is read, so the enabled states compared are the ones it
  // sets.
  Form().UpdateCommands();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.menu->title().toStdString());
    EXPECT_EQ(Describe(row.menu, pictures), row.lines);  // no other item has a picture
  }
  // This is the other half of the picture rule: every listed item must really have an icon.
  // Describe only flags icons on items that are not listed.
  for (QAction* item : pictures) EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
}

TEST_F(PaintMenu, ToolBarButtonsHintsAndStartStates) {
  struct Row {
    QToolButton* button;
    const char* hint;
    bool enabled;
  };
  const Row rows[] = {
      {Form().NewBtn, "新規作成", true},      {Form().OpenBtn, "ﾌｧｲﾙを開く", true},
      {Form().SaveBtn, "上書き保存", true},   {Form().PrintBtn, "印刷", true},
      {Form().UndoBtn, "やり直し", false},    {Form().CutBtn, "切り取り", false},
      {Form().CopyBtn, "ｺﾋﾟｰ", false},        {Form().DeleteBtn, "削除", false},
      {Form().RotateBtn, "90度回転", true},   {Form().FlipBtn, "上下反転", true},
      {Form().MirrorBtn, "左右反転", true},   {Form().MosaicBtn, "ﾓｻﾞｲｸ", true},
      {Form().BlurBtn, "ぼかし", true},       {Form().GrayBtn, "ﾓﾉｸﾛ", true},
      {Form().SepiaBtn, "ｾﾋﾟｱ", true},        {Form().RedBtn, "赤っぽく", true},
      {Form().GreenBtn, "緑っぽく", true},    {Form().BlueBtn, "青っぽく", true},
      {Form().BrightnessBtn, "明るく", true}, {Form().DarknessBtn, "暗く", true},
      {Form().NegativeBtn, "色の反転", true},
  };
  // As in the menu test, enabled states are read only after UpdateCommands has set them.
  Form().UpdateCommands();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.hint);
    EXPECT_EQ(row.button->toolTip().toStdString(), row.hint);
    EXPECT_EQ(row.button->isEnabled(), row.enabled);
    EXPECT_FALSE(row.button->icon().isNull());
    EXPECT_EQ(ControlCursor(*row.button), 1);
    // All of them fit the window's first width: none hides behind the overflow arrow.
    EXPECT_TRUE(row.button->isVisible());
  }
  // The Open button's drop-down must be the form's OpenFilePopupMenu object itself, compared by
  // pointer.
  EXPECT_EQ(Form().OpenBtn->menu(), Form().OpenFilePopupMenu);
}

// A picture with every colour different, so any misplaced pixel shows.
Bitmap Noise(int width, int height) {
  Bitmap b(width, height);
  // The fixed seed gives the same picture on every run. Masking with 0xFFFFFF keeps 24 colour
  // bits.
  std::mt19937 random(3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, random() & 0xFFFFFF);
  }
  return b;
}

TEST_F(PaintMenu, EffectCommandsGiveTheEnginesResults) {
  using Effect = std::function<void(TMoveImage&)>;
  struct Row {
    const char* name;
    QObject* menu;  // nullptr: the button only
    QObject* button;
    Effect effect;
  };
  // The Rotate menu item opens a dialog, which is tested separately, so only the button is checked
  // here. Its expected result picks the blank colour before turning 90 degrees.
  const Row rows[] = {
      {"rotate 90", nullptr, Form().RotateBtn,
       [](TMoveImage& m) {
         m.ChooseBlankColor();
         m.Rotate(90);
       }},
      {"flip", Form().FlipMenu, Form().FlipBtn, [](TMoveImage& m) { m.Flip(true); }},
      {"mirror", Form().MirrorMenu, Form().MirrorBtn, [](TMoveImage& m) { m.Flip(false); }},
      {"mosaic", Form().MosaicMenu, Form().MosaicBtn, [](TMoveImage& m) { m.Mosaic(3); }},
      {"blur", Form().BlurMenu, Form().BlurBtn, [](TMoveImage& m) { m.Blur(3); }},
      {"gray", Form().GrayMenu, Form().GrayBtn, [](TMoveImage& m) { m.ColorEffect(1, 0, 0, 0); }},
      {"sepia", Form().SepiaMenu, Form().SepiaBtn,
       [](TMoveImage& m) { m.ColorEffect(2, 0, 0, 0); }},
      {"red", Form().RedMenu, Form().RedBtn, [](TMoveImage& m) { m.ColorEffect(0, 50, 0, 0); }},
      {"green", Form().GreenMenu, Form().GreenBtn,
       [](TMoveImage& m) { m.ColorEffect(0, 0, 50, 0); }},
      {"blue", Form().BlueMenu, Form().BlueBtn, [](TMoveImage& m) { m.ColorEffect(0, 0, 0, 50); }},
      {"brightness", Form().BrightnessMenu, Form().BrightnessBtn,
       [](TMoveImage& m) { m.ColorEffect(0, 30, 30, 30); }},
      {"darkness", Form().DarknessMenu, Form().DarknessBtn,
       [](TMoveImage& m) { m.ColorEffect(0, -30, -30, -30); }},
      {"negative", Form().NegativeMenu, Form().NegativeBtn, [](TMoveImage& m) { m.Negative(); }},
  };
  // One 13 x 7 picture is the input for every row. Because its sides differ, a command that swaps
  // width and height changes the size and shows up in the comparison.
  const Bitmap start = Noise(13, 7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh engine for each row computes the expected picture from the same start, with no state
    // left over from the previous effect.
    TMoveImage engine;
    engine.Picture = start;
    row.effect(engine);
    for (QObject* sender : {row.menu, row.button}) {
      if (sender == nullptr) continue;
      // The canvas is reset to 13 x 7 and the start picture before each sender, because the
      // previous command changed it; rotate leaves it 7 x 13.
      Canvas().ResizeCanvas(13, 7, false);
      Canvas().Picture = start;
      const int undo = Canvas().UndoCount;
      // Menu entries are QActions and are triggered, while buttons are QToolButtons and are
      // clicked. qobject_cast chooses the route.
      if (auto* item = qobject_cast<QAction*>(sender)) {
        item->trigger();
      } else {
        qobject_cast<QToolButton*>(sender)->click();
      }
      EXPECT_EQ(Canvas().Picture, engine.Picture);
      // Each command adds one undo step, but the count is capped at 10. For example, an undo count
      // of 9 becomes 10, and 10 stays 10.
      EXPECT_EQ(Canvas().UndoCount, std::min(undo + 1, 10));
    }
  }
  // Clear fills the canvas with white at whatever size it has after the last row.
  Form().ClearMenu->trigger();
  EXPECT_EQ(Canvas().Picture,
            Bitmap::Filled(Canvas().Picture.Width(), Canvas().Picture.Height(), clWhite));
}

TEST_F(PaintMenu, RotateByAnEnteredAngleAndARefusedRotationChangesNothing) {
  Canvas().ResizeCanvas(40, 20, false);
  // The dialog is not run modally. The lambda sets 30 in its spin box, presses OK, and returns the
  // dialog's result as the modal result.
  Form().RunModal = [](QDialog& shown) {
    auto& dialog = dynamic_cast<TRotateForm&>(shown);
    dialog.Spiner->SetValue(30);
    dialog.OkBtnClick();
    return dialog.result();
  };
  Form().RotateMenu->trigger();
  EXPECT_GT(Canvas().Picture.Height(), 20);  // turned by 30 degrees, the picture grows

  // Turned by 30 degrees, a picture 65535 pixels wide would pass the pixel limit.
  Canvas().ResizeCanvas(65535, 1, false);
  // The undo count is taken before the refused rotation, to show that the refusal adds no step.
  const int undo = Canvas().UndoCount;
  // The answer is queued before the command so the refusal message is answered without waiting.
  Script().AnswerMessage(idOk);
  Form().RotateMenu->trigger();
  EXPECT_EQ(Script().Messages().size(), 1u);
  EXPECT_EQ(Canvas().Picture.Width(), 65535);
  EXPECT_EQ(Canvas().UndoCount, undo);

  // Cancel rotates nothing.
  Form().RunModal = [](QDialog& shown) {
    shown.reject();
    return shown.result();
  };
  Form().RotateMenu->trigger();
  EXPECT_EQ(Canvas().Picture.Width(), 65535);
}

TEST_F(PaintMenu, MenuLettersReachTheItems) {
  Canvas().ResizeCanvas(13, 7, false);
  Canvas().Picture = Noise(13, 7);
  TMoveImage engine;
  // The expected picture is computed on a copy before the keys are sent.
  engine.Picture = Canvas().Picture;
  engine.Negative();
  // Alt+C opens the "&Colors" menu as a popup. N is the letter of "&Negative Image", so the pair
  // runs the negative command.
  QTest::keyClick(&Form(), Qt::Key_C, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_N);
  // The triggered action's queued work is allowed to finish before the pictures are compared.
  Settle();
  EXPECT_EQ(Canvas().Picture, engine.Picture);
}

TEST_F(PaintMenu, KeysAndTheirFocusRule) {
  // Ctrl+Shift+Z and Shift+Delete are not the editing keys.
  Canvas().MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  Canvas().MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  Form().FocusCanvas();
  const Bitmap drawn = Canvas().Picture;
  // Ctrl+Shift+Z must leave the picture alone. Plain Ctrl+Z then undoes it, which shows that the
  // key route works and that only the extra modifier made the difference.
  QTest::keyClick(Form().CanvasPanel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Canvas().Picture, drawn);
  QTest::keyClick(Form().CanvasPanel, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(Canvas().Picture, drawn);

  // Ctrl+Page Down keeps the rectangle selection and returns the spray to the spray.
  struct Row {
    TPainterType tool;
    TPainterType after;
  };
  for (const Row& row : {Row{TPainterType::ptSelect, TPainterType::ptSelect},
                         Row{TPainterType::ptSpray, TPainterType::ptSpray}}) {
    // The zoom is reset for each row, so Ctrl+Page Down always starts from size 1 and is expected
    // to reach 4.
    Form().ZoomTo(1);
    Canvas().SetPainter(row.tool);
    QTest::keyClick(Form().CanvasPanel, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Canvas().ZoomSize(), 4);
    EXPECT_EQ(Canvas().Painter(), row.after);
  }

  // F1 with any focus: the help contents.
  if (THelpWindow* help = THelpWindow::Existing()) help->hide();
  // Focus goes to the pen size spin box, away from the canvas, to show that F1 works from another
  // widget.
  Form().PenSizeSpiner->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_NE(THelpWindow::Existing(), nullptr);
  EXPECT_TRUE(THelpWindow::Existing()->isVisible());
  EXPECT_EQ(QFileInfo(THelpWindow::Existing()->Source().toLocalFile()).fileName(), "contents.html");
  // The Help menu item must open the same contents page as F1.
  Form().AureliaHelp->trigger();
  EXPECT_EQ(QFileInfo(THelpWindow::Existing()->Source().toLocalFile()).fileName(), "contents.html");
}

}  // namespace
}  // namespace quillo
