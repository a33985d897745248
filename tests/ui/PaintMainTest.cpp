/*
 * Drives the main window through start-up, closing, its View items, zoom and focus handling, and
 * checks the settings it restores and writes back, the layout of its bars, scroll box and canvas
 * panel, how scrolling follows the zoom, and when its commands are enabled. Tests store values
 * with Store before Start, close through Close so the closing work runs, and read the values back
 * with Stored. Settle runs the pending events between an action and its checks. A message box that
 * a step will raise is scripted before that step.
 */
#include "app/PaintMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "platform/Registry.h"
#include "platform/qt/ApplicationTitle.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/CheckButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Writes a string under kRegPath, the same path the canvas reports as RegPath at first start.
void Store(const char* name, const char* value) {
  WriteRegString(kRegPath, name, value);
}
std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}

// Runs the events that are due, as the program's loop would between two user actions.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Each test starts the window on its own fresh settings.
class PaintMainTest : public testing::Test {
 protected:
  std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  // Closes the window as the user would, and tells whether it closed.
  static bool Close(TPaintForm& form) {
    const bool closed = form.close();
    Settle();
    return closed;
  }
  static QRect Geometry(const QWidget* w) { return w->geometry(); }

  test::ScopedSettings settings_;
};

// With nothing stored: window at (0, 0), client 577 x 430, all three bars on, grid and true size
// off, font size 9, pen 1, a 300 x 250 canvas at zoom 1, and no message box.
TEST_F(PaintMainTest, FirstRunShowsTheDefaults) {
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(0, 0));
  EXPECT_EQ(form->Client->size(), QSize(577, 430));
  // The menu bar sits above the client, so the window is 430 plus its height.
  EXPECT_EQ(form->height(), 430 + form->menuBar()->height());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Quillo Paint Aurelia"));
  EXPECT_EQ(ApplicationTitle(), QStringLiteral("Picture1 - Quillo Paint Aurelia"));
  // The title the canvas reports starts with a blank before the program name.
  EXPECT_EQ(form->CanvasImage->AplTitle(), QStringLiteral(" Quillo Paint Aurelia"));

  for (QAction* bar : {form->ToolBarMenu, form->ToolBoxMenu, form->StatusBarMenu}) {
    EXPECT_TRUE(bar->isChecked()) << bar->text().toStdString();
  }
  EXPECT_TRUE(form->ToolBar->isVisible());
  EXPECT_TRUE(form->ToolPanel->isVisible());
  EXPECT_TRUE(form->StatusBar->isVisible());
  // The tool bar takes rows 0 to 24; the tool panel runs from x 4 for 42 pixels to x 46, and the
  // scroll box starts at (51, 28), leaving 2 at the right and 20 below, which is the 18-pixel
  // status bar plus 2, so it is 524 x 382.
  EXPECT_EQ(Geometry(form->ToolBar), QRect(0, 0, 577, 25));
  EXPECT_EQ(Geometry(form->ToolPanel), QRect(4, 30, 42, 349));
  EXPECT_EQ(Geometry(form->ScrollBox), QRect(51, 28, 577 - 51 - 2, 430 - 28 - 20));
  EXPECT_EQ(Geometry(form->StatusBar), QRect(0, 430 - 18, 577, 18));

  EXPECT_FALSE(form->GridMenu->isChecked());
  // Disabled at zoom 1: the grid item is enabled only above zoom 2.
  EXPECT_FALSE(form->GridMenu->isEnabled());
  EXPECT_FALSE(form->CanvasImage->GridOn());
  EXPECT_FALSE(form->TrueSizeMenu->isChecked());
  EXPECT_EQ(form->FFontSize, 9);
  EXPECT_EQ(form->FPenSize, 1);

  TCanvasImage& canvas = *form->CanvasImage;
  // The canvas sits 3 pixels in from the panel's corner; that offset returns in the scroll and
  // view arithmetic below.
  EXPECT_EQ(Geometry(&canvas), QRect(3, 3, 300, 250));
  EXPECT_EQ(canvas.ZoomSize(), 1);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
  EXPECT_EQ(canvas.RegPath, kRegPath);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptPen);
  EXPECT_EQ(canvas.LastPainter, TPainterType::ptPen);
  EXPECT_EQ(canvas.LColor(), clBlack);
  EXPECT_EQ(canvas.RColor(), clWhite);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_TRUE(canvas.Saved);
  // A canvas smaller than the view: the panel fills the viewport exactly.
  EXPECT_EQ(form->CanvasPanel->size(), form->ScrollBox->viewport()->size());
  // The focus starts on the canvas panel and FLastFocus records it.
  EXPECT_EQ(QApplication::focusWidget(), form->CanvasPanel);
  EXPECT_EQ(form->FLastFocus, form->CanvasPanel);
  EXPECT_TRUE(test::Script().Messages().empty());
}

