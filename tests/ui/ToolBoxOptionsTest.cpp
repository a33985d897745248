// The tool box's buttons and options: where every control sits, what each tool button sets
// and shows, the option groups, the zoom tool's press, and which sizes outlive the program.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WidgetFixture.h"
#include "text/FontDlg.h"
#include "widgets/CheckButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Each test owns a ScopedSettings member, built before the test body and destroyed after it, and
// gets its main window from Start. The last test opens several windows inside one test, so they
// all share the same settings_.
class ToolBoxOptionsTest : public testing::Test {
 protected:
  static std::unique_ptr<TPaintForm> Start() { return test::StartMainWindow(); }
  test::ScopedSettings settings_;
};

// QTest::mouseClick with no position presses at the button's centre.
void ClickButton(QToolButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}
// (20, 10) is near the middle of a 40 x 21 option check button, so the click lands inside every
// option's bounds.
void ClickCheck(TCheckButton* button) {
  test::Click(button, {20, 10});
}

// The order runs left column then right column, row by row, as the geometry table lays them out.
// DownButtons reports names in this order.
std::vector<QToolButton*> ToolButtons(const TPaintForm& f) {
  return {f.FreeSelBtn, f.SelectBtn, f.SopBtn,  f.ZoomBtn,   f.EraseBtn,   f.PaintBtn,  f.PenBtn,
          f.SprayBtn,   f.MojiBtn,   f.LineBtn, f.SquareBtn, f.PolygonBtn, f.CircleBtn, f.RoundBtn};
}

// The names of the tool buttons that are down, in the tool box's order.
std::string DownButtons(const TPaintForm& f) {
  // Each name is followed by a space, so one pressed button gives "PenBtn " and none gives "".
  std::string down;
  for (const QToolButton* button : ToolButtons(f)) {
    if (button->isChecked()) down += button->objectName().toStdString() + " ";
  }
  return down;
}

// The names of the visible option controls, in a fixed order.
std::string ShownOptions(const TPaintForm& f) {
  // options and names are parallel arrays: entry i of one names entry i of the other. A control
  // added to one must be added to the other at the same index.
  const QWidget* options[] = {f.PenSizeSpiner,  f.MarkerChkBtn,    f.FrameChkBtn,  f.NormalChkBtn,
                              f.SkeletonChkBtn, f.BackColorChkBtn, f.Erase1ChkBtn, f.Erase2ChkBtn,
                              f.Erase3ChkBtn,   f.Zoom2ChkBtn,     f.Zoom6ChkBtn,  f.Zoom8ChkBtn};
  const char* names[] = {"size",   "marker", "frame",  "normal", "skeleton", "back",
                         "erase1", "erase2", "erase3", "zoom2",  "zoom6",    "zoom8"};
  std::string shown;
  for (std::size_t i = 0; i < std::size(options); ++i) {
    // isHidden reads the widget's own hidden flag, so the result doesn't depend on whether the
    // form itself is on screen.
    if (!options[i]->isHidden()) shown += std::string(names[i]) + " ";
  }
  return shown;
}

