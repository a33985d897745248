// The owner-drawn list box: lines, selection, its own scroll bar, and the mouse.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "widgets/ArrowGlyph.h"
#include "widgets/ColorBoxs.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

// The least width the box is laid out and painted at, also its minimum width.
constexpr int kMinWidth = 60;
constexpr int kScrollBarWidth = 25;  // the lines end this far from the right with a scroll bar
// The height of each scroll button; the track begins 18 pixels in from the margin, which leaves
// two rows between a button and the track.
constexpr int kButtonHeight = 16;

// A top index within 0 ... count - visible rows.
int ClampTop(int index, int count, int visibleRows) {
  // With 10 items and 4 visible rows the range is 0 to 6; with fewer items than rows it is just 0.
  return std::clamp(index, 0, std::max(count - visibleRows, 0));
}

}  // namespace

// Worked numbers for a 130 x 110 sRound box with 13-pixel rows and 20 items: the margin is 4, and
// the inner height of 102 gives 7 rows. The track runs from 22 to 88 (66 pixels), and 3 pages give
// a 22-pixel thumb. pixelsPerItem is 44 / 13, about 3.38, so a top index of 5 puts the thumb at 22
// + ceil(16.9) = 39.
TListLayout TListLayout::Of(int width, int height, TBoxStyle style, int rowHeight, int count,
                            int topIndex) {
  TListLayout l;
  width = std::max(width, kMinWidth);
  l.margin = style == TBoxStyle::sRound ? 4 : 2;
  const int m = l.margin;
  l.left = m;
  l.top = m;
  l.right = width - m;
  l.bottom = height - m;
  const int innerHeight = l.bottom - l.top;
  // Floor division: a partial row at the bottom is not counted.
  l.visibleRows = rowHeight > 0 && innerHeight > 0 ? innerHeight / rowHeight : 0;
  l.trackTop = m + 18;
  l.trackBottom = height - m - 18;
  const int trackLength = l.trackBottom - l.trackTop;
  // No scroll bar where no row fits or the track has no room: nothing to divide by then.
  l.scrollBar = l.visibleRows > 0 && count > l.visibleRows && trackLength > 0;
  if (!l.scrollBar) return l;
  // With a scroll bar the lines end 25 pixels from the right, clear of the button column that
  // starts at width - 21.
  l.right = width - kScrollBarWidth;
  const int pages = (count + l.visibleRows - 1) / l.visibleRows;
  l.thumbLength = std::max(trackLength / pages, 1);
  // Here count exceeds visibleRows, so the divisor is at least 1; a thumb that fills the whole
  // track gives 0.
  l.pixelsPerItem = double(trackLength - l.thumbLength) / double(count - l.visibleRows);
  l.thumbTop = l.trackTop + static_cast<int>(std::ceil(topIndex * l.pixelsPerItem));
  return l;
}

// The repeat timer scrolls one row per tick in the direction of the held button; its second
// callback clears the button, thumb-drag and pending-click states together.
TColorListBox::TColorListBox(QWidget* parent)
    : TControl(parent),
      repeat_(
          *this,
          [this] {
            ScrollRows(
                repeating_ == Scrolling::up ? TScrollDirection::sdUp : TScrollDirection::sdDown, 1);
          },
          [this] {
            repeating_ = Scrolling::none;
            thumbDragging_ = false;
            clickPending_ = false;
          }) {
  setMinimumWidth(kMinWidth);
  resize(130, 110);
}

int TColorListBox::RowHeight() const {
  // The height follows the font, so every layout recomputes it instead of storing it.
  return QFontMetrics(font()).height();
}

TListLayout TColorListBox::Layout() const {
  return TListLayout::Of(width(), height(), style_, RowHeight(), int(items_.size()), topIndex_);
}

void TColorListBox::SetStyle(TBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  update();
}