TEST_F(PaintMainTest, StoredValuesAreRestored) {
  Store("FormTop", "40");
  Store("FormLeft", "30");
  Store("FormWidth", "700");
  Store("FormHeight", "500");
  Store("CanvasWidth", "400");
  Store("CanvasHeight", "250");
  Store("TrueSize", "1");
  Store("Grid", "1");
  Store("FontSize", "24");
  auto form = Start();
  EXPECT_EQ(form->pos(), QPoint(30, 40));
  EXPECT_EQ(form->size(), QSize(700, 500));
  // Once the stored 400 x 250 is applied, the title carries the caption and the picture size.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Picture1 [400, 250] - Quillo Paint Aurelia"));
  EXPECT_EQ(form->CanvasImage->size(), QSize(400, 250));
  // The restored size is no change: nothing to undo, nothing to save.
  EXPECT_EQ(form->CanvasImage->UndoCount, 0);
  EXPECT_FALSE(form->UndoMenu->isEnabled());
  EXPECT_TRUE(form->CanvasImage->Saved);
  EXPECT_TRUE(form->GridMenu->isChecked());
  EXPECT_TRUE(form->CanvasImage->GridOn());
  EXPECT_TRUE(form->TrueSizeMenu->isChecked());
  EXPECT_EQ(form->FFontSize, 24);
  EXPECT_TRUE(Close(*form));  // asks nothing (an unscripted box would fail the test)
}

TEST_F(PaintMainTest, ClosingWritesEverySetting) {
  Store("FontSize", "abc");  // not a number: the window font's size
  auto form = Start();
  form->move(20, 30);
  form->resize(640, 480);
  form->StatusBarMenu->trigger();
  form->CanvasImage->ResizeCanvas(320, 200, false);
  form->ZoomTo(4);  // the stored size is the picture's, not the zoomed control's
  form->GridMenu->trigger();
  Settle();
  test::Script().AnswerMessage(idNo);  // the resized picture is not saved
  ASSERT_TRUE(Close(*form));

  // FormTop and FormLeft come from move(20, 30) as y then x; StatusBar is 0 after its item turned
  // it off; TrueSize stays 0 although the zoom is 4; Grid is 1 because its item is enabled at zoom
  // 4; FontSize is 9 since the stored text was not a number.
  const std::map<std::string, std::string> expected = {
      {"FormTop", "30"},      {"FormLeft", "20"},      {"FormWidth", "640"}, {"FormHeight", "480"},
      {"CanvasWidth", "320"}, {"CanvasHeight", "200"}, {"ToolBar", "1"},     {"ToolBox", "1"},
      {"StatusBar", "0"},     {"TrueSize", "0"},       {"Grid", "1"},        {"FontSize", "9"},
  };
  // Compared one by one, so a failure names the setting.
  for (const auto& [name, value] : expected) EXPECT_EQ(Stored(name.c_str()), value) << name;

  // The next start comes back the same.
  auto again = Start();
  // The second window reads what the first wrote: size, position, the hidden status bar and the
  // 320 x 200 canvas.
  EXPECT_EQ(again->geometry().size(), QSize(640, 480));
  EXPECT_EQ(again->pos(), QPoint(20, 30));
  EXPECT_FALSE(again->StatusBar->isVisible());
  EXPECT_EQ(again->CanvasImage->size(), QSize(320, 200));
}

