/*
 * Tests TFontBox, the text window, through its settings round trip: it reads position, font flags,
 * alignment and text lines when built, and writes them back when destroyed. TextWindow gives each
 * test its own settings and face set. Make builds a window and counts its text-change notices, so
 * tests write settings, call Make, then reset the box before reading what it stored. The later
 * tests drive the alignment buttons, change notices, plain-text paste and drop, and wheel routing
 * with real events on a shown window.
 */
#include "text/FontDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFaces.h"
#include "text/MojiLines.h"

namespace quillo {
namespace {

// The settings key under which the window keeps its position, font flags and alignment.
constexpr char kKey[] = "\\Software\\Quillo\\Paint";

// The number sets a face's tab: "Symbol" (2) lands on tab 2, and the 0 faces on tab 0.
std::vector<std::pair<std::string, int>> Faces() {
  std::vector<std::pair<std::string, int>> faces = {
      {"Arial", 0},       {"Symbol", 2},       {"ＭＳ ゴシック", 128}, {"ＭＳ Ｐゴシック", 128},
      {"IPAGothic", 128}, {"@IPAGothic", 128}, {"SimSun", 134}};
  // The 40 extra faces make tab 0 longer than the list's visible rows, which the wheel test needs
  // in order to scroll.
  for (int i = 0; i < 40; ++i) faces.push_back({"Face " + std::to_string(100 + i), 0});
  return faces;
}

// Settings and faces of a test's own, and the text window made on them.
struct TextWindow {
  // The box is released before the faces and settings, while both still exist, because its
  // destruction writes the state.
  test::ScopedSettings settings;
  test::TestFaces faces{Faces()};
  std::unique_ptr<TFontBox> box;
  int changes = 0;