TEST_F(ToolBoxOptionsTest, EveryControlHasItsPlaceSizeAndHint) {
  auto form = Start();
  const TPaintForm& f = *form;
  // Bounds are relative to ToolPanel. The option groups share rows 144, 168 and 192, and the size
  // box starts at 142, so the groups overlap. The layout holds only because a single group shows
  // at a time.
  const struct {
    QWidget* control;
    QRect bounds;
    const char* hint;
  } cases[] = {
      {f.FreeSelBtn, {0, 0, 20, 20}, "自由選択"},
      {f.SelectBtn, {20, 0, 20, 20}, "選択"},
      {f.SopBtn, {0, 20, 20, 20}, "ｽﾎﾟｲﾄﾞ"},
      {f.ZoomBtn, {20, 20, 20, 20}, "ｽﾞｰﾑ"},
      {f.EraseBtn, {0, 40, 20, 20}, "消しｺﾞﾑ"},
      {f.PaintBtn, {20, 40, 20, 20}, "塗りつぶし"},
      {f.PenBtn, {0, 60, 20, 20}, "ﾍﾟﾝ"},
      {f.SprayBtn, {20, 60, 20, 20}, "ｽﾌﾟﾚｰ"},
      {f.MojiBtn, {0, 80, 20, 20}, "文字"},
      {f.LineBtn, {20, 80, 20, 20}, "直線"},
      {f.SquareBtn, {0, 100, 20, 20}, "四角"},
      {f.PolygonBtn, {20, 100, 20, 20}, "多角形"},
      {f.CircleBtn, {0, 120, 20, 20}, "丸"},
      {f.RoundBtn, {20, 120, 20, 20}, "角の丸い四角"},
      {f.PenSizeSpiner, {1, 142, 39, 23}, "ﾍﾟﾝの太さ"},
      {f.MarkerChkBtn, {0, 168, 40, 21}, "透けるﾍﾟﾝ"},
      {f.FrameChkBtn, {0, 192, 40, 21}, "枠だけ"},
      {f.NormalChkBtn, {0, 144, 40, 21}, "透けない"},
      {f.SkeletonChkBtn, {0, 168, 40, 21}, "全体が透ける"},
      {f.BackColorChkBtn, {0, 192, 40, 21}, "背景色が透ける"},
      {f.Erase1ChkBtn, {0, 144, 40, 21}, "ﾐﾆｻｲｽﾞ"},
      {f.Erase2ChkBtn, {0, 168, 40, 21}, "ﾐﾄﾞﾙｻｲｽﾞ"},
      {f.Erase3ChkBtn, {0, 192, 40, 21}, "ﾋﾞｯｸﾞｻｲｽﾞ"},
      {f.Zoom2ChkBtn, {0, 144, 40, 21}, "2倍"},
      {f.Zoom6ChkBtn, {0, 168, 40, 21}, "6倍"},
      {f.Zoom8ChkBtn, {0, 192, 40, 21}, "8倍"},
  };
  for (const auto& c : cases) {
    // The object name and the hint label each failure message.
    const std::string name = c.control->objectName().toStdString() + " " + c.hint;
    EXPECT_EQ(c.control->parentWidget(), static_cast<QWidget*>(f.ToolPanel)) << name;
    EXPECT_EQ(c.control->geometry(), c.bounds) << name;
    EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.hint)) << name;
    // The size box is left out here because its cursor is checked through UpDownCursor below.
    if (c.control != f.PenSizeSpiner) {
      EXPECT_EQ(ControlCursor(*c.control), 1) << name;
    }
  }
  EXPECT_EQ(f.PenSizeSpiner->UpDownCursor(), 1);
  for (QToolButton* button : ToolButtons(f)) {
    EXPECT_TRUE(button->isCheckable());
    EXPECT_TRUE(button->autoRaise());
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
  // One button is sampled from each option family (pen, zoom, transparency) rather than all of
  // them.
  for (TCheckButton* button : {f.MarkerChkBtn, f.Zoom8ChkBtn, f.BackColorChkBtn}) {
    EXPECT_EQ(button->Color(), TColorType::ctGreen);
    EXPECT_EQ(button->Style(), TBodyStyle::bsA);
    EXPECT_FALSE(button->Picture().isNull());
  }
}