void TColorListBox::SetInsideColor(TColor color) {
  if (color == insideColor_) return;
  insideColor_ = color;
  update();
}

void TColorListBox::SetFrameColor(TColor color) {
  if (color == frameColor_) return;
  frameColor_ = color;
  update();
}

void TColorListBox::SetButtonColor(TColor color) {
  if (color == buttonColor_) return;
  buttonColor_ = color;
  update();
}

void TColorListBox::SetUpDownColor(TColor color) {
  if (color == upDownColor_) return;
  upDownColor_ = color;
  update();
}

// None of these fires OnChange, even when the current item is dropped.
void TColorListBox::SetItems(const QStringList& items) {
  items_ = items;
  ItemsChanged();
}

void TColorListBox::AddItem(const QString& item) {
  items_.append(item);
  ItemsChanged();
}

void TColorListBox::ClearItems() {
  items_.clear();
  ItemsChanged();
}

void TColorListBox::ItemsChanged() {
  const int count = int(items_.size());
  // Indexes beyond the lines are dropped first, before the flags shrink under them.
  if (itemIndex_ >= count) itemIndex_ = -1;
  if (SelAnchor >= count) SelAnchor = -1;
  if (count == 0) topIndex_ = 0;
  // In multi-select mode the anchor is reset and then set to the current item, so a later Shift
  // range starts there. For example, a current item 5 with the lines cut to 3 becomes -1 and
  // leaves no anchor.
  if (multiSelect_) {
    ResizeFlags();
    SelAnchor = -1;
    if (itemIndex_ >= 0) {
      Selected[std::size_t(itemIndex_)] = true;
      SelAnchor = itemIndex_;
    }
  } else {
    // Outside multi-select mode the flags are still kept one per line, so turning the mode on
    // later finds them matching the lines.
    Selected.resize(std::size_t(count), false);
  }
  // The top is clamped against the new count, so a shortened list cannot leave it beyond count -
  // VisibleRows.
  topIndex_ = ClampTop(topIndex_, count, VisibleRows());
  update();
}

void TColorListBox::ResizeFlags() {
  Selected.resize(items_.size(), false);
}

void TColorListBox::SetMultiSelect(bool on) {
  if (on == multiSelect_) return;
  multiSelect_ = on;
  // Turning the mode on marks the current item and makes it the anchor; turning it off leaves the
  // flags set, and IsSelected then ignores them.
  if (on) {
    ResizeFlags();
    SelAnchor = -1;
    if (itemIndex_ >= 0) {
      Selected[std::size_t(itemIndex_)] = true;
      SelAnchor = itemIndex_;
    }
  }
  update();
}

bool TColorListBox::IsSelected(int item) const {
  // The unsigned cast turns -1 into a huge value, so the size check also rejects negative items.
  if (multiSelect_) return std::size_t(item) < Selected.size() && Selected[std::size_t(item)];
  return item == itemIndex_;
}

void TColorListBox::SetItemIndex(int index) {
  const int count = int(items_.size());
  if (index == itemIndex_ || index < -1 || index >= count) return;
  itemIndex_ = index;
  if (multiSelect_) {
    // The flags are resized first, so indexing them by index stays within them.
    ResizeFlags();
    if (index == -1) {
      ClearSelection();
    } else {
      Selected[std::size_t(index)] = true;
      // The anchor is set only when there is none, so a later Shift range still starts from the
      // earlier anchor.
      if (SelAnchor == -1) SelAnchor = index;
    }
  }
  update();
  // -1 neither scrolls nor fires OnChange.
  if (index == -1) return;
  const int rows = VisibleRows();
  // The list scrolls only as far as needed to show the item: with the top at 0 and 7 rows, item 9
  // makes the top 3; an item above the top becomes the top.
  if (index < topIndex_) {
    topIndex_ = index;
  } else if (rows > 0 && index > topIndex_ + rows - 1) {
    topIndex_ = index - rows + 1;
  }
  if (OnChange) OnChange();
}