// A bar is hidden only by the exact text "0" and an item checked only by the exact text "1"; "2",
// "Error", a missing value and " 1" with its leading blank all fall the other way.
TEST_F(PaintMainTest, StoredSwitchTextsAreReadStrictly) {
  struct Case {
    const char* stored;  // nullptr: missing
    bool barShown;       // on unless "0"
    bool itemChecked;    // on only for "1"
  } cases[] = {
      {"0", false, false},    {"1", true, true},      {"2", true, false},
      {"Error", true, false}, {nullptr, true, false}, {" 1", true, false},
  };
  for (const Case& c : cases) {
    // Declared before the window in the loop body, so the window is destroyed first and this
    // case's settings go at the end of the iteration.
    test::ScopedSettings fresh;
    for (const char* name : {"ToolBar", "ToolBox", "StatusBar", "TrueSize", "Grid"}) {
      // Missing means nothing is written for any of the five names.
      if (c.stored != nullptr) Store(name, c.stored);
    }
    auto form = Start();
    const std::string label = c.stored != nullptr ? c.stored : "missing";
    EXPECT_EQ(form->ToolBar->isVisible(), c.barShown) << label;
    EXPECT_EQ(form->ToolPanel->isVisible(), c.barShown) << label;
    EXPECT_EQ(form->StatusBar->isVisible(), c.barShown) << label;
    // Hidden bars move the scroll box to (3, 3) and the tool panel up to y 5; shown, they sit at y
    // 28 and 30 and the scroll box at x 51.
    EXPECT_EQ(form->ScrollBox->y(), c.barShown ? 28 : 3) << label;
    EXPECT_EQ(form->ToolPanel->y(), c.barShown ? 30 : 5) << label;
    EXPECT_EQ(form->ScrollBox->x(), c.barShown ? 51 : 3) << label;
    EXPECT_EQ(form->GridMenu->isChecked(), c.itemChecked) << label;
    EXPECT_EQ(form->CanvasImage->GridOn(), c.itemChecked) << label;
    EXPECT_EQ(form->TrueSizeMenu->isChecked(), c.itemChecked) << label;
  }
}

TEST_F(PaintMainTest, ViewSwitchesLayTheScrollBoxOut) {
  auto form = Start();
  const int client = 430;
  // With the status bar shown the scroll box ends 20 pixels above the client's bottom.
  EXPECT_EQ(form->ScrollBox->geometry().bottom() + 1, client - 20);

  form->StatusBarMenu->trigger();  // hidden: the scroll box ends 2 pixels above the bottom
  EXPECT_FALSE(form->StatusBarMenu->isChecked());
  EXPECT_FALSE(form->StatusBar->isVisible());
  EXPECT_EQ(form->ScrollBox->geometry().bottom() + 1, client - 2);

  form->ToolBarMenu->trigger();
  EXPECT_FALSE(form->ToolBar->isVisible());
  // Without the tool bar the scroll box starts at y 3 and is 430 - 3 - 2 = 425 high; the tool
  // panel moves up to y 5.
  EXPECT_EQ(Geometry(form->ScrollBox), QRect(51, 3, 577 - 51 - 2, client - 3 - 2));
  EXPECT_EQ(form->ToolPanel->y(), 5);

  form->ToolBoxMenu->trigger();
  EXPECT_FALSE(form->ToolPanel->isVisible());
  // Without the tool panel as well, it starts at x 3 and is 577 - 3 - 2 = 572 wide.
  EXPECT_EQ(Geometry(form->ScrollBox), QRect(3, 3, 577 - 3 - 2, client - 3 - 2));

  for (QAction* item : {form->StatusBarMenu, form->ToolBarMenu, form->ToolBoxMenu}) {
    // Triggering each item again turns its bar back on and the first layout returns.
    item->trigger();
  }
  EXPECT_EQ(Geometry(form->ScrollBox), QRect(51, 28, 577 - 51 - 2, client - 28 - 20));
  EXPECT_EQ(form->ToolPanel->y(), 30);

  // The window resized by the user: the scroll box follows the client area.
  form->resize(800, form->height() + 100);
  Settle();
  // Now 800 wide and 100 taller: 800 - 51 - 2 = 747 wide and 530 - 28 - 20 = 482 high.
  EXPECT_EQ(Geometry(form->ScrollBox), QRect(51, 28, 800 - 51 - 2, client + 100 - 28 - 20));
  EXPECT_EQ(form->CanvasPanel->size(), form->ScrollBox->viewport()->size());
}