// Each button sets its tool, the canvas shows the tool's cursor, only that button is down and
// exactly the tool's options show.
TEST_F(ToolBoxOptionsTest, EachToolButtonSetsItsToolCursorButtonAndOptions) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // Before any click the pen tool is active, with only the size box and marker option showing.
  EXPECT_EQ(DownButtons(*form), "PenBtn ");
  EXPECT_EQ(ShownOptions(*form), "size marker ");
  // remembered tells whether the click stores the tool in LastPainter. The selection tools, zoom
  // and text leave LastPainter at its earlier value.
  const struct {
    QToolButton* button;
    TPainterType tool;
    TCursor cursor;
    const char* options;
    bool remembered;
  } cases[] = {
      {form->FreeSelBtn, TPainterType::ptFreeSel, 14, "normal skeleton back ", false},
      {form->SelectBtn, TPainterType::ptSelect, 3, "normal skeleton back ", false},
      {form->ZoomBtn, TPainterType::ptZoom, 6, "zoom2 zoom6 zoom8 ", false},
      {form->EraseBtn, TPainterType::ptErase, 13, "erase1 erase2 erase3 ", true},
      {form->PaintBtn, TPainterType::ptPaint, 4, "", true},
      {form->PenBtn, TPainterType::ptPen, 7, "size marker ", true},
      {form->SprayBtn, TPainterType::ptSpray, 8, "size marker ", true},
      {form->MojiBtn, TPainterType::ptChar, crDefault, "size ", false},
      {form->LineBtn, TPainterType::ptLine, 9, "size marker ", true},
      {form->SquareBtn, TPainterType::ptSquare, 10, "size marker frame ", true},
      {form->PolygonBtn, TPainterType::ptPolygon, 15, "size marker frame ", true},
      {form->CircleBtn, TPainterType::ptCircle, 11, "size marker frame ", true},
      {form->RoundBtn, TPainterType::ptRoundRect, 12, "size marker frame ", true},
  };
  for (const auto& c : cases) {
    const std::string name = c.button->objectName().toStdString();
    // before is taken fresh for each case, because the expected value depends on the earlier
    // clicks. For example, at MojiBtn it is ptSpray, left by SprayBtn, and it stays ptSpray.
    const TPainterType before = canvas.LastPainter;
    ClickButton(c.button);
    EXPECT_EQ(canvas.Painter(), c.tool) << name;
    EXPECT_EQ(canvas.Cursor(), c.cursor) << name;
    EXPECT_EQ(DownButtons(*form), name + " ") << name;
    EXPECT_EQ(ShownOptions(*form), c.options) << name;
    EXPECT_EQ(canvas.LastPainter, c.remembered ? c.tool : before) << name;
    // The font box exists exactly while the text tool is active. It is non-null after MojiBtn and
    // null again after LineBtn.
    EXPECT_EQ(form->FontBox != nullptr, c.tool == TPainterType::ptChar) << name;
  }
  // A No answer is queued for a message box the close may raise, so the close doesn't wait on a
  // dialog.
  test::Script().AnswerMessage(idNo);
  form->close();
}

// Although the tool buttons are checkable, a second click must not raise the button or change the
// tool.
TEST_F(ToolBoxOptionsTest, ClickingThePressedButtonKeepsToolAndButton) {
  auto form = Start();
  for (QToolButton* button : {form->PenBtn, form->FreeSelBtn, form->ZoomBtn}) {
    ClickButton(button);
    const TPainterType tool = form->CanvasImage->Painter();
    ClickButton(button);
    EXPECT_EQ(form->CanvasImage->Painter(), tool) << button->objectName().toStdString();
    EXPECT_EQ(DownButtons(*form), button->objectName().toStdString() + " ");
  }
}

TEST_F(ToolBoxOptionsTest, MarkerAndFrameSwitchThePenModeAndTheFrameStyle) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  // The square tool is used because it shows both the marker and the frame options.
  ClickButton(form->SquareBtn);
  ClickCheck(form->MarkerChkBtn);
  ClickCheck(form->FrameChkBtn);
  // Marker on selects the masking pen mode, and frame on makes the fill clear. A second click of
  // each restores copy and solid.
  EXPECT_EQ(canvas.PenMode(), PenMode::pmMask);
  EXPECT_EQ(canvas.FrameStyle(), BrushStyle::bsClear);
  ClickCheck(form->MarkerChkBtn);
  ClickCheck(form->FrameChkBtn);
  EXPECT_EQ(canvas.PenMode(), PenMode::pmCopy);
  EXPECT_EQ(canvas.FrameStyle(), BrushStyle::bsSolid);
}