  // Make may run again. The new box is built, and reads the settings, before the old one is
  // destroyed and stores its own state.
  void Make() {
    box = std::make_unique<TFontBox>();
    box->OnTextChange = [this] { ++changes; };
  }
  void Show() {
    box->show();
    box->activateWindow();
    // Key clicks reach only the active window, so the tests that type wait here first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
  }
  std::string Stored(const char* name) const { return ReadRegString(kKey, name); }
  ~TextWindow() { box.reset(); }
};

TEST(FontDlg, FirstStartShowsTheDefaults) {
  TextWindow w;
  w.Make();
  TFontBox& box = *w.box;
  // With nothing stored, the window opens at 510×287 at the origin.
  EXPECT_EQ(box.size(), QSize(510, 287));
  EXPECT_EQ(box.pos(), QPoint(0, 0));
  EXPECT_TRUE(box.windowFlags() & Qt::Tool);
  EXPECT_TRUE(box.RichEdit->Lines().isEmpty());
  EXPECT_FALSE(box.FontManager->Bold() || box.FontManager->Italic() || box.FontManager->Shadow() ||
               box.FontManager->Tate());
  EXPECT_TRUE(box.LBtn->Down());
  EXPECT_FALSE(box.CBtn->Down() || box.RBtn->Down());
  EXPECT_EQ(box.Alignment(), kAlignLeft);
  EXPECT_EQ(box.FontManager->NameEdit->text(), "ＭＳ ゴシック");
  EXPECT_EQ(box.FontManager->TabIndex(), 1);
  EXPECT_EQ(box.FontManager->FontList->Items()[box.FontManager->FontList->ItemIndex()],
            "ＭＳ ゴシック");
  EXPECT_EQ(box.ImageGroupBox->BorderColor(), RGB(206, 0, 0));
  EXPECT_EQ(ControlCursor(*box.CBtn), 1);
  EXPECT_EQ(box.CBtn->Hint(), "中央");
  // Nobody listened while the state was restored; showing the window is the first news.
  EXPECT_EQ(w.changes, 0);
  w.Show();
  EXPECT_EQ(w.changes, 1);
}

TEST(FontDlg, RestoresWhatTheLastWindowStored) {
  TextWindow w;
  // "symbol" in lower case comes back spelled as the face list holds it, on that face's tab.
  WriteRegValues(kKey, {{"FontBoxLeft", "30"},
                        {"FontBoxTop", "40"},
                        {"FontName", "symbol"},
                        {"FontBold", "1"},
                        {"FontItalic", "yes"},
                        {"FontShadow", "1"},
                        {"FontTate", "0"},
                        {"MojiPosition", "2"}});
  // The empty middle line is kept as a line of its own.
  WriteMojiLines({"first", "", "third"});
  w.Make();
  TFontBox& box = *w.box;
  EXPECT_EQ(box.pos(), QPoint(30, 40));
  EXPECT_EQ(box.FontManager->NameEdit->text(), "Symbol");
  EXPECT_EQ(box.FontManager->TabIndex(), 2);
  EXPECT_TRUE(box.FontManager->Bold());
  EXPECT_FALSE(box.FontManager->Italic());  // on only for "1"
  EXPECT_TRUE(box.FontManager->Shadow());
  EXPECT_EQ(box.Alignment(), kAlignCenter);
  EXPECT_EQ(box.RichEdit->Lines(), (QStringList{"first", "", "third"}));
  EXPECT_EQ(box.RichEdit->toPlainText(), "first\n\nthird");
  // A face of tab 0 leaves tab 0 current; its list is filled all the same.
  WriteRegString(kKey, "FontName", "Face 120");
  w.Make();
  EXPECT_EQ(w.box->FontManager->TabIndex(), 0);
  // Tab 0 holds "Arial" and then "Face 100" to "Face 139" in order. "Face 120" is therefore row 1
  // + 20 = 21.
  EXPECT_EQ(w.box->FontManager->FontList->ItemIndex(), 21);
}

TEST(FontDlg, AlignmentFromTheSettings) {
  struct {
    const char* stored;
    int alignment;
  } cases[] = {{"0", kAlignLeft}, {"1", kAlignRight},  {"2", kAlignCenter},
               {"7", kAlignLeft}, {"abc", kAlignLeft}, {"-1", kAlignLeft}};
  for (const auto& c : cases) {
    TextWindow w;
    WriteRegString(kKey, "MojiPosition", c.stored);
    w.Make();
    EXPECT_EQ(w.box->Alignment(), c.alignment) << c.stored;
    // Whatever was stored, exactly one of the three buttons is down.
    EXPECT_EQ(int(w.box->LBtn->Down()) + int(w.box->CBtn->Down()) + int(w.box->RBtn->Down()), 1);
  }
}

TEST(FontDlg, StoredCountAndFaceThatCannotBe) {
  TextWindow w;
  // The stored count says 999999999, but only the two lines present come back.
  ReplaceRegKey(kMojiPath, {{"LineCnt", "999999999"}, {"0", "one"}, {"1", "two"}});
  // A face that is not installed shows the default name instead.
  WriteRegString(kKey, "FontName", "Uninstalled Face");
  w.Make();
  EXPECT_EQ(w.box->RichEdit->Lines(), (QStringList{"one", "two"}));
  EXPECT_EQ(w.box->FontManager->NameEdit->text(), "ＭＳ ゴシック");
  EXPECT_EQ(w.Stored("FontName"), "Uninstalled Face");  // replaced only when the window goes
  w.box.reset();
  EXPECT_EQ(w.Stored("FontName"), "ＭＳ ゴシック");
}

TEST(FontDlg, DestructionStoresTheStateAndAShorterTextLeavesNoOldLines) {
  TextWindow w;
  WriteMojiLines(std::vector<std::string>(8, "old"));
  w.Make();
  TFontBox& box = *w.box;
  box.move(25, 35);
  box.RichEdit->SetLines({"a", "b", "c", "d", ""});
  box.FontManager->NameEdit->setText(QStringLiteral("Typed But Unknown"));
  box.FontManager->SetItalic(true);
  box.FontManager->SetTate(true);
  // The buttons share one handler, and the sender picks the alignment. RBtn is stored as
  // MojiPosition "1".
  box.LBtnClick(box.RBtn);
  w.box.reset();
  EXPECT_EQ(w.Stored("FontBoxLeft"), "25");
  EXPECT_EQ(w.Stored("FontBoxTop"), "35");
  EXPECT_EQ(w.Stored("FontName"), "Typed But Unknown");
  EXPECT_EQ(w.Stored("FontBold"), "0");
  EXPECT_EQ(w.Stored("FontItalic"), "1");
  EXPECT_EQ(w.Stored("FontShadow"), "0");
  EXPECT_EQ(w.Stored("FontTate"), "1");
  EXPECT_EQ(w.Stored("MojiPosition"), "1");
  EXPECT_EQ(
      ReadRegValues(kMojiPath),
      (RegValues{{"LineCnt", "5"}, {"0", "a"}, {"1", "b"}, {"2", "c"}, {"3", "d"}, {"4", ""}}));
  // Destroying the window also writes the font list file.
  EXPECT_TRUE(std::filesystem::exists(FontFilePath()));
  // An empty box stores no line.
  w.Make();
  w.box->RichEdit->clear();
  w.box.reset();
  // Only the count is written, as "0".
  EXPECT_EQ(ReadRegValues(kMojiPath), (RegValues{{"LineCnt", "0"}}));
}

TEST(FontDlg, AlignmentButtonsActAsOneGroup) {
  TextWindow w;
  w.Make();
  TFontBox& box = *w.box;
  w.changes = 0;
  // The point (4, 2) lies inside the button.
  QTest::mouseClick(box.CBtn, Qt::LeftButton, {}, QPoint(4, 2));
  EXPECT_EQ(box.Alignment(), kAlignCenter);
  EXPECT_FALSE(box.LBtn->Down());
  EXPECT_EQ(w.changes, 2);  // CBtn down, LBtn up
  // Clicking a button that is already down leaves it down and sends no notice.
  QTest::mouseClick(box.CBtn, Qt::LeftButton, {}, QPoint(4, 2));
  EXPECT_TRUE(box.CBtn->Down());
  EXPECT_EQ(w.changes, 2);
  QTest::mouseClick(box.RBtn, Qt::LeftButton, {}, QPoint(4, 2));
  EXPECT_EQ(box.Alignment(), kAlignRight);
  // Two more notices: RBtn goes down and CBtn comes up.
  EXPECT_EQ(w.changes, 4);
}

TEST(FontDlg, EveryChangeReachesTheOwner) {
  TextWindow w;
  w.Make();
  w.Show();
  w.changes = 0;
  // One notice per typed character.
  QTest::keyClicks(w.box->RichEdit, QStringLiteral("ab"));
  EXPECT_EQ(w.changes, 2);
  w.box->FontManager->SetShadow(true);
  EXPECT_EQ(w.changes, 3);
  w.box->FontManager->NameEdit->setText(QStringLiteral("Arial"));
  // Only a lower bound, since setting the name may notify more than once.
  EXPECT_GE(w.changes, 4);
  int topic = 0;
  w.box->OnHelp = [&](int t) { topic = t; };
  QTest::keyClick(w.box->RichEdit, Qt::Key_F1);
  // F1 in the text passes help topic 6 to OnHelp.
  EXPECT_EQ(topic, 6);
}

TEST(FontDlg, PasteTakesOnlyTextAndLeavesTheClipboardAsItWas) {
  TextWindow w;
  w.Make();
  w.Show();
  // The clipboard takes ownership of the data object.
  auto* data = new QMimeData;
  data->setHtml(QStringLiteral("<b>bold</b> words"));
  // CRLF, a lone CR and a lone LF each end one line.
  data->setText(QStringLiteral("one\r\ntwo\rthree\nfour"));
  QApplication::clipboard()->setMimeData(data);
  TTextBox& text = *w.box->RichEdit;
  text.setFocus();
  QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text.Lines(), (QStringList{"one", "two", "three", "four"}));
  EXPECT_EQ(text.document()->toHtml().contains("<b>"), false);
  QTest::keyClick(&text, Qt::Key_Insert, Qt::ShiftModifier);
  // The second paste lands at the end of "four". "four" joins the pasted "one", giving 3 + 1 + 3 =
  // 7 lines.
  EXPECT_EQ(text.Lines().size(), 7);
  const QMimeData* after = QApplication::clipboard()->mimeData();
  // Pasting left the clipboard untouched, HTML included.
  EXPECT_TRUE(after->hasHtml());
  EXPECT_EQ(after->text(), "one\r\ntwo\rthree\nfour");

