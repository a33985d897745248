// The owner-drawn list box and combo box: the scroll bar's arithmetic, selection in both modes,
// the items-changed rule, the mouse, and the combo box's field and drop list.

#include "widgets/ColorBoxs.h"

#include <gtest/gtest.h>

#include "tests/ui/WidgetFixture.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

using test::Host;

QStringList Lines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("Line %1").arg(i);
  return lines;
}

// Worked numbers for the thumb in this table. Nine items with eight visible leave two top
// positions, so the 66-pixel track gives 66 / 2 = 33 per position, and top 1 puts the thumb at 22
// + 33 = 55. With 20000 items there are 19993 positions, so the share rounds to nothing and the
// thumb is kept at one pixel. On the last page, top 19992, that thumb ends at the track's bottom
// 88, so it starts at 87.
TEST(ListLayout, ScrollBarAndThumbArithmetic) {
  // 130 x 110, rows of 12 pixels: margin 4, inner height 102, 8 visible rows, track 4+18 = 22
  // to 110-4-18 = 88 (66 pixels).
  const struct {
    // height, count and top are the inputs to the layout, and the other fields are its expected
    // results. The thumb fields are only checked for rows that expect a scroll bar.
    const char* name;
    int height, count, top;
    int visibleRows;
    bool scrollBar;
    int thumbTop, thumbLength;
  } cases[] = {
      {"exactly the visible rows", 110, 8, 0, 8, false, 0, 0},
      {"one item more", 110, 9, 0, 8, true, 22, 33},
      {"at the bottom", 110, 9, 1, 8, true, 55, 33},
      {"many items: thumb of one pixel", 110, 20000, 0, 8, true, 22, 1},
      {"many items, last page", 110, 20000, 19992, 8, true, 87, 1},
      {"lower than one row", 14, 50, 0, 0, false, 0, 0},
      {"rows but no room for the track", 40, 50, 0, 2, false, 0, 0},
  };
  for (const auto& c : cases) {
    // The width is always 130 and the rows always 12 pixels, so only the height, the item count
    // and the top index differ between rows. The 40-pixel row has two rows of room, but a track
    // from 22 to 40 - 22 = 18 would be negative, so no bar is shown.
    const TListLayout l = TListLayout::Of(130, c.height, TBoxStyle::sRound, 12, c.count, c.top);
    EXPECT_EQ(l.visibleRows, c.visibleRows) << c.name;
    EXPECT_EQ(l.scrollBar, c.scrollBar) << c.name;
    // With a bar, the item area stops 25 pixels in from the right edge; without one it stops at
    // the 4-pixel margin.
    EXPECT_EQ(l.right, c.scrollBar ? 130 - 25 : 130 - 4) << c.name;
    if (!c.scrollBar) continue;
    EXPECT_EQ(l.thumbTop, c.thumbTop) << c.name;
    EXPECT_EQ(l.thumbLength, c.thumbLength) << c.name;
    // The thumb must end inside the track even when its length has been raised to one pixel.
    EXPECT_LE(l.thumbTop + l.thumbLength, l.trackBottom) << c.name;
  }
  // The rectangle style keeps a 2-pixel margin where the round style keeps 4.
  EXPECT_EQ(TListLayout::Of(130, 110, TBoxStyle::sRectangle, 12, 3, 0).margin, 2);
  // A width of 10 is widened to 60, and the 2-pixel margin of the rectangle style puts the right
  // edge at 58. Three items fit, so no bar takes room.
  EXPECT_EQ(TListLayout::Of(10, 110, TBoxStyle::sRectangle, 12, 3, 0).right, 58);  // 60 wide
}