TEST_F(PaintMainTest, TheCanvasPanelFillsTheViewOrLeavesAMarginAroundALargerCanvas) {
  auto form = Start();
  QScrollArea& box = *form->ScrollBox;
  // No scroll bar while the 300 x 250 canvas fits the view.
  EXPECT_EQ(form->CanvasPanel->size(), box.viewport()->size());
  EXPECT_FALSE(box.horizontalScrollBar()->isVisible());

  form->CanvasImage->ResizeCanvas(800, 600, false);
  Settle();
  // The panel is the canvas plus 3 pixels on each side: 800 + 6 by 600 + 6.
  EXPECT_EQ(form->CanvasPanel->size(), QSize(806, 606));
  EXPECT_TRUE(box.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(box.verticalScrollBar()->isVisible());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Picture1 [800, 600] - Quillo Paint Aurelia"));

  // Taller than the view only: the vertical bar narrows the view, and the panel follows it
  // instead of bringing a horizontal bar of its own.
  form->CanvasImage->ResizeCanvas(200, 600, false);
  Settle();
  EXPECT_TRUE(box.verticalScrollBar()->isVisible());
  EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
  // The panel is 606 high, but its width is that of the viewport the vertical bar narrowed.
  EXPECT_EQ(form->CanvasPanel->size(), QSize(box.viewport()->width(), 606));

  form->CanvasImage->ResizeCanvas(100, 80, false);
  Settle();
  // Back to a canvas smaller than the view: the panel fills it again and the bars go.
  EXPECT_EQ(form->CanvasPanel->size(), box.viewport()->size());
  EXPECT_FALSE(box.verticalScrollBar()->isVisible());
}

TEST_F(PaintMainTest, ZoomKeepsThePicturePointAtTheTopLeftAndEnablesTheGridAboveTwo) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  canvas.ResizeCanvas(800, 600, false);
  Settle();
  // Picture point (100, 50) sits at the view's top-left at zoom 1.
  form->ScrollBox->horizontalScrollBar()->setValue(100);
  form->ScrollBox->verticalScrollBar()->setValue(50);

  // From zoom 1, Ctrl+PageDown lands on zoom 4.
  QTest::keyClick(form.get(), Qt::Key_PageDown, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(canvas.ZoomSize(), 4);
  // The canvas control is the picture times 4, 3200 x 2400; the panel adds its 6-pixel margin.
  EXPECT_EQ(canvas.size(), QSize(3200, 2400));
  EXPECT_EQ(form->CanvasPanel->size(), QSize(3206, 2406));
  // The scroll values are the picture point times the zoom, 100 * 4 = 400 and 50 * 4 = 200, so the
  // same point stays at the top-left.
  EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 400);
  EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 200);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Picture1 [800, 600] - Quillo Paint Aurelia"));
  // Grid enabled at zoom 4; true size is enabled at every zoom above 1 tried here and disabled at
  // 1.
  EXPECT_TRUE(form->GridMenu->isEnabled());
  EXPECT_TRUE(form->TrueSizeMenu->isEnabled());
  // Zooming by key leaves the pen as the tool.
  EXPECT_EQ(canvas.Painter(), TPainterType::ptPen);

  QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(form->GridMenu->isChecked());
  EXPECT_TRUE(canvas.GridOn());

  // Positions between two picture pixels round down to the pixel.
  form->ScrollBox->horizontalScrollBar()->setValue(403);
  // 403 / 4 = 100.75 rounds down to picture column 100, and 100 * 2 = 200 at zoom 2.
  form->ZoomTo(2);
  EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 200);
  // Zoom 2 is not above two, so the grid item is disabled.
  EXPECT_FALSE(form->GridMenu->isEnabled());
  EXPECT_TRUE(form->TrueSizeMenu->isEnabled());
  QTest::keyClick(form.get(), Qt::Key_PageUp, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(canvas.ZoomSize(), 1);
  EXPECT_FALSE(form->TrueSizeMenu->isEnabled());
  // Back at zoom 1 the picture point (100, 50) gives the scroll values 100 and 50 again.
  EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 100);
  EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 50);
}