void TColorListBox::SetTopIndex(int index) {
  index = ClampTop(index, int(items_.size()), VisibleRows());
  if (index == topIndex_) return;
  topIndex_ = index;
  update();
}

void TColorListBox::ScrollRows(TScrollDirection direction, int rows) {
  // A negative count scrolls the other way, and SetTopIndex clamps whatever results.
  if (rows == 0) rows = VisibleRows();
  SetTopIndex(direction == TScrollDirection::sdUp ? topIndex_ - rows : topIndex_ + rows);
}

void TColorListBox::SelectItem(int index, TShiftState shift) {
  if (index < 0 || index >= int(items_.size())) return;
  if (multiSelect_) {
    ResizeFlags();
    // Shift and Ctrl act only when there is an anchor; without one the press works as a plain
    // click, which selects one item and sets the anchor.
    if ((shift & ssShift) && SelAnchor != -1) {
      ClearSelection();
      const int from = std::min(SelAnchor, index);
      const int to = std::max(SelAnchor, index);
      // The range replaces the selection and the anchor stays, so further Shift clicks turn on it.
      for (int i = from; i <= to; ++i) Selected[std::size_t(i)] = true;
    } else if ((shift & ssCtrl) && SelAnchor != -1) {
      const bool on = !Selected[std::size_t(index)];
      Selected[std::size_t(index)] = on;
      // Example: with 2, 5 and 7 selected and the anchor at 2, Ctrl on 2 turns it off, and both
      // the current item and the anchor move to 5; with nothing left selected both become -1.
      if (!on) {
        // The current item moves to the first item still selected.
        const bool anchorDropped = SelAnchor == index;
        if (anchorDropped) SelAnchor = -1;
        const auto first = std::find(Selected.begin(), Selected.end(), true);
        index = first == Selected.end() ? -1 : int(first - Selected.begin());
        if (anchorDropped) SelAnchor = index;
      }
    } else {
      ClearSelection();
      Selected[std::size_t(index)] = true;
      SelAnchor = index;
    }
  }
  // In multi-select mode a -1 here clears the flags, which are already all off.
  SetItemIndex(index);
  // SetItemIndex returns early when the index is unchanged, so the flag changes are repainted
  // here; OnSelected fires even in that case.
  update();
  if (OnSelected) OnSelected();
}

void TColorListBox::ClearSelection() {
  // The anchor is left as it is.
  std::fill(Selected.begin(), Selected.end(), false);
  update();
}

int TColorListBox::RowAt(const TListLayout& layout, int x, int y) const {
  const int rowHeight = RowHeight();
  // Without a whole row nothing is drawn, so nothing can be chosen.
  if (!layout.InInner(x, y) || rowHeight <= 0 || layout.visibleRows == 0) return -1;
  const int row = (y - layout.top) / rowHeight;
  const int item = topIndex_ + row;
  // row may equal visibleRows, so the partly visible row under the whole ones, which paint also
  // draws, can be chosen: with 102 inner pixels and 13-pixel rows, offsets 91 to 101 give row 7.
  if (row > layout.visibleRows || item >= int(items_.size())) return -1;
  return item;
}

TColorListBox::Scrolling TColorListBox::ButtonAt(const TListLayout& layout, int x, int y) const {
  // The button column, width - 21 to width - 4, is where paint draws the buttons; the up button
  // takes rows margin to margin + 15, and the down button the same distance from the bottom.
  if (!layout.scrollBar || x < width() - 21 || x >= width() - 3) return Scrolling::none;
  const int m = layout.margin;
  if (y >= m && y < m + kButtonHeight) return Scrolling::up;
  if (y >= height() - m - kButtonHeight && y < height() - m) return Scrolling::down;
  return Scrolling::none;
}