  // A drop takes the text too.
  text.clear();
  QMimeData dropped;
  dropped.setHtml(QStringLiteral("<i>x</i>"));
  dropped.setText(QStringLiteral("dropped"));
  // The drag enter and the drop both go to the viewport, where the text box receives drops.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(text.viewport(), &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(text.viewport(), &drop);
  EXPECT_EQ(text.Lines(), QStringList{"dropped"});
  // A picture alone pastes nothing.
  auto* picture = new QMimeData;
  // Image data alone, with no text format.
  picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QApplication::clipboard()->setMimeData(picture);
  QTest::keyClick(&text, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text.Lines(), QStringList{"dropped"});
}

TEST(FontDlg, TheWheelActsWhereThePointerIs) {
  TextWindow w;
  w.Make();
  w.Show();
  TFontBox& box = *w.box;
  box.FontManager->SetTabIndex(0);
  TColorListBox& list = *box.FontManager->FontList;
  ASSERT_GT(list.Items().size(), list.VisibleRows());
  box.RichEdit->setFocus();
  // A turn of the wheel as the desktop delivers it: to the control under the pointer, then
  // to each parent until one takes it.
  const auto wheel = [&](QWidget* over, QPoint at, int delta) {
    const QPoint global = over->mapToGlobal(at);
    for (QWidget* to = over; to != nullptr; to = to->parentWidget()) {
      QWheelEvent event(to->mapFromGlobal(global), global, QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(to, &event);
      // Passing up stops at the first taker or at the window, so the event never leaves this
      // window.
      if (event.isAccepted() || to->isWindow()) break;
    }
  };
  // Over the panel, while the text box has the focus: the name field takes it and the list
  // scrolls one row in the same notch.
  wheel(box.FontManager, QPoint(100, 10), -120);
  EXPECT_TRUE(box.FontManager->NameEdit->hasFocus());
  // One notch is 120 units and scrolls one row, so -120 takes the top from 0 to 1. Below, -240
  // moves two rows to 3, and +120 moves back to 2.
  EXPECT_EQ(list.TopIndex(), 1);
  wheel(&list, QPoint(50, 50), -240);
  EXPECT_EQ(list.TopIndex(), 3);
  wheel(&list, QPoint(50, 50), 120);
  EXPECT_EQ(list.TopIndex(), 2);
  EXPECT_EQ(list.ItemIndex(), -1);  // the selection does not change
  // Over the text box the text scrolls, not the list.
  box.RichEdit->SetLines(QStringList(100, QStringLiteral("line")));
  // The text has 100 lines, enough to scroll.
  wheel(box.RichEdit->viewport(), QPoint(50, 50), -120);
  EXPECT_GT(box.RichEdit->verticalScrollBar()->value(), 0);
  EXPECT_EQ(list.TopIndex(), 2);
}

}  // namespace
}  // namespace quillo
