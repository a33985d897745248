// The main window's tool box: the tool buttons, the size spin box and the text window of the
// text tool; the palette corner: picks set the canvas colours, the marks show them, a drag
// over the grid previews, the switch buttons choose the palette, and the recent and kept
// colours outlive the window.

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QToolButton>
#include <cstdlib>
#include <memory>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "colors/ColorPalette.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"
#include "text/FontDlg.h"
#include "text/MojiLines.h"
#include "widgets/ControlFace.h"
#include "widgets/Image.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Tests the tool box column and the palette corner by driving their widgets with clicks, drags and
// spin-box values, then reading back canvas colours, mark images and stored settings. Each test
// builds its windows through Start. settings_ lasts for the whole test, so windows started one
// after another within a test see what earlier ones stored; this is how the surviving recent and
// kept colours and text-window lines are checked. MarkDifference compares each colour mark pixel
// by pixel against the kLeft and kRight digit patterns and names the first pixel that differs.
class PaintToolBoxTest : public testing::Test {
 protected:
  std::unique_ptr<TPaintForm> Start() {
    auto form = std::make_unique<TPaintForm>(QStringList{});
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    return form;
  }
  test::ScopedSettings settings_;
};

// The marks' patterns: 0 the tool box's colour, 1 the mark's colour, 2 shadow, 3 highlight.
const char* const kLeft[] = {"222230000", "211130000", "211130000", "211130000",
                             "211130000", "211130000", "211130000", "211130000",
                             "211122223", "211111113", "211111113", "333333333"};
// Each right-mark row has 11 digits against 9 for the left mark, matching the sizes MarkDifference
// requires. Both marks have 12 rows.
const char* const kRight[] = {"22222222300", "21111111330", "21111111130", "21133211130",
                              "21132211130", "21111111330", "21111113300", "21111113000",
                              "21113111300", "21113211130", "21113021113", "33333003333"};