// The eraser sizes and the zoom levels are radio groups: the clicked button ends checked, also
// when it was checked before.
TEST_F(ToolBoxOptionsTest, EraserSizesAndZoomLevelsActAsRadioGroups) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  ClickButton(form->EraseBtn);
  // Choosing the eraser checks the smallest size first.
  EXPECT_TRUE(form->Erase1ChkBtn->Checked());
  const struct {
    TCheckButton* button;
    int size;
  } sizes[] = {{form->Erase3ChkBtn, 16},
               {form->Erase2ChkBtn, 8},
               {form->Erase2ChkBtn, 8},
               {form->Erase1ChkBtn, 4}};
  for (const auto& c : sizes) {
    ClickCheck(c.button);
    EXPECT_EQ(canvas.EraseSize(), c.size);
    for (TCheckButton* b : {form->Erase1ChkBtn, form->Erase2ChkBtn, form->Erase3ChkBtn}) {
      EXPECT_EQ(b->Checked(), b == c.button) << c.size;
    }
  }

  // A zoom acts once: the canvas returns to the last drawing tool, the eraser.
  const struct {
    TCheckButton* button;
    int zoom;
  } zooms[] = {{form->Zoom6ChkBtn, 6}, {form->Zoom2ChkBtn, 2}, {form->Zoom8ChkBtn, 8}};
  for (const auto& c : zooms) {
    // The zoom tool has to be chosen again for each level, because every level click hands the
    // canvas back to the eraser.
    ClickButton(form->ZoomBtn);
    ClickCheck(c.button);
    EXPECT_EQ(canvas.ZoomSize(), c.zoom);
    EXPECT_EQ(canvas.Painter(), TPainterType::ptErase) << c.zoom;
    EXPECT_EQ(DownButtons(*form), "EraseBtn ") << c.zoom;
    for (TCheckButton* b : {form->Zoom2ChkBtn, form->Zoom6ChkBtn, form->Zoom8ChkBtn}) {
      EXPECT_EQ(b->Checked(), b == c.button) << c.zoom;
    }
  }
  // The level already shown changes nothing: the zoom tool stays, its button stays checked.
  ClickButton(form->ZoomBtn);
  ClickCheck(form->Zoom8ChkBtn);
  EXPECT_EQ(canvas.ZoomSize(), 8);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptZoom);
  EXPECT_TRUE(form->Zoom8ChkBtn->Checked());
  // Any other zoom change unchecks them all.
  form->ZoomTo(1);
  for (TCheckButton* b : {form->Zoom2ChkBtn, form->Zoom6ChkBtn, form->Zoom8ChkBtn}) {
    EXPECT_FALSE(b->Checked());
  }
}

TEST_F(ToolBoxOptionsTest, TheZoomToolZoomsInAroundThePressAndOutAgain) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  const QSize client = form->ScrollBox->viewport()->size();
  // Adding the gap between the wanted and the current viewport size to the window size makes the
  // viewport exactly 400 x 300. processEvents lets the new layout apply.
  form->resize(form->size() + QSize(400, 300) - client);
  QCoreApplication::processEvents();
  // ASSERT rather than EXPECT, because the scroll values below depend on this viewport size.
  ASSERT_EQ(form->ScrollBox->viewport()->size(), QSize(400, 300));
  // Spray is picked first so the zoom tool has a drawing tool to return to.
  ClickButton(form->SprayBtn);
  ClickButton(form->ZoomBtn);
  test::Click(&canvas, {200, 100});
  EXPECT_EQ(canvas.ZoomSize(), 4);
  EXPECT_EQ(form->ScrollBox->horizontalScrollBar()->value(), 600);
  EXPECT_EQ(form->ScrollBox->verticalScrollBar()->value(), 252);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSpray);
  // The zoom press records no undo step.
  EXPECT_EQ(canvas.UndoCount, 0);

  ClickButton(form->ZoomBtn);
  // A zoom press while already zoomed in brings the zoom back to 1.
  test::Click(&canvas, {40, 40});
  EXPECT_EQ(canvas.ZoomSize(), 1);
  EXPECT_EQ(canvas.Painter(), TPainterType::ptSpray);

  // Near the far corner the scroll range stops it.
  ClickButton(form->ZoomBtn);
  // Near the bottom-right corner, the scroll position the zoom wants lies past the range, so both
  // scroll bars stop at their maximum.
  test::Click(&canvas, {299, 249});
  const QScrollBar* h = form->ScrollBox->horizontalScrollBar();
  const QScrollBar* v = form->ScrollBox->verticalScrollBar();
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_EQ(v->value(), v->maximum());
}