TEST_F(PaintMainTest, ZoomByKeyKeepsASelectionToolCurrent) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  canvas.SetPainter(TPainterType::ptSelect);
  QTest::keyClick(form.get(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(canvas.ZoomSize(), 4);
  // The selection tool stays current and LastPainter keeps the pen.
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSelect);
  EXPECT_EQ(canvas.LastPainter, TPainterType::ptPen);

  canvas.SetPainter(TPainterType::ptZoom);  // never remembered: the zoom returns to the pen
  QTest::keyClick(form.get(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(canvas.ZoomSize(), 1);
  // The zoom tool gives way to LastPainter, the pen.
  EXPECT_EQ(canvas.Painter(), TPainterType::ptPen);
}

TEST_F(PaintMainTest, TheCanvasDrawsOnlyTheVisiblePart) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  canvas.ResizeCanvas(2000, 1500, false);
  Settle();
  form->ScrollBox->horizontalScrollBar()->setValue(100);
  form->ScrollBox->verticalScrollBar()->setValue(50);
  // Painted directly so ViewRect is worked out for the current scroll.
  form->CanvasImagePaint();
  const QSize view = form->ScrollBox->viewport()->size();
  // Left and top are the scroll values less the canvas's 3-pixel offset, 97 and 47; right and
  // bottom are the scroll values plus the viewport size.
  EXPECT_EQ(canvas.ViewRect, (Rect{97, 47, view.width() + 100, view.height() + 50}));

  form->ZoomTo(4);
  QScrollBar& horizontal = *form->ScrollBox->horizontalScrollBar();
  horizontal.setValue(horizontal.maximum());  // scrolled to the right end
  form->CanvasImagePaint();
  // At zoom 4 the left column is the scroll value less 3, divided by 4; the right end is held at
  // the picture's 2000 columns.
  EXPECT_EQ(canvas.ViewRect.left, (horizontal.maximum() - 3) / 4);
  EXPECT_EQ(canvas.ViewRect.right, 2000);
  // (200 - 3) / 4 = 49 in integer division.
  EXPECT_EQ(canvas.ViewRect.top, (200 - 3) / 4);  // the zoom kept picture row 50 at the top
}

TEST_F(PaintMainTest, ClosingMaximisedStoresTheNormalBounds) {
  Store("FormTop", "60");
  Store("FormLeft", "50");
  Store("FormWidth", "620");
  Store("FormHeight", "470");
  auto form = Start();
  form->showMaximized();
  // QTRY_VERIFY retries until the window has been maximised.
  QTRY_VERIFY(form->isMaximized());
  Settle();
  // The maximised size must differ from the stored one, or the checks below would prove nothing.
  ASSERT_NE(form->size(), QSize(620, 470));
  ASSERT_TRUE(Close(*form));
  // The normal bounds are stored, not the maximised ones, and the next start opens at them
  // unmaximised.
  EXPECT_EQ(Stored("FormTop"), "60");
  EXPECT_EQ(Stored("FormLeft"), "50");
  EXPECT_EQ(Stored("FormWidth"), "620");
  EXPECT_EQ(Stored("FormHeight"), "470");

  auto again = Start();
  EXPECT_FALSE(again->isMaximized());
  EXPECT_EQ(again->geometry().size(), QSize(620, 470));
  EXPECT_EQ(again->pos(), QPoint(50, 60));
}

TEST_F(PaintMainTest, CommandStatesAreKeptBeforeEveryEvent) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // Set straight on the fields, with no menu item touched, so only the refresh before events can
  // enable the items.
  canvas.UndoCount = 1;
  canvas.SelectState = 2;
  bool undoSeen = false;
  bool copySeen = false;
  // A queued call is an event: the states were refreshed before it ran.
  QMetaObject::invokeMethod(
      form.get(),
      [&] {
        // The queued lambda runs as an event and already sees Undo and Copy enabled.
        undoSeen = form->UndoMenu->isEnabled();
        copySeen = form->CopyMenu->isEnabled();
      },
      Qt::QueuedConnection);
  Settle();
  EXPECT_TRUE(undoSeen);
  EXPECT_TRUE(copySeen);
  EXPECT_TRUE(form->CutMenu->isEnabled());
  // A selection in state 2 enables Cut and Delete as well.
  EXPECT_TRUE(form->DeleteMenu->isEnabled());

  canvas.UndoCount = 0;
  canvas.SelectState = 0;
  // setMimeData hands ownership of the data to the clipboard.
  auto* png = new QMimeData;  // as another program offers a picture
  png->setData(QStringLiteral("image/png"), QByteArray("any bytes"));
  QGuiApplication::clipboard()->setMimeData(png);
  Settle();
  EXPECT_FALSE(form->UndoMenu->isEnabled());
  EXPECT_FALSE(form->CutMenu->isEnabled());
  // Image data from another program enables Paste; plain text disables it again.
  EXPECT_TRUE(form->PasteMenu->isEnabled());
  QGuiApplication::clipboard()->setText(QStringLiteral("words"));
  Settle();
  EXPECT_FALSE(form->PasteMenu->isEnabled());
}

