#pragma once
// The owner-drawn list box and combo box of the secondary windows.
//
// TColorListBox is a list of text lines painted entirely by the program, with its own coloured
// scroll bar, optional multiple selection and dragging of the selection (the font manager's list
// of faces). TColorComboBox is a one-line field with a rounded drop button that opens a
// TColorListBox below it (the printer choice of the print window).
//
// Neither handles keys: the windows that hold them drive them through SelectItem and ScrollRows.
// The implementation: ColorListBox.cpp and ColorComboBox.cpp.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Color.h"
#include "widgets/Control.h"
#include "widgets/RepeatTimer.h"

namespace quillo {

// sRound: rounded frame and inside; sRectangle: square ones.
enum class TBoxStyle : std::uint8_t { sRound, sRectangle };
enum class TScrollDirection : std::uint8_t { sdUp, sdDown };

// Where the parts of a list box lie, for a size, style, row height, item count and top index.
// Right and bottom edges are exclusive, except where a field says otherwise.
struct TListLayout {
  int margin = 4;         // the inner margin: 4 for sRound, 2 for sRectangle
  int left = 0, top = 0;  // the inner rectangle, where the lines are
  int right = 0, bottom = 0;
  int visibleRows = 0;     // whole rows in the inner height
  bool scrollBar = false;  // more items than visible rows, and room for the track
  int trackTop = 0;        // the track's ends; the thumb moves between them
  int trackBottom = 0;
  int thumbTop = 0;
  int thumbLength = 0;       // at least 1 with a scroll bar
  double pixelsPerItem = 0;  // thumb movement per item of top index; 0 when it cannot move

  // Computes the layout. `topIndex` is taken as it comes (clamp it first).
  static TListLayout Of(int width, int height, TBoxStyle style, int rowHeight, int count,
                        int topIndex);
  bool InInner(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class TColorListBox : public TControl {
 public:
  // sRound, white inside, blue frame, dark blue buttons, no items, 130 x 110.
  explicit TColorListBox(QWidget* parent = nullptr);

  TBoxStyle Style() const { return style_; }
  void SetStyle(TBoxStyle style);
  TColor InsideColor() const { return insideColor_; }
  void SetInsideColor(TColor color);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor color);
  // The scroll buttons, the thumb and the track's line.
  TColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(TColor color);
  // The arrows on the scroll buttons.
  TColor UpDownColor() const { return upDownColor_; }
  void SetUpDownColor(TColor color);
  // The cursor over the scroll bar.
  TCursor UpDownCursor() const { return upDownCursor_; }
  void SetUpDownCursor(TCursor cursor) { upDownCursor_ = cursor; }

  // The lines. Every change runs the items-changed rule: an ItemIndex or SelAnchor beyond the
  // new lines becomes -1 (without OnChange); with no lines the top goes back to 0; in
  // multi-select mode the flags follow the lines (kept ones keep their values) and the current
  // item, if any, is selected and becomes the anchor.
  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items);
  void AddItem(const QString& item);
  void ClearItems();

  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool on);
  // A press on a row and a move of more than one pixel drag the selection (once the pointer
  // has moved three more pixels), instead of choosing the row.
  bool ItemDrag() const { return itemDrag_; }
  void SetItemDrag(bool on) { itemDrag_ = on; }

  TNotifyEvent OnChange;    // the current item changed to an item
  TNotifyEvent OnSelected;  // an item was chosen with the mouse or SelectItem