// Opaque, see-through all over, or the right colour see-through: one at a time, a click on the
// checked one keeps it, and the last switches the see-through-all-over mode off first.
TEST_F(ToolBoxOptionsTest, TransparencyIsOneOfThreeModes) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  ClickButton(form->SelectBtn);
  // Choosing the select tool starts with the opaque mode.
  EXPECT_TRUE(form->NormalChkBtn->Checked());
  const struct {
    TCheckButton* button;
    bool translucent, backTransparent;
  } cases[] = {
      {form->NormalChkBtn, false, false},   {form->SkeletonChkBtn, true, false},
      {form->SkeletonChkBtn, true, false},  {form->BackColorChkBtn, false, true},
      {form->BackColorChkBtn, false, true}, {form->SkeletonChkBtn, true, false},
      {form->NormalChkBtn, false, false},
  };
  // step numbers the clicks for the failure messages.
  int step = 0;
  for (const auto& c : cases) {
    ClickCheck(c.button);
    EXPECT_EQ(canvas.Translucent, c.translucent) << step;
    EXPECT_EQ(canvas.BackTransparent, c.backTransparent) << step;
    for (TCheckButton* b : {form->NormalChkBtn, form->SkeletonChkBtn, form->BackColorChkBtn}) {
      EXPECT_EQ(b->Checked(), b == c.button) << step;
    }
    ++step;
  }
}

// Only the text size is stored: the pen width and the options start afresh every time, and a
// stored text size outside the size box's range is brought into it.
TEST_F(ToolBoxOptionsTest, OnlyTheTextSizeOutlivesTheProgram) {
  {
    auto form = Start();
    // The pen tool is active here, so 20 is a pen width. The second run shows that this width is
    // not kept.
    form->PenSizeSpiner->SetValue(20);
    ClickButton(form->SquareBtn);
    ClickCheck(form->MarkerChkBtn);
    ClickCheck(form->FrameChkBtn);
    ClickButton(form->EraseBtn);
    ClickCheck(form->Erase3ChkBtn);
    ClickButton(form->SelectBtn);
    ClickCheck(form->SkeletonChkBtn);
    ClickButton(form->MojiBtn);
    // With the text tool active, the size box sets the text size. This 24 is the value that must
    // be stored.
    form->PenSizeSpiner->SetValue(24);
    test::Script().AnswerMessage(idNo);
    EXPECT_TRUE(form->close());
  }
  // The stored size is read only after close, which is by then known to have written it.
  EXPECT_EQ(ReadRegString(kRegPath, "FontSize"), "24");
  {
    auto form = Start();
    TCanvasImage& canvas = *form->CanvasImage;
    // At start the size box shows the pen width, 1. The stored 24 appears only once the text tool
    // is chosen.
    EXPECT_EQ(form->PenSizeSpiner->Value(), 1);
    EXPECT_EQ(canvas.PenWidth(), 1);
    EXPECT_FALSE(form->MarkerChkBtn->Checked());
    EXPECT_FALSE(form->FrameChkBtn->Checked());
    EXPECT_EQ(canvas.PenMode(), PenMode::pmCopy);
    EXPECT_EQ(canvas.FrameStyle(), BrushStyle::bsSolid);
    EXPECT_TRUE(form->Erase1ChkBtn->Checked());
    EXPECT_EQ(canvas.EraseSize(), 4);
    EXPECT_TRUE(form->NormalChkBtn->Checked());
    EXPECT_FALSE(canvas.Translucent);
    ClickButton(form->MojiBtn);
    EXPECT_EQ(form->PenSizeSpiner->Value(), 24);
    test::Script().AnswerMessage(idNo);
    EXPECT_TRUE(form->close());
  }

  const struct {
    const char* stored;
    int shown;
    const char* written;
  } cases[] = {{"-3", 1, "1"}, {"5000", 999, "999"}, {"999", 999, "999"}, {"1", 1, "1"}};
  for (const auto& c : cases) {
    // The value is written before Start, so the new window reads it.
    WriteRegString(kRegPath, "FontSize", c.stored);
    auto form = Start();
    ClickButton(form->MojiBtn);
    EXPECT_EQ(form->PenSizeSpiner->Value(), c.shown) << c.stored;
    // FFontSize holds the clamped size as well, not the raw stored string.
    EXPECT_EQ(form->FFontSize, c.shown) << c.stored;
    test::Script().AnswerMessage(idNo);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadRegString(kRegPath, "FontSize"), c.written) << c.stored;
  }
}

}  // namespace
}  // namespace quillo