bool TColorListBox::OnScrollBar(const TListLayout& layout, int x, int y) const {
  // Used only to pick the cursor; it spans both buttons and the track.
  return layout.scrollBar && x >= width() - 21 && x < width() - 3 && y >= layout.margin &&
         y < height() - layout.margin;
}

void TColorListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    const TListLayout layout = Layout();
    const int row = RowAt(layout, x, y);
    // A press on a row chooses nothing yet: the choice waits for MouseUp, and MouseMove may turn
    // it into a drag. The rows end at width - 25, so they never overlap the scroll bar.
    if (row >= 0) {
      clickPending_ = true;
      pendingRow_ = row;
      pressPoint_ = {x, y};
    } else if (layout.scrollBar) {
      repeating_ = ButtonAt(layout, x, y);
      // The thumb column, width - 15 to width - 9, matches the painted track and thumb.
      const bool inThumbColumn = x >= width() - 15 && x < width() - 8;
      if (repeating_ == Scrolling::none && inThumbColumn) {
        const int thumbBottom = layout.thumbTop + layout.thumbLength;
        if (y >= layout.thumbTop && y < thumbBottom) {
          thumbDragging_ = true;
          thumbStartTop_ = topIndex_;
          thumbStartY_ = y;
        } else if (y >= layout.trackTop && y < layout.thumbTop) {
          ScrollRows(TScrollDirection::sdUp, 0);
        } else if (y >= thumbBottom && y < layout.trackBottom) {
          ScrollRows(TScrollDirection::sdDown, 0);
        }
      }
      if (repeating_ != Scrolling::none) {
        // The immediate Tick scrolls one row on the press itself, before the repeat starts.
        repeat_.Tick();
        repeat_.Start();
      }
    }
  }
  TControl::MouseDown(button, shift, x, y);
}

void TColorListBox::MouseMove(TShiftState shift, int x, int y) {
  const TListLayout layout = Layout();
  if (clickPending_) {
    const bool moved = std::abs(x - pressPoint_.x()) > 1 || std::abs(y - pressPoint_.y()) > 1;
    // Without item dragging or a current item, the click stays pending and MouseUp may still
    // choose the row.
    if (moved && itemDrag_ && itemIndex_ != -1) {
      clickPending_ = false;
      BeginDrag(false, 3);
    }
  } else if (repeating_ != Scrolling::none) {
    // The repeat pauses while the pointer is off the button that started it.
    if (ButtonAt(layout, x, y) == repeating_) {
      if (!repeat_.Active()) repeat_.Start();
    } else {
      repeat_.Stop();
    }
  } else if (thumbDragging_) {
    if (layout.pixelsPerItem > 0) {
      // The row offset is truncated toward zero: at about 3.38 pixels per item, dragging 10 pixels
      // down moves the top 2 rows from where the drag began.
      SetTopIndex(thumbStartTop_ + static_cast<int>((y - thumbStartY_) / layout.pixelsPerItem));
    }
  } else {
    SetControlCursor(*this, OnScrollBar(layout, x, y) ? upDownCursor_ : crDefault);
  }
  TControl::MouseMove(shift, x, y);
}

void TColorListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    repeat_.Stop();
    repeating_ = Scrolling::none;
    thumbDragging_ = false;
    const bool pending = clickPending_;
    clickPending_ = false;
    // The row is chosen only if the release falls on the row that was pressed, with the modifier
    // keys held at the release.
    if (pending && RowAt(Layout(), x, y) == pendingRow_) SelectItem(pendingRow_, shift);
  }
  TControl::MouseUp(button, shift, x, y);
}

void TColorListBox::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  // The top is clamped without a repaint call; paint clamps it again in any case.
  topIndex_ = ClampTop(topIndex_, int(items_.size()), VisibleRows());
}

void TColorListBox::changeEvent(QEvent* event) {
  TControl::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    topIndex_ = ClampTop(topIndex_, int(items_.size()), VisibleRows());
    update();
  }
}