// A list of 12-pixel rows (as the tests' font gives them or not: the layout is asked).
struct ListScene : Host {
  TColorListBox* list = Add<TColorListBox>();
  // These count the OnChange and OnSelected reports, which the tests compare after each step.
  int changes = 0, selections = 0;
  ListScene() {
    list->move(10, 10);
    list->OnChange = [this] { ++changes; };
    list->OnSelected = [this] { ++selections; };
  }
  // Reads the row count from the list so that no test hard-codes the font's row height.
  int Rows() const { return list->VisibleRows(); }
  // The middle of the row shown `row` rows below the top.
  QPoint RowPoint(int row) const {
    const TListLayout l = list->Layout();
    // The x is 10 pixels in from the layout's left, past the frame margin. Rows past the last item
    // still give a point, which lets a test click below a short list.
    return {l.left + 10, l.top + row * list->RowHeight() + list->RowHeight() / 2};
  }
  std::string Flags() const {
    std::string s;
    // One character per item, for example "000010" when only item 4 is selected.
    for (bool f : list->Selected) s += f ? '1' : '0';
    return s;
  }
};

TEST(ColorListBox, SetItemIndexScrollsTheItemIntoViewAndReportsItems) {
  ListScene s;
  s.list->SetItems(Lines(30));
  const int rows = s.Rows();
  ASSERT_GT(rows, 2);
  // An item below the view scrolls until it is the bottom row: with 8 rows, the top becomes 20 - 8
  // + 1 = 13.
  s.list->SetItemIndex(20);
  EXPECT_EQ(s.list->TopIndex(), 20 - rows + 1);
  // An item above the view becomes the top row.
  s.list->SetItemIndex(3);
  EXPECT_EQ(s.list->TopIndex(), 3);
  s.list->SetItemIndex(3);   // the same
  s.list->SetItemIndex(30);  // not an item
  s.list->SetItemIndex(-2);
  // The two reports are for 20 and 3. Repeating the current index and giving the out-of-range 30
  // or -2 add none.
  EXPECT_EQ(s.changes, 2);
  s.list->SetItemIndex(-1);  // none: no report
  EXPECT_EQ(s.list->ItemIndex(), -1);
  EXPECT_EQ(s.changes, 2);

  s.list->SetTopIndex(1000);
  // The top index is clamped so that the last page is full: 30 - rows.
  EXPECT_EQ(s.list->TopIndex(), 30 - rows);
  // A count of 0 scrolls one page, from 30 - rows to 30 - 2 * rows.
  s.list->ScrollRows(TScrollDirection::sdUp, 0);
  EXPECT_EQ(s.list->TopIndex(), 30 - 2 * rows);
  // Scrolling past the start stops at 0.
  s.list->ScrollRows(TScrollDirection::sdUp, 1000);
  EXPECT_EQ(s.list->TopIndex(), 0);
}

TEST(ColorListBox, SelectItemInMultiSelectMode) {
  const struct {
    const char* name;
    // Each pair is an item and the shift state of its click, where 0 means no modifier.
    std::vector<std::pair<int, TShiftState>> clicks;
    const char* flags;
    // itemIndex is the current item, and anchor is SelAnchor, the item from which a shift click
    // spans its range. In the "shift" case the anchor 4 and the click on 1 select items 1 to 4,
    // giving "011110". The current item moves to 1 while the anchor stays at 4.
    int itemIndex, anchor;
  } cases[] = {
      {"plain", {{2, 0}, {4, 0}}, "000010", 4, 4},
      {"shift: a range from the anchor", {{4, 0}, {1, ssShift}}, "011110", 1, 4},
      {"shift without an anchor is a plain click", {{3, ssShift}}, "000100", 3, 3},
      {"ctrl adds", {{1, 0}, {3, ssCtrl}}, "010100", 3, 1},
      {"ctrl removes the anchor: the first one left",
       {{1, 0}, {3, ssCtrl}, {1, ssCtrl}},
       "000100",
       3,
       3},
      {"ctrl removes the only one", {{2, 0}, {2, ssCtrl}}, "000000", -1, -1},
      {"not an item", {{2, 0}, {9, 0}}, "001000", 2, 2},
  };
  for (const auto& c : cases) {
    ListScene s;
    s.list->SetItems(Lines(6));
    s.list->SetMultiSelect(true);
    // The clicks go straight to SelectItem, with no mouse events.
    for (const auto& [item, shift] : c.clicks) s.list->SelectItem(item, shift);
    EXPECT_EQ(s.Flags(), c.flags) << c.name;
    EXPECT_EQ(s.list->ItemIndex(), c.itemIndex) << c.name;
    EXPECT_EQ(s.list->SelAnchor, c.anchor) << c.name;
  }
  // Ctrl on the only selected item: no OnChange for -1, but it was chosen.
  ListScene s;
  s.list->SetItems(Lines(6));
  s.list->SetMultiSelect(true);
  s.list->SelectItem(2, 0);
  s.changes = s.selections = 0;
  // Removing the only selected item leaves the current item at -1, so OnChange stays silent while
  // OnSelected still fires.
  s.list->SelectItem(2, ssCtrl);
  EXPECT_EQ(s.changes, 0);
  EXPECT_EQ(s.selections, 1);
}

