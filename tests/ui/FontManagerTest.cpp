#include "text/FontManager.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFaces.h"
#include "tests/ui/WidgetFixture.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, int>> Faces() {
  std::vector<std::pair<std::string, int>> faces = {
      {"Times New Roman", 0}, {"Arial", 0},    {"Arial Black", 0}, {"Tahoma", 0},
      {"Verdana", 0},         {"Symbol", 2},   {"Wingdings", 2},   {"ＭＳ ゴシック", 128},
      {"IPAGothic", 128},     {"Mystery", -1}, {"SimSun", 134},    {"@ＭＳ ゴシック", 128}};
  for (int i = 1; i <= 30; ++i) faces.push_back({"Face " + std::to_string(100 + i), 0});
  return faces;
}

// A font manager as the text window makes it, on a shown window.
struct Manager : test::Host {
  test::ScopedSettings settings;
  test::TestFaces faces{Faces()};
  TFontManager* panel = nullptr;
  int fontChanges = 0;

  Manager() { Make(); }
  // The panels go while the test's settings are in place: they write their font list.
  ~Manager() { qDeleteAll(window.findChildren<TFontManager*>(Qt::FindDirectChildrenOnly)); }
  void Make() {
    panel = Add<TFontManager>();
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    panel->setFont(font);
    panel->setGeometry(10, 10, 220, 272);
    panel->SetTabHeight(12);
    panel->SetTabWidth(36);
    panel->SetTabPosition(TTabPosition::tpRight);
    panel->SetTabCursor(1);
    panel->OnFontChange = [this] { ++fontChanges; };
  }
  TColorListBox& List() const { return *panel->FontList; }
  QStringList Items(int group) const {
    QStringList items;
    for (const std::string& name : panel->FontGroups[group].Names())
      items << QString::fromStdString(name);
    return items;
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (std::size_t i = 0; i < List().Selected.size(); ++i) {
      if (List().Selected[i]) rows.push_back(static_cast<int>(i));
    }
    return rows;
  }
  void Type(const QString& text) {
    panel->NameEdit->setFocus();
    panel->NameEdit->clear();
    QTest::keyClicks(panel->NameEdit, text);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(panel->NameEdit, key, modifiers);
  }
  // The centre of a tab, in the list's pixels (where a drag from the list goes).
  QPoint TabInList(int tab) const {
    const Rect r = panel->TabRect(tab);
    return List().mapFromGlobal(
        panel->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
  }
  // A row's middle in the list's pixels.
  QPoint Row(int row) const {
    const TListLayout layout = List().Layout();
    return {layout.left + 20, layout.top + (row - List().TopIndex()) * List().RowHeight() + 5};
  }
};

TEST(FontManager, LaidOutAsTheTextWindowPlacesIt) {
  Manager m;
  TFontManager& p = *m.panel;
  EXPECT_EQ(p.NameEdit->geometry(), QRect(11, 26, 187, 15));
  EXPECT_EQ(p.FontList->geometry(), QRect(6, 44, 196, 222));
  EXPECT_EQ(p.BoldBox->geometry(), QRect(117, 4, 18, 16));
  EXPECT_EQ(p.ItalicBox->pos(), QPoint(138, 4));
  EXPECT_EQ(p.ShadowBox->pos(), QPoint(159, 4));
  EXPECT_EQ(p.TateBox->pos(), QPoint(180, 4));
  for (int tab : {0, 3}) {
    p.SetTabIndex(tab);
    const Bitmap& picture = p.Picture();
    EXPECT_EQ(picture.Pixel(14, 7), p.TabScheme[tab].MarkColor);  // the banner's first pixel
    EXPECT_EQ(picture.Pixel(21, 7), p.TabInfo(tab).Color);        // a gap in the banner
    EXPECT_EQ(picture.Pixel(6, 22), clWhite);                     // the name field's frame
    EXPECT_EQ(picture.Pixel(201, 40), clWhite);
    EXPECT_EQ(picture.Pixel(202, 40), p.TabInfo(tab).Color);
    EXPECT_EQ(p.FontList->ButtonColor(), p.TabScheme[tab].KnobColor);
    EXPECT_EQ(p.FontList->UpDownColor(), p.TabScheme[tab].OffColor);
    EXPECT_EQ(p.FontList->UpDownCursor(), 1);
  }
  // The panel's own parts follow the tabs' edge.
  p.SetTabPosition(TTabPosition::tpLeft);
  EXPECT_EQ(p.NameEdit->geometry(), QRect(23, 26, 187, 15));
  EXPECT_EQ(p.BoldBox->pos(), QPoint(129, 4));
  p.SetTabPosition(TTabPosition::tpTop);
  EXPECT_EQ(p.FontList->geometry(), QRect(6, 56, 208, 210));
}

TEST(FontManager, FirstRunGroupsByCharacterSetAndWritesTheFileWhenDestroyed) {
  Manager m;
  EXPECT_EQ(m.Items(1), (QStringList{"IPAGothic", "Mystery", "ＭＳ ゴシック"}));
  EXPECT_EQ(m.Items(2), (QStringList{"Symbol", "Wingdings"}));
  EXPECT_EQ(m.Items(3), QStringList{"SimSun"});
  EXPECT_TRUE(m.Items(4).isEmpty());
  EXPECT_EQ(m.Items(0).size(), 35);
  EXPECT_TRUE(m.List().Items().isEmpty());  // filled at the first tab change
  delete m.panel;
  EXPECT_EQ(test::ReadFileBytes(FontFilePath()),
            "B:\r\nIPAGothic\r\nMystery\r\nＭＳ ゴシック\r\nC:\r\nSymbol\r\nWingdings\r\nD:\r\n"
            "SimSun\r\nE:\r\n");
}

TEST(FontManager, TypingTheFirstLettersShowsTheFaceWithoutChoosingIt) {
  Manager m;
  m.panel->SetTabIndex(2);
  m.fontChanges = 0;
  m.Type(QStringLiteral("tIM"));
  EXPECT_EQ(m.panel->TabIndex(), 0);
  EXPECT_EQ(m.List().ItemIndex(), -1);
  EXPECT_TRUE(m.SelectedRows().empty());
  // "Times New Roman" is row 33 of 35: as near the top as the scroll range allows.
  EXPECT_EQ(m.List().TopIndex(), 35 - m.List().VisibleRows());
  EXPECT_EQ(m.fontChanges, 0);
  m.Type(QStringLiteral("zz"));
  EXPECT_EQ(m.panel->TabIndex(), 0);
  EXPECT_EQ(m.fontChanges, 0);
}

TEST(FontManager, TypingAWholeNameInOtherLettersChoosesTheFace) {
  Manager m;
  m.Type(QStringLiteral("ipagothic"));
  EXPECT_EQ(m.panel->TabIndex(), 1);
  EXPECT_EQ(m.panel->NameEdit->text(), "IPAGothic");  // as the list holds it
  EXPECT_EQ(m.List().ItemIndex(), 0);
  EXPECT_EQ(m.SelectedRows(), std::vector<int>{0});
  EXPECT_GE(m.fontChanges, 1);
  // Written by the owner, the name selects the face as typing does.
  m.fontChanges = 0;
  m.panel->NameEdit->setText(QStringLiteral("ｍｓ ゴシック"));
  EXPECT_EQ(m.panel->NameEdit->text(), "ＭＳ ゴシック");
  EXPECT_EQ(m.List().ItemIndex(), 2);
  EXPECT_GE(m.fontChanges, 1);
  // "@" faces are in no group.
  m.panel->NameEdit->setText(QStringLiteral("@ＭＳ ゴシック"));
  EXPECT_EQ(m.List().ItemIndex(), -1);
}

TEST(FontManager, KeysOfTheNameFieldDriveTheList) {
  Manager m;
  m.panel->FillFontList();  // tab 0 is current from the start: the owner fills the list
  ASSERT_EQ(m.List().Items().size(), 35);
  m.panel->NameEdit->setFocus();
  m.List().SetTopIndex(3);
  m.Key(Qt::Key_Down);  // no current item: the top visible row
  EXPECT_EQ(m.List().ItemIndex(), 3);
  EXPECT_EQ(m.panel->NameEdit->text(), m.List().Items()[3]);
  m.Key(Qt::Key_Down, Qt::ShiftModifier);
  m.Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(m.List().ItemIndex(), 5);
  EXPECT_EQ(m.SelectedRows(), (std::vector<int>{3, 4, 5}));
  m.Key(Qt::Key_Up);
  EXPECT_EQ(m.SelectedRows(), std::vector<int>{4});

  m.fontChanges = 0;
  m.Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(m.SelectedRows().size(), 35u);
  EXPECT_EQ(m.List().ItemIndex(), 34);
  EXPECT_EQ(m.panel->NameEdit->text(), "Verdana");
  EXPECT_GE(m.fontChanges, 1);
  m.Key(Qt::Key_Down);  // the last stays last
  EXPECT_EQ(m.List().ItemIndex(), 34);
  EXPECT_EQ(m.SelectedRows(), std::vector<int>{34});

  const int top = m.List().TopIndex();
  m.Key(Qt::Key_PageUp);
  EXPECT_EQ(m.List().TopIndex(), std::max(0, top - m.List().VisibleRows()));
  EXPECT_EQ(m.List().ItemIndex(), 34);  // selection unchanged

  // A group shorter than a page does not scroll.
  m.panel->SetTabIndex(2);
  m.Key(Qt::Key_PageDown);
  EXPECT_EQ(m.List().TopIndex(), 0);
  m.Key(Qt::Key_Up);  // nothing current after the tab change: the top row
  EXPECT_EQ(m.List().ItemIndex(), 0);
  m.Key(Qt::Key_Up);  // the first stays first
  EXPECT_EQ(m.List().ItemIndex(), 0);

  // Enter looks the typed text up again.
  m.panel->SetTabIndex(3);
  m.fontChanges = 0;
  m.Key(Qt::Key_Return);
  EXPECT_EQ(m.panel->TabIndex(), 2);
  EXPECT_GE(m.fontChanges, 1);
}

TEST(FontManager, TogglesFlipOnTheirDiscOnly) {
  Manager m;
  TFontToggle* box = m.panel->BoldBox;
  test::Press(box, {1, 0});  // a corner, outside the disc
  EXPECT_FALSE(m.panel->Bold());
  EXPECT_EQ(m.fontChanges, 0);
  test::Release(box, {1, 0});
  test::Press(box, {9, 8});
  EXPECT_TRUE(m.panel->Bold());
  EXPECT_EQ(m.fontChanges, 1);
  test::Release(box, {9, 8});
  EXPECT_TRUE(m.panel->NameEdit->hasFocus());
  // On: the picture in the mark colour; off: in the off colour.
  const TTabScheme& scheme = m.panel->TabScheme[0];
  EXPECT_EQ(box->Picture().Pixel(5, 3), scheme.MarkColor);
  EXPECT_EQ(m.panel->ShadowBox->Picture().Pixel(5 + 2, 3 + 2), clBlack);
  EXPECT_EQ(m.panel->ItalicBox->Picture().Pixel(6 + 1, 3), scheme.OffColor);
  EXPECT_EQ(box->Picture().Pixel(9, 1), scheme.KnobColor);
  EXPECT_EQ(box->Picture().Pixel(0, 0), m.panel->TabInfo(0).Color);
  test::Move(box, {9, 8});
  EXPECT_EQ(ControlCursor(*box), 1);
  test::Move(box, {17, 0});
  EXPECT_EQ(ControlCursor(*box), crDefault);

  m.panel->SetBold(true);  // unchanged: no notification
  m.panel->SetTate(true);
  EXPECT_EQ(m.fontChanges, 2);
  m.panel->SetTateHint(QStringLiteral("縦書き"));
  EXPECT_EQ(m.panel->TateBox->toolTip(), "縦書き");
}

TEST(FontManager, DraggedFacesMoveToAnotherTab) {
  Manager m;
  m.panel->SetTabIndex(2);  // Symbol, Wingdings
  m.panel->NameEdit->setFocus();
  m.Key(Qt::Key_A, Qt::ControlModifier);
  m.fontChanges = 0;
  // Onto the tab that is current: refused.
  test::Press(&m.List(), m.Row(1));
  test::Move(&m.List(), m.Row(1) + QPoint(6, 0));
  test::Move(&m.List(), m.TabInList(2));
  test::Release(&m.List(), m.TabInList(2));
  EXPECT_EQ(m.Items(2).size(), 2);
  // Onto the fifth tab.
  m.Key(Qt::Key_A, Qt::ControlModifier);
  test::Press(&m.List(), m.Row(1));
  test::Move(&m.List(), m.Row(1) + QPoint(6, 0));
  test::Move(&m.List(), m.TabInList(4));
  test::Release(&m.List(), m.TabInList(4));
  EXPECT_TRUE(m.Items(2).isEmpty());
  EXPECT_EQ(m.Items(4), (QStringList{"Symbol", "Wingdings"}));
  EXPECT_TRUE(m.List().Items().isEmpty());
  EXPECT_EQ(m.List().ItemIndex(), -1);
  EXPECT_EQ(m.panel->TabIndex(), 2);
  EXPECT_EQ(m.fontChanges, 0);
  // The new grouping is what the next panel reads.
  delete m.panel;
  m.Make();
  EXPECT_EQ(m.Items(4), (QStringList{"Symbol", "Wingdings"}));
}

TEST(FontManager, OnlyFiveTabs) {
  Manager m;
  for (int count : {50, -1, 4, 0}) m.panel->SetTabCount(count);
  EXPECT_EQ(m.panel->TabCount(), 5);
}

TEST(FontManager, AFontListThatCannotBeUsedIsLeftAlone) {
  Manager m;
  delete m.panel;
  fs::remove(FontFilePath());
  fs::create_directories(FontFilePath() / "inside");
  m.Make();
  EXPECT_NE(m.panel->FontFileProblem().find("Fonts.qlo"), std::string::npos);
  EXPECT_EQ(m.Items(2), (QStringList{"Symbol", "Wingdings"}));  // by character set
  delete m.panel;
  EXPECT_TRUE(fs::is_directory(FontFilePath() / "inside"));
  EXPECT_TRUE(test::Script().Messages().empty());
}

TEST(FontManager, AFailedWriteIsReportedOnceARun) {
  Manager m;
  TFontManager* second = m.Add<TFontManager>();
  // The settings folder turns into a file before the panels go.
  fs::remove_all(FontFilePath().parent_path());
  test::WriteFileBytes(FontFilePath().parent_path(), "not a folder");
  test::Script().AnswerMessage(idOk);
  delete m.panel;
  delete second;
  ASSERT_EQ(test::Script().Messages().size(), 1u);
  const QString text = test::Script().Messages()[0].text;
  EXPECT_TRUE(text.contains("Fonts.qlo")) << text.toStdString();
  EXPECT_EQ(test::ReadFileBytes(FontFilePath().parent_path()), "not a folder");
}

}  // namespace
}  // namespace quillo