  // The current item, -1 for none. Setting an index outside -1 ... count - 1 or the current one
  // does nothing; in multi-select mode -1 clears all flags and an item is selected (and becomes
  // the anchor when there is none). An item is scrolled into view and fires OnChange.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The first visible item, kept within 0 ... count - VisibleRows.
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int index);
  // Scrolls by `rows` (0: one page).
  void ScrollRows(TScrollDirection direction, int rows);
  // Whole rows that fit the inside.
  int VisibleRows() const { return Layout().visibleRows; }
  // Chooses an item as a click with `shift` would (Shift: the range from the anchor, Ctrl: turn
  // one flag over, in multi-select mode), makes it current and fires OnSelected.
  void SelectItem(int index, TShiftState shift);
  void ClearSelection();

  // The selection flags, one per item (multi-select mode).
  std::vector<bool> Selected;
  // The anchor of range selection, -1 for none.
  int SelAnchor = -1;

  // The height of a row: the font's pixel height.
  int RowHeight() const;
  TListLayout Layout() const;
  // The repeat of a held scroll button (tests step it with Tick).
  TRepeatTimer& Repeat() { return repeat_; }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum class Scrolling { none, up, down };

  void ItemsChanged();
  void ResizeFlags();
  bool IsSelected(int item) const;
  int RowAt(const TListLayout& layout, int x, int y) const;
  Scrolling ButtonAt(const TListLayout& layout, int x, int y) const;
  bool OnScrollBar(const TListLayout& layout, int x, int y) const;

  TBoxStyle style_ = TBoxStyle::sRound;
  TColor insideColor_ = clWhite;
  TColor frameColor_ = RGB(50, 119, 255);
  TColor buttonColor_ = RGB(0, 0, 150);
  TColor upDownColor_ = RGB(200, 221, 255);
  TCursor upDownCursor_ = crDefault;
  QStringList items_;
  bool multiSelect_ = false;
  bool itemDrag_ = false;
  int itemIndex_ = -1;
  int topIndex_ = 0;

  // A press on a row waits for its release on the same row.
  bool clickPending_ = false;
  int pendingRow_ = -1;
  QPoint pressPoint_;
  Scrolling repeating_ = Scrolling::none;
  bool thumbDragging_ = false;
  int thumbStartTop_ = 0;
  int thumbStartY_ = 0;
  TRepeatTimer repeat_;
};

class TColorComboBox : public TControl {
 public:
  // sRound, white text field, blue frame, dark blue drop button, 8 lines when dropped,
  // 145 x 20 (the height follows the font).
  explicit TColorComboBox(QWidget* parent = nullptr);
  ~TColorComboBox() override;

  TBoxStyle Style() const { return style_; }
  void SetStyle(TBoxStyle style);
  TColor InsideColor() const { return insideColor_; }
  void SetInsideColor(TColor color);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor color);
  // The drop button; also the drop list's ButtonColor.
  TColor ButtonColor() const { return buttonColor_; }
  void SetButtonColor(TColor color);
  // The arrow on the drop button; also the drop list's UpDownColor.
  TColor DownColor() const { return downColor_; }
  void SetDownColor(TColor color);
  // The cursor over the drop button; also the drop list's UpDownCursor.
  TCursor DownCursor() const { return downCursor_; }
  void SetDownCursor(TCursor cursor);
  // The most lines the open list shows.
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { dropDownCount_ = std::clamp(count, 0, 255); }

  // The lines, also given to the drop list. A chosen line beyond the new lines is forgotten
  // (SelIndex -1, Text empty).
  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items);
  // The chosen line, -1 for none. Setting a line shows it and fires OnChange; an index outside
  // the lines is ignored.
  int SelIndex() const { return selIndex_; }
  void SetSelIndex(int index);
  // Makes a line the drop list's current item, without any notification.
  int DefIndex() const { return defIndex_; }
  void SetDefIndex(int index);
  // The text shown in the field.
  const QString& Text() const { return text_; }
  void SetText(const QString& text);

  TNotifyEvent OnChange;  // a line was chosen

  // Opens or closes the list below the field; the control's height follows, and an open list
  // lies above the control's siblings.
  bool Dropped() const { return dropped_; }
  void SetDropped(bool dropped);
  TColorListBox* DropList() const { return dropList_; }

  // The field's height: the font's pixel height + 4, at least 20.
  int FieldHeight() const;
  // The drop button, in control pixels.
  QRect DropButton() const;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int Inset() const { return style_ == TBoxStyle::sRound ? 12 : 2; }
  void FitSize();
  void ListChange();

  TBoxStyle style_ = TBoxStyle::sRound;
  TColor insideColor_ = clWhite;
  TColor frameColor_ = RGB(50, 119, 255);
  TColor buttonColor_ = RGB(0, 0, 150);
  TColor downColor_ = RGB(200, 221, 255);
  TCursor downCursor_ = crDefault;
  int dropDownCount_ = 8;
  QStringList items_;
  int selIndex_ = -1;
  int defIndex_ = -1;
  QString text_;
  bool dropped_ = false;
  bool settingDefIndex_ = false;
  TColorListBox* dropList_ = nullptr;  // a child: Qt's parent chain owns it
};

}  // namespace quillo