TEST(ColorListBox, ShrinkingItemsForgetsIndexesBeyondThem) {
  ListScene s;
  s.list->SetItems(Lines(8));
  s.list->SetMultiSelect(true);
  s.list->SelectItem(6, 0);
  // A plain click on 6 followed by a shift click on 2 selects 2 to 6 and keeps 6 as the anchor.
  s.list->SelectItem(2, ssShift);
  EXPECT_EQ(s.list->SelAnchor, 6);
  s.changes = 0;
  // With four items the anchor 6 is gone, and the selected items 2 and 3 remain.
  s.list->SetItems(Lines(4));
  EXPECT_EQ(s.list->ItemIndex(), 2);  // still an item: selected and the new anchor
  EXPECT_EQ(s.list->SelAnchor, 2);
  EXPECT_EQ(s.Flags(), "0011");
  // With two items no selected item remains, so both the current item and the anchor drop to -1.
  s.list->SetItems(Lines(2));
  EXPECT_EQ(s.list->ItemIndex(), -1);
  EXPECT_EQ(s.list->SelAnchor, -1);
  EXPECT_EQ(s.Flags(), "00");
  s.list->ClearItems();
  EXPECT_EQ(s.list->TopIndex(), 0);
  EXPECT_TRUE(s.list->Selected.empty());
  // None of these shrinks reports a change.
  EXPECT_EQ(s.changes, 0);
  // Single-select mode: the same for the current item.
  s.list->SetMultiSelect(false);
  s.list->SetItems(Lines(5));
  s.list->SetItemIndex(4);
  // Item 4 does not exist among three items.
  s.list->SetItems(Lines(3));
  EXPECT_EQ(s.list->ItemIndex(), -1);
}