TEST_F(PaintMainTest, FocusingTheCanvasNeverScrolls) {
  auto form = Start();
  form->CanvasImage->ResizeCanvas(1000, 800, false);
  Settle();
  form->ScrollBox->horizontalScrollBar()->setValue(120);
  form->ScrollBox->verticalScrollBar()->setValue(70);
  auto* field = new QLineEdit(form->ToolPanel);
  field->show();
  field->setFocus();
  // The focus moves from the line edit to the canvas panel while the scroll values stay at 120 and
  // 70.
  form->FocusCanvas();
  EXPECT_EQ(QApplication::focusWidget(), form->CanvasPanel);
  EXPECT_EQ(form->FLastFocus, form->CanvasPanel);
  EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 120);
  EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 70);
}

TEST_F(PaintMainTest, TheCanvasPanelHandsTheFocusToTheScrollBoxAfterANumberField) {
  auto form = Start();
  auto* numberField = new QLineEdit(form->ToolPanel);
  auto* otherField = new QLineEdit(form->ToolPanel);
  numberField->show();
  otherField->show();
  // Only a field passed to WatchNumberField is remembered in FLastFocus.
  form->WatchNumberField(numberField);

  numberField->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(form->FLastFocus, numberField);
  // A mouse focus on the panel right after a watched number field hands the focus on to the scroll
  // box.
  form->CanvasPanel->setFocus(Qt::MouseFocusReason);  // a click on the panel
  EXPECT_EQ(QApplication::focusWidget(), form->ScrollBox);

  numberField->setFocus(Qt::MouseFocusReason);
  // FocusCanvas gives the panel the focus even after a number field.
  form->FocusCanvas();  // mouse work over the canvas: the panel keeps it
  EXPECT_EQ(QApplication::focusWidget(), form->CanvasPanel);

  otherField->setFocus(Qt::MouseFocusReason);  // not a number field: not remembered
  form->CanvasPanel->setFocus(Qt::TabFocusReason);
  // After an unwatched field the panel keeps a tab focus.
  EXPECT_EQ(QApplication::focusWidget(), form->CanvasPanel);
}