void TColorListBox::paintEvent(QPaintEvent*) {
  const int count = int(items_.size());
  // The top is clamped again before the layout is built, so the thumb and the rows never start
  // past count - VisibleRows.
  topIndex_ = ClampTop(topIndex_, count, VisibleRows());
  const TListLayout l = Layout();
  const int w = std::max(width(), kMinWidth);
  const int h = height();
  const bool round = style_ == TBoxStyle::sRound;
  const TColor shadow = ButtonShadow(*this);
  TFace face(w, h,
             UnusedColor(RGB(255, 0, 255),
                         {frameColor_, insideColor_, buttonColor_, upDownColor_, shadow}));
  Surface& canvas = face.Canvas;
  const auto paint = [&canvas](TColor color) {
    canvas.pen = {color, 1, PenMode::pmCopy, PenStyle::psSolid};
    canvas.brush = {color, BrushStyle::bsSolid};
  };
  paint(frameColor_);
  if (round) {
    canvas.RoundRect(0, 0, w, h, 20, 20);
  } else {
    canvas.FillRect({0, 0, w, h});
  }

  const int rowHeight = RowHeight();
  // last may be one beyond the whole rows, so the partly visible row below them is drawn as well.
  const int last = std::min(count - 1, topIndex_ + l.visibleRows);
  if (l.visibleRows > 0) {
    paint(insideColor_);
    if (round) {
      canvas.RoundRect(l.left, l.top, l.right, l.bottom, 20, 20);
    } else {
      canvas.FillRect({l.left, l.top, l.right, l.bottom});
    }
    paint(shadow);
    for (int item = topIndex_; item <= last; ++item) {
      if (!IsSelected(item)) continue;
      const int y = l.top + (item - topIndex_) * rowHeight;
      // In the round style the highlight is inset 7 pixels on each side; its bottom is cut at the
      // inner edge for the partial row.
      canvas.FillRect({l.left + (round ? 7 : 0), y, l.right - (round ? 7 : 0),
                       std::min(y + rowHeight, l.bottom)});
    }
  }

  if (l.scrollBar) {
    const int m = l.margin;
    paint(buttonColor_);
    canvas.RoundRect(w - 21, m, w - 3, m + kButtonHeight, 20, 20);
    canvas.RoundRect(w - 21, h - m - kButtonHeight, w - 3, h - m, 20, 20);
    // The arrows are 8 pixels wide at w - 16, centred in the 18-pixel buttons.
    DrawArrowGlyph(canvas, w - 16, m + 3, true, upDownColor_, buttonColor_);
    DrawArrowGlyph(canvas, w - 16, h - m - 12, false, upDownColor_, buttonColor_);
    paint(frameColor_);
    // The track's background runs from trackTop to the down button's top edge; a one-pixel line in
    // the button colour runs down its middle, and the thumb covers it.
    canvas.FillRect({w - 15, l.trackTop, w - 8, h - m - 16});
    paint(buttonColor_);
    canvas.FillRect({w - 12, l.trackTop, w - 11, l.trackBottom});
    canvas.FillRect({w - 15, l.thumbTop, w - 8, l.thumbTop + l.thumbLength});
  }

  QImage image = face.Image();
  if (l.visibleRows > 0 && count > 0) {
    QPainter painter(&image);
    // Text is clipped to the inner rectangle, which cuts off the partial row and any line wider
    // than the box.
    painter.setClipRect(QRect(l.left, l.top, l.right - l.left, l.bottom - l.top));
    painter.setFont(font());
    painter.setPen(ToQColor(FontColor(*this)));
    const int ascent = QFontMetrics(font()).ascent();
    const int x = l.left + (round ? 7 : 2);
    for (int item = topIndex_; item <= last; ++item) {
      const int y = l.top + (item - topIndex_) * rowHeight;
      painter.drawText(x, y + ascent, items_[item]);
    }
  }
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace quillo