// Where a mark differs from its pattern drawn in `color` ("" when it does not).
std::string MarkDifference(const TPaintForm& form, bool left, TColor color) {
  // The mark image is chosen by side, with the pattern from the same side.
  const QImage& picture = (left ? form.LColorImg : form.RColorImg)->Picture();
  const char* const* pattern = left ? kLeft : kRight;
  // Each pattern digit minus '0' indexes this array: '0' is the tool box colour and '3' is the
  // highlight.
  const QRgb colors[4] = {test::Rgb(ControlColor(*form.ToolPanel)), test::Rgb(color),
                          test::Rgb(ButtonShadow(*form.ToolPanel)),
                          test::Rgb(ButtonHighlight(*form.ToolPanel))};
  // A wrong size returns before the pixel loop, which would otherwise read outside the pattern
  // rows.
  if (picture.size() != QSize(left ? 9 : 11, 12)) return "size";
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // Full alpha is ORed into the picture's pixel, so its alpha byte cannot cause a mismatch.
      if ((picture.pixel(x, y) | 0xFF000000) != colors[pattern[y][x] - '0']) {
        // Only the first difference is reported, e.g. "pixel 3,0".
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

TEST_F(PaintToolBoxTest, TheCornerStartsWithTheGridAndTheMarksOfBlackAndWhite) {
  auto form = Start();
  EXPECT_EQ(form->ColorPalette->geometry(), QRect(0, 235, 42, 95));
  EXPECT_EQ(form->ColorPalette->Orientation(), TColorPaletteOrientation::cpVertical);
  EXPECT_TRUE(form->ColorPalette->isVisible());
  EXPECT_FALSE(form->RGBPalette->isVisible());
  EXPECT_FALSE(form->LatestColorPalette->isVisible());
  EXPECT_TRUE(form->aBtn->Down());
  EXPECT_EQ(form->aBtn->geometry(), QRect(2, 332, 12, 12));
  EXPECT_EQ(form->cBtn->geometry(), QRect(28, 332, 12, 12));
  EXPECT_EQ(form->LColorImg->geometry(), QRect(9, 220, 9, 12));
  EXPECT_EQ(form->RColorImg->geometry(), QRect(22, 220, 11, 12));

  // At the first start the left mark shows black and the right mark shows white.
  EXPECT_EQ(MarkDifference(*form, true, clBlack), "");
  EXPECT_EQ(MarkDifference(*form, false, clWhite), "");
  // The last colour set, black, is in the RGB fields; the recent colours are the stored ones,
  // white at the first start.
  EXPECT_EQ(form->RGBPalette->Composed(), clBlack);
  for (const TColorSwatch* swatch : form->LatestColorPalette->RecentSlots) {
    EXPECT_EQ(swatch->Color(), clWhite);
  }

  EXPECT_EQ(form->ColorPalette->Cursor(), 1);
  EXPECT_EQ(form->bBtn->Cursor(), 1);
  EXPECT_EQ(form->RGBPalette->UpDownCursor(), 1);
  EXPECT_EQ(form->LatestColorPalette->RecentSlots[20]->Cursor(), 1);
}

TEST_F(PaintToolBoxTest, PicksOfEachPaletteSetTheCanvasColours) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  TColorPalette* grid = form->ColorPalette;
  // Bottom right of the grid: hue 18, shade 8.
  test::Click(grid, {40, 93});
  EXPECT_EQ(canvas.LColor(), RGB(255, 200, 221));
  // A right click sets only the right colour and repaints the right mark in it.
  test::Click(grid, {2, 67}, Qt::RightButton);
  EXPECT_EQ(canvas.RColor(), RGB(0, 0, 50));
  EXPECT_EQ(MarkDifference(*form, false, RGB(0, 0, 50)), "");
  // A middle click on the grid changes neither canvas colour.
  test::Click(grid, {20, 20}, Qt::MiddleButton);
  EXPECT_EQ(canvas.LColor(), RGB(255, 200, 221));
  EXPECT_EQ(canvas.RColor(), RGB(0, 0, 50));

  // bBtn switches to the RGB palette. A right click on its swatch sends the composed colour to the
  // right colour.
  test::Click(form->bBtn, {5, 5});
  form->RGBPalette->SetColor(RGB(10, 20, 30));
  test::Click(form->RGBPalette->Swatch, {5, 5}, Qt::RightButton);
  EXPECT_EQ(canvas.RColor(), RGB(10, 20, 30));

  // cBtn shows the recent list, which now holds the three colours set so far, newest first.
  test::Click(form->cBtn, {5, 5});
  TLatestColorPalette* latest = form->LatestColorPalette;
  // Recent: (10, 20, 30), (0, 0, 50), (255, 200, 221), then white.
  EXPECT_EQ(latest->RecentSlots[2]->Color(), RGB(255, 200, 221));
  test::Click(latest->RecentSlots[2], {4, 4}, Qt::RightButton);
  EXPECT_EQ(canvas.RColor(), RGB(255, 200, 221));
  EXPECT_EQ(latest->RecentSlots[2]->Color(), RGB(255, 200, 221));  // picking does not reorder
  // What the RGB palette shows follows every colour set.
  EXPECT_EQ(form->RGBPalette->Composed(), RGB(255, 200, 221));
}

TEST_F(PaintToolBoxTest, DraggingOverTheGridPreviewsInTheMarkOfItsButtonOnly) {
  auto form = Start();
  TCanvasImage& canvas = *form->CanvasImage;
  TColorPalette* grid = form->ColorPalette;
  // Pressing with the right button starts a drag. Moving then previews the cell under the mouse in
  // the right mark only.
  test::Press(grid, {2, 2}, Qt::RightButton);
  test::Move(grid, {40, 93});
  EXPECT_EQ(MarkDifference(*form, false, RGB(255, 200, 221)), "");
  EXPECT_EQ(MarkDifference(*form, true, clBlack), "");
  // During the preview, neither the canvas colour nor the recent list changes.
  EXPECT_EQ(canvas.RColor(), clWhite);
  EXPECT_EQ(form->LatestColorPalette->RecentSlots[0]->Color(), clWhite);
  test::Move(grid, {2, 67});
  // The release commits the cell under the mouse at that moment, not a cell previewed earlier.
  test::Release(grid, {2, 67}, Qt::RightButton);
  EXPECT_EQ(canvas.RColor(), RGB(0, 0, 50));
  EXPECT_EQ(canvas.LColor(), clBlack);
}

TEST_F(PaintToolBoxTest, TheSwitchButtonsShowOnePaletteAtATime) {
  auto form = Start();
  // cBtn appears twice, to show that clicking a switch that is already down keeps it down and
  // keeps its palette shown.
  const struct {
    TImageButton* button;
    QWidget* palette;
  } cases[] = {{form->bBtn, form->RGBPalette},
               {form->cBtn, form->LatestColorPalette},
               {form->cBtn, form->LatestColorPalette},
               {form->aBtn, form->ColorPalette}};
  for (const auto& c : cases) {
    test::Click(c.button, {5, 5});
    for (TImageButton* b : {form->aBtn, form->bBtn, form->cBtn}) {
      EXPECT_EQ(b->Down(), b == c.button);
    }
    for (QWidget* p :
         {static_cast<QWidget*>(form->ColorPalette), static_cast<QWidget*>(form->RGBPalette),
          static_cast<QWidget*>(form->LatestColorPalette)}) {
      EXPECT_EQ(p->isVisible(), p == c.palette);
    }
  }
}

TEST_F(PaintToolBoxTest, TheNumberFieldsAreWatchedForTheFocus) {
  auto form = Start();
  test::Click(form->bBtn, {5, 5});
  // The window is made active first, so setFocus gives a real focus change that the form can see.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->RGBPalette->GreenEdit->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->FLastFocus, form->RGBPalette->GreenEdit);
}

TEST_F(PaintToolBoxTest, RecentAndKeptColoursOutliveTheWindow) {
  {
    auto form = Start();
    form->CanvasImage->SetLColor(RGB(1, 2, 3));
    // The settings are read back by a later window; this one changes one recent colour and kept
    // slot 4.
    form->LatestColorPalette->KeepSlots[4]->SetColor(RGB(4, 5, 6));
  }  // destroyed without closing
  {
    auto form = Start();
    TLatestColorPalette* latest = form->LatestColorPalette;
    // The first window was only destroyed, yet its recent colour is back, so destruction alone
    // stores the colours.
    EXPECT_EQ(latest->RecentSlots[0]->Color(), RGB(1, 2, 3));
    EXPECT_EQ(latest->RecentSlots[1]->Color(), clWhite);
    EXPECT_EQ(latest->KeepSlots[4]->Color(), RGB(4, 5, 6));
    // Setting a new right colour puts (7, 8, 9) at the front of the recent list.
    form->CanvasImage->SetRColor(RGB(7, 8, 9));
    EXPECT_TRUE(form->close());
  }
  // After close, "LC0" holds the decimal number of RGB(7, 8, 9).
  EXPECT_EQ(ReadRegString(kColorsPath, "LC0"), std::to_string(RGB(7, 8, 9)));
  auto form = Start();
  // The third window sees (1, 2, 3) pushed to slot 1, behind (7, 8, 9).
  EXPECT_EQ(form->LatestColorPalette->RecentSlots[1]->Color(), RGB(1, 2, 3));
}

TEST_F(PaintToolBoxTest, ColoursThatCannotBeSavedAreReportedOnClosing) {
  auto form = Start();
  form->CanvasImage->SetLColor(RGB(1, 2, 3));
  test::TempDir other;
  // A plain file placed where the config folder should be makes the settings path unwritable.
  const std::filesystem::path blocker = other / "not-a-folder";
  test::WriteFileBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  // The save on closing fails and shows one message, answered OK in advance.
  test::Script().AnswerMessage(idOk);
  EXPECT_TRUE(form->close());
  form.reset();  // saving again quietly fails: nothing more is shown
  ::setenv("XDG_CONFIG_HOME", settings_.ConfigHome().c_str(), 1);
  EXPECT_EQ(test::Script().Messages().size(), 1u);
  // LC0 reads as "Error" after both saves failed.
  EXPECT_EQ(ReadRegString(kColorsPath, "LC0"), "Error");
}

void ClickButton(QToolButton* button) {
  // With no position given, QTest clicks the centre of the button.
  QTest::mouseClick(button, Qt::LeftButton);
}

TEST_F(PaintToolBoxTest, ButtonsAndSizeAtStart) {
  auto form = Start();
  EXPECT_EQ(form->PenBtn->geometry(), QRect(0, 60, 20, 20));
  EXPECT_EQ(form->PenBtn->toolTip(), "ﾍﾟﾝ");
  EXPECT_EQ(form->MojiBtn->geometry(), QRect(0, 80, 20, 20));
  EXPECT_EQ(form->MojiBtn->toolTip(), "文字");
  EXPECT_TRUE(form->PenBtn->isChecked());
  EXPECT_FALSE(form->MojiBtn->isChecked());
  EXPECT_EQ(ControlCursor(*form->MojiBtn), 1);
  TSpiner& size = *form->PenSizeSpiner;
  EXPECT_EQ(size.geometry(), QRect(1, 142, 39, 23));
  EXPECT_EQ(size.Value(), 1);
  EXPECT_EQ(size.MaxValue(), 99);
  EXPECT_EQ(size.Increment(), 5);
  EXPECT_EQ(size.Hint(), "ﾍﾟﾝの太さ");
  EXPECT_TRUE(size.isVisible());
  // Before the text tool is chosen, no text window exists.
  EXPECT_EQ(form->FontBox, nullptr);
}

TEST_F(PaintToolBoxTest, TheTextWindowLivesWhileTheTextToolIsCurrent) {
  auto form = Start();
  // Choosing the text tool creates the text window as a child of the main window.
  ClickButton(form->MojiBtn);
  ASSERT_NE(form->FontBox, nullptr);
  EXPECT_TRUE(form->FontBox->isVisible());
  EXPECT_EQ(form->FontBox->parentWidget(), form.get());
  EXPECT_EQ(form->CanvasImage->Painter(), TPainterType::ptChar);
  // Chosen again, by its pressed button: the same window, the button still down.
  const TFontBox* box = form->FontBox.get();
  ClickButton(form->MojiBtn);
  // A second click on the text button must not rebuild the window; the same object pointer is
  // expected.
  EXPECT_EQ(form->FontBox.get(), box);
  EXPECT_TRUE(form->MojiBtn->isChecked());
  form->FontBox->RichEdit->SetLines({"two", "lines"});

  // Switching to the pen destroys the window and stores its lines, which ReadMojiLines reads back.
  ClickButton(form->PenBtn);
  EXPECT_EQ(form->FontBox, nullptr);
  EXPECT_TRUE(form->PenBtn->isChecked());
  EXPECT_FALSE(form->MojiBtn->isChecked());
  EXPECT_EQ(ReadMojiLines(), (std::vector<std::string>{"two", "lines"}));
  ClickButton(form->MojiBtn);
  ASSERT_NE(form->FontBox, nullptr);
  // Choosing the text tool again builds a new window that reloads the stored lines.
  EXPECT_EQ(form->FontBox->RichEdit->Lines(), (QStringList{"two", "lines"}));

  // Closing the program with the text tool stores the window's state too.
  form->FontBox->RichEdit->SetLines({"last"});
  test::Script().AnswerMessage(idNo);  // entering the text tool counts as a change: not saved
  form->close();
  // Closing the program destroys the text window and stores its last lines.
  EXPECT_EQ(form->FontBox, nullptr);
  EXPECT_EQ(ReadMojiLines(), std::vector<std::string>{"last"});
}

TEST_F(PaintToolBoxTest, PenWidthAndFontSizeAreKeptApart) {
  auto form = Start();
  TSpiner& size = *form->PenSizeSpiner;
  size.SetValue(10);
  // Outside the text tool, the spin box drives the canvas's pen width.
  EXPECT_EQ(form->CanvasImage->PenWidth(), 10);
  ClickButton(form->MojiBtn);
  EXPECT_EQ(size.Value(), 9);  // the window font's size in points
  EXPECT_EQ(size.Increment(), 1);
  EXPECT_EQ(size.MaxValue(), 999);
  EXPECT_EQ(size.Hint(), "ﾌｫﾝﾄｻｲｽﾞ");
  // With the text tool current, the value goes to FFontSize and the pen width stays at 10.
  size.SetValue(240);
  EXPECT_EQ(form->FFontSize, 240);
  EXPECT_EQ(form->CanvasImage->PenWidth(), 10);
  // Going back to the pen restores the pen width and the pen limits: step 5 and maximum 99.
  ClickButton(form->PenBtn);
  EXPECT_EQ(size.Value(), 10);
  EXPECT_EQ(size.Increment(), 5);
  EXPECT_EQ(size.MaxValue(), 99);
  EXPECT_EQ(size.Hint(), "ﾍﾟﾝの太さ");
  ClickButton(form->MojiBtn);
  // The font size survives the tool switch, so 240 comes back rather than the window font's 9.
  EXPECT_EQ(size.Value(), 240);
  test::Script().AnswerMessage(idNo);
  form->close();
  // Closing stores the font size as the text "240".
  EXPECT_EQ(ReadRegString(kRegPath, "FontSize"), "240");
}

TEST_F(PaintToolBoxTest, TheTextWindowGivesTheCanvasItsTextAndFont) {
  auto form = Start();
  ClickButton(form->MojiBtn);
  ASSERT_NE(form->FontBox, nullptr);
  TFontBox& box = *form->FontBox;
  TCanvasImage& canvas = *form->CanvasImage;
  box.RichEdit->SetLines({"one", "two"});
  EXPECT_EQ(canvas.TextLines(), (QStringList{"one", "two"}));
  // The name is typed in lower case, but the canvas gets the installed face's own spelling.
  box.FontManager->NameEdit->setText(QStringLiteral("ipagothic"));
  EXPECT_EQ(canvas.TextFont().Name, "IPAGothic");
  EXPECT_EQ(canvas.TextFont().Size, 9);
  // Vertical writing takes the "@" face where there is one.
  box.FontManager->SetTate(true);
  EXPECT_EQ(canvas.TextFont().Name, "@IPAGothic");
  // A face without East Asian writing has no "@" face: it stays as it is.
  box.FontManager->NameEdit->setText(QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(canvas.TextFont().Name, "DejaVu Sans");
  // A name that is no face yet (still being typed) leaves the canvas's font alone.
  box.FontManager->NameEdit->setText(QStringLiteral("DejaVu Sa"));
  EXPECT_EQ(canvas.TextFont().Name, "DejaVu Sans");
  box.FontManager->SetBold(true);
  box.FontManager->SetItalic(true);
  box.FontManager->SetShadow(true);
  EXPECT_TRUE(canvas.TextFont().Bold);
  EXPECT_TRUE(canvas.TextFont().Italic);
  EXPECT_TRUE(canvas.TextShadow());
  EXPECT_FALSE(canvas.TextFont().Underline);
  // With the text tool current, the spin box sets the text font's size.
  form->PenSizeSpiner->SetValue(24);
  EXPECT_EQ(canvas.TextFont().Size, 24);
  const struct {
    TImageButton* button;
    int alignment;
  } buttons[] = {{box.RBtn, 1}, {box.CBtn, 2}, {box.LBtn, 0}};
  for (const auto& b : buttons) {
    box.LBtnClick(b.button);
    EXPECT_EQ(canvas.TextAlign(), b.alignment);
  }
  // The queued No declines the save prompt so closing finishes without a dialog.
  test::Script().AnswerMessage(idNo);
  form->close();
}

}  // namespace
}  // namespace quillo