TEST_F(PaintMainTest, AFailingStartUpStepIsReportedAndTheWindowOpensAllTheSame) {
  // 70000 fails as a canvas width at start-up; the stored ToolBar and FontSize belong to later
  // steps and stay unapplied.
  Store("CanvasWidth", "70000");  // wider than any picture may be
  Store("CanvasHeight", "10");
  Store("ToolBar", "0");
  Store("FontSize", "24");
  // Answered before Start because the error box comes up while the window is built.
  test::Script().AnswerMessage(idOk);
  auto form = Start();
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  EXPECT_EQ(test::Script().Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(test::Script().Messages()[0].text.contains(QStringLiteral("70000")))
      << test::Script().Messages()[0].text.toStdString();
  EXPECT_TRUE(form->isVisible());
  // The canvas keeps the default 300 x 250.
  EXPECT_EQ(form->CanvasImage->size(), QSize(300, 250));
  // The steps after the failing one did not run.
  EXPECT_TRUE(form->ToolBar->isVisible());
  // The stored 24 was not applied.
  EXPECT_NE(form->FFontSize, 24);
  EXPECT_TRUE(Close(*form));
}

TEST_F(PaintMainTest, UnwritableSettingsAreReportedAndTheWindowStillCloses) {
  auto form = Start();
  // A file where the settings folder should be: no one, not even root, can write there.
  const std::filesystem::path blocker = settings_.ConfigHome() / "blocker";
  // The file takes the name a settings folder would need, so writing the settings at close fails.
  test::WriteFileBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  test::Script().AnswerMessage(idOk);
  // Closing still succeeds after the one error box.
  EXPECT_TRUE(Close(*form));
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  EXPECT_EQ(test::Script().Messages()[0].kind, MessageKind::Error);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(PaintMainTest, ALeftDragOnTheCanvasDrawsInTheLeftColour) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // A left drag along row 10 from column 10 to 20 at zoom 1, where widget and picture points
  // coincide.
  QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&canvas, QPoint(20, 10));
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(canvas.Picture.Pixel(15, 10), clBlack);
  // The row below stays white: the pen is one pixel wide.
  EXPECT_EQ(canvas.Picture.Pixel(15, 11), clWhite);
  Settle();
  // Undo is enabled once the pending events have run and the states were refreshed.
  EXPECT_TRUE(form->UndoMenu->isEnabled());
}

// The tool box sets the canvas's tool and options; Ctrl+Z undoes what was drawn with them.
TEST_F(PaintMainTest, TheToolBoxSetsToolAndOptionsAndCtrlZUndoes) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // Square tool, pen width 10, frame cleared and marker mode; the check buttons are clicked at (5,
  // 5), inside each.
  QTest::mouseClick(form->SquareBtn, Qt::LeftButton);
  form->PenSizeSpiner->SetValue(10);
  test::Click(form->FrameChkBtn, {5, 5});
  test::Click(form->MarkerChkBtn, {5, 5});
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSquare);
  EXPECT_EQ(canvas.PenWidth(), 10);
  EXPECT_EQ(canvas.FrameStyle(), BrushStyle::bsClear);
  EXPECT_EQ(canvas.PenMode(), PenMode::pmMask);

  canvas.MouseDown(TMouseButton::mbLeft, 0, 10, 10);
  canvas.MouseUp(TMouseButton::mbLeft, 0, 50, 10);
  // A MouseDown and MouseUp pair through the canvas methods adds one undo step.
  ASSERT_EQ(canvas.UndoCount, 1);
  form->CanvasPanel->setFocus();
  // The key is sent to the form while the panel has the focus, and undoes that step.
  QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(canvas.UndoCount, 0);
}

}  // namespace
}  // namespace quillo