TEST(ColorListBox, AClickChoosesTheRowItWasPressedAndReleasedOn) {
  ListScene s;
  s.list->SetItems(Lines(20));
  test::Click(s.list, s.RowPoint(2));
  EXPECT_EQ(s.list->ItemIndex(), 2);
  EXPECT_EQ(s.selections, 1);
  // A press on row 3 and a release on row 4 choose nothing: the current item stays 2 and no
  // selection is reported.
  test::Press(s.list, s.RowPoint(3));
  test::Move(s.list, s.RowPoint(4));
  test::Release(s.list, s.RowPoint(4));
  EXPECT_EQ(s.list->ItemIndex(), 2);
  EXPECT_EQ(s.selections, 1);
  // Below the last item of a short list: nothing.
  s.list->SetItems(Lines(2));
  // Row 3 lies below the last of two items.
  test::Click(s.list, s.RowPoint(3));
  EXPECT_EQ(s.selections, 1);
  // Shift at the release counts.
  s.list->SetItems(Lines(6));
  s.list->SetMultiSelect(true);
  test::Click(s.list, s.RowPoint(1));
  // The shift click spans from the anchor at 1 to 3, giving "011100".
  test::Click(s.list, s.RowPoint(3), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(s.Flags(), "011100");
}

TEST(ColorListBox, ScrollButtonsRepeatTheTrackPagesAndTheThumbDrags) {
  ListScene s;
  s.list->SetItems(Lines(100));
  const TListLayout l = s.list->Layout();
  ASSERT_TRUE(l.scrollBar);
  const int rows = l.visibleRows;
  // These assume the list keeps the default 130 x 110 size. x = 118 lies in the bar's column, y =
  // 98 falls on the down button below the track's end at 88, and y = 12 falls on the up button
  // above its start at 22.
  const QPoint down(130 - 12, 110 - 4 - 8), up(130 - 12, 4 + 8);

  // The press scrolls one row at once and starts the repeat.
  test::Press(s.list, down);
  EXPECT_EQ(s.list->TopIndex(), 1);
  EXPECT_TRUE(s.list->Repeat().Active());
  // Tick runs one repeat step by hand, with no timer.
  s.list->Repeat().Tick();
  EXPECT_EQ(s.list->TopIndex(), 2);
  test::Move(s.list, up);  // off the button: paused
  EXPECT_FALSE(s.list->Repeat().Active());
  test::Move(s.list, down);
  EXPECT_TRUE(s.list->Repeat().Active());
  test::Release(s.list, down);
  EXPECT_FALSE(s.list->Repeat().Active());

  // The track below the thumb: a page down; above it: a page up.
  const int thumbBottom = s.list->Layout().thumbTop + s.list->Layout().thumbLength;
  // Two pixels below the thumb is track, so the click pages down by a full view.
  test::Click(s.list, {130 - 12, thumbBottom + 2});
  EXPECT_EQ(s.list->TopIndex(), 2 + rows);
  // trackTop lies above the moved thumb, so the click pages back up to 2.
  test::Click(s.list, {130 - 12, l.trackTop});
  EXPECT_EQ(s.list->TopIndex(), 2);

  // Dragging the thumb to the bottom shows the last page, and no further.
  const int thumb = s.list->Layout().thumbTop;
  test::Press(s.list, {130 - 12, thumb});
  // A drag far below the track is clamped to the last page, 100 - rows.
  test::Move(s.list, {130 - 12, thumb + 200});
  EXPECT_EQ(s.list->TopIndex(), 100 - rows);
  test::Move(s.list, {130 - 12, thumb - 10});
  // A drag above the track start is clamped to the top.
  EXPECT_EQ(s.list->TopIndex(), 0);
  test::Release(s.list, {130 - 12, thumb - 10});

  // Hidden while a button is held: the repeat ends.
  test::Press(s.list, down);
  // Hiding the list ends the repeat. The release that follows must then do nothing.
  s.list->hide();
  EXPECT_FALSE(s.list->Repeat().Active());
  test::Release(s.list, down);
}

TEST(ColorListBox, ItemDragBeginsOnePlusThreePixelsFromThePress) {
  ListScene s;
  s.list->SetItems(Lines(20));
  s.list->SetItemDrag(true);
  int starts = 0;
  s.list->OnStartDrag = [&] { ++starts; };
  const QPoint p = s.RowPoint(1);
  // Without a current item the press stays a click.
  test::Press(s.list, p);
  test::Move(s.list, p + QPoint(1, 0));
  test::Move(s.list, p + QPoint(2, 0));
  EXPECT_FALSE(s.list->DragPending());
  test::Release(s.list, p + QPoint(2, 0));
  EXPECT_EQ(s.list->ItemIndex(), 1);

  test::Press(s.list, p);
  // Item 1 is now current, so the same press can turn into a drag.
  test::Move(s.list, p + QPoint(0, 1));  // one pixel: still a click
  EXPECT_FALSE(s.list->DragPending());
  test::Move(s.list, p + QPoint(0, 2));  // more than one: the click gives way to a drag
  EXPECT_TRUE(s.list->DragPending());
  test::Move(s.list, p + QPoint(0, 4));
  EXPECT_FALSE(s.list->Dragging());
  test::Move(s.list, p + QPoint(0, 5));  // three more
  // The drag begins at 5 pixels: pending from 2, plus three more.
  EXPECT_TRUE(s.list->Dragging());
  EXPECT_EQ(starts, 1);
  s.selections = 0;
  // A release that ends a drag chooses nothing.
  test::Release(s.list, p + QPoint(0, 5));
  EXPECT_EQ(s.selections, 0);
}

TEST(ColorListBox, PaintsItsSelectionAndWithoutRowsStillPaints) {
  ListScene s;
  s.list->SetItems(Lines(3));
  s.list->SetItemIndex(1);
  const QImage face = s.Grab(*s.list);
  // The selection bar is painted in the control's button-shadow colour.
  const QRgb shadow = test::Rgb(ButtonShadow(*s.list));
  const TListLayout l = s.list->Layout();
  // One pixel into the row of item 1.
  const int y = l.top + s.list->RowHeight() + 1;
  EXPECT_EQ(face.pixel(l.left + 7, y), shadow);   // the bar of item 1
  EXPECT_NE(face.pixel(l.left + 6, y), shadow);   // 7 in from the round inside
  // The corner outside the rounded frame shows the window behind it.
  EXPECT_EQ(face.pixel(0, 0), test::kHostColor);  // the rounded frame's corner
  EXPECT_EQ(face.pixel(65, 1), test::Rgb(s.list->FrameColor()));
  EXPECT_EQ(test::CountColor(face, qRgb(255, 0, 255)), 0);

  // At 12 pixels high, the margins leave less than one 12-pixel row.
  s.list->resize(130, 12);  // lower than one row
  EXPECT_EQ(s.list->VisibleRows(), 0);
  EXPECT_FALSE(s.Grab(*s.list).isNull());
  // With no rows shown, a click leaves the current item at 1.
  test::Click(s.list, {20, 6});
  EXPECT_EQ(s.list->ItemIndex(), 1);
  s.list->ClearItems();
  s.list->resize(130, 110);
  EXPECT_FALSE(s.Grab(*s.list).isNull());
  // With no items, a click on the first row selects nothing.
  test::Click(s.list, s.RowPoint(0));
  EXPECT_EQ(s.list->ItemIndex(), -1);
}

struct ComboScene : Host {
  TColorComboBox* combo = Add<TColorComboBox>();
  QWidget* below = Add<QWidget>();  // a sibling created later, so above the combo
  int changes = 0;
  ComboScene() {
    combo->move(10, 10);
    // The sibling covers the area below the field from y 35, so the drop list must be raised above
    // it to be seen.
    below->setGeometry(10, 35, 150, 100);
    below->setAutoFillBackground(true);
    combo->OnChange = [this] { ++changes; };
  }
  QPoint Button() const { return combo->DropButton().center(); }
};

TEST(ColorComboBox, OpensAListOfUpToDropDownCountRowsAboveItsSiblings) {
  ComboScene s;
  const int f = s.combo->FieldHeight();
  const int rowHeight = QFontMetrics(s.combo->font()).height();
  // When closed, the combo is one pixel taller than its field.
  EXPECT_EQ(s.combo->height(), f + 1);
  // Zero lines still open one row, and 20 lines are capped at 8 rows.
  const struct { int lines, rows; } cases[] = {{0, 1}, {3, 3}, {8, 8}, {20, 8}};
  for (const auto& c : cases) {
    s.combo->SetItems(Lines(c.lines));
    test::Click(s.combo, s.Button());
    ASSERT_TRUE(s.combo->Dropped()) << c.lines;
    TColorListBox* list = s.combo->DropList();
    EXPECT_TRUE(list->isVisible());
    // The list sits 12 pixels in and overlaps the field's bottom by 2 pixels. Its width is 145 -
    // 26 - 12 = 107 and its height is 4 more than its rows.
    EXPECT_EQ(list->geometry(), QRect(12, f - 2, 145 - 26 - 12, rowHeight * c.rows + 4));
    EXPECT_EQ(list->VisibleRows(), c.rows);
    // While dropped, the combo grows to hold the list, less the 2 overlapping pixels.
    EXPECT_EQ(s.combo->height(), f + list->height() - 2);
    const QPoint inList = s.combo->mapTo(&s.window, list->geometry().center());
    // childAt finds the list rather than the later sibling, so the list is on top.
    EXPECT_EQ(s.window.childAt(inList), list) << c.lines;
    test::Click(s.combo, s.Button());
    EXPECT_FALSE(s.combo->Dropped());
    EXPECT_EQ(s.combo->height(), f + 1);
  }
}

TEST(ColorComboBox, TheDropButtonIsItsAreaNotItsColour) {
  ComboScene s;
  s.combo->SetItems(Lines(3));
  s.combo->SetFrameColor(s.combo->ButtonColor());
  // The frame at x 3 is drawn in the button's colour, yet the click does not open the list. Only
  // the button's rectangle counts.
  test::Click(s.combo, {3, s.combo->FieldHeight() / 2});  // the frame, in the button's colour
  EXPECT_FALSE(s.combo->Dropped());
  const QRect b = s.combo->DropButton();
  // The button is 18 x 16, its left edge is 22 pixels in from the 145-pixel right edge, and it is
  // centred in the field's height.
  EXPECT_EQ(b, QRect(145 - 22, (s.combo->FieldHeight() - 16) / 2, 18, 16));
  test::Click(s.combo, b.topLeft());
  EXPECT_TRUE(s.combo->Dropped());
  test::Click(s.combo, {30, 5});  // elsewhere on the combo box: closes
  EXPECT_FALSE(s.combo->Dropped());
}

TEST(ColorComboBox, ChoosingALineShowsItAndClosesTheList) {
  ComboScene s;
  s.combo->SetItems({"Alpha", "Beta", "Gamma"});
  test::Click(s.combo, s.Button());
  TColorListBox* list = s.combo->DropList();
  const TListLayout l = list->Layout();
  // Two pixels into the second row, which holds "Beta".
  test::Click(list, {l.left + 5, l.top + list->RowHeight() + 2});
  EXPECT_EQ(s.combo->SelIndex(), 1);
  EXPECT_EQ(s.combo->Text(), QStringLiteral("Beta"));
  EXPECT_EQ(s.changes, 1);
  EXPECT_FALSE(s.combo->Dropped());
}

TEST(ColorComboBox, IndexesOutsideTheLinesAreIgnoredAndShrinkingForgetsTheChoice) {
  ComboScene s;
  s.combo->SetItems({"Alpha", "Beta", "Gamma"});
  // Both out-of-range indexes are ignored and the choice stays at -1.
  s.combo->SetSelIndex(5);
  s.combo->SetSelIndex(-7);
  EXPECT_EQ(s.combo->SelIndex(), -1);
  s.combo->SetSelIndex(2);
  EXPECT_EQ(s.combo->Text(), QStringLiteral("Gamma"));
  // Only SetSelIndex(2) reports a change.
  EXPECT_EQ(s.changes, 1);

  s.combo->SetDefIndex(1);  // the list's current line, quietly
  EXPECT_EQ(s.combo->DropList()->ItemIndex(), 1);
  EXPECT_EQ(s.combo->SelIndex(), 2);
  // An index beyond the three lines leaves DefIndex at 1 and reports nothing.
  s.combo->SetDefIndex(9);
  EXPECT_EQ(s.combo->DefIndex(), 1);
  EXPECT_EQ(s.changes, 1);

  s.combo->SetItems({"Alpha", "Beta"});
  EXPECT_EQ(s.combo->SelIndex(), -1);
  EXPECT_EQ(s.combo->Text(), QString());
  EXPECT_EQ(s.combo->DropList()->Items().size(), 2);
}

}  // namespace
}  // namespace quillo
