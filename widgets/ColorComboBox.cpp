// The owner-drawn combo box: the field with its drop button, and the list it opens.

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "widgets/ArrowGlyph.h"
#include "widgets/ColorBoxs.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

// The least width the field is painted at, also set as the control's minimum width.
constexpr int kMinWidth = 60;

}  // namespace

// The drop list is a hidden child in rectangle style; a change of its current item becomes a
// chosen line through ListChange, and choosing an item closes the list.
TColorComboBox::TColorComboBox(QWidget* parent) : TControl(parent) {
  dropList_ = new TColorListBox(this);
  dropList_->SetStyle(TBoxStyle::sRectangle);
  dropList_->SetButtonColor(buttonColor_);
  dropList_->SetUpDownColor(downColor_);
  dropList_->hide();
  dropList_->OnChange = [this] { ListChange(); };
  dropList_->OnSelected = [this] { SetDropped(false); };
  setMinimumWidth(kMinWidth);
  resize(145, 20);
  // FitSize replaces the height of 20 with one derived from the font.
  FitSize();
}

TColorComboBox::~TColorComboBox() {
  // The list goes with the combo box; it must not call back into a half-destroyed one.
  dropList_->OnChange = nullptr;
  dropList_->OnSelected = nullptr;
}

// For example, a font 13 pixels high gives 17, which is raised to 20; a font 22 high gives 26.
int TColorComboBox::FieldHeight() const {
  return std::max(QFontMetrics(font()).height() + 4, 20);
}

// Centred in the field: with a field of 20, b is 2 and the button spans x from width - 22 to width
// - 5 and y from 2 to 17, both inclusive, matching the painted button's exclusive edges.
QRect TColorComboBox::DropButton() const {
  const int b = (FieldHeight() - 16) / 2;
  return QRect(QPoint(width() - 22, b), QPoint(width() - 5, b + 15));
}

void TColorComboBox::FitSize() {
  const int f = FieldHeight();
  // Closed, the height is one row more than the field. Open, the list starts at f - 2, so the two
  // overlapping rows are subtracted: a field of 20 and a list of 108 give 126.
  setFixedHeight(dropped_ ? f + dropList_->height() - 2 : f + 1);
}

void TColorComboBox::SetStyle(TBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  update();
}

void TColorComboBox::SetInsideColor(TColor color) {
  if (color == insideColor_) return;
  insideColor_ = color;
  update();
}

void TColorComboBox::SetFrameColor(TColor color) {
  if (color == frameColor_) return;
  frameColor_ = color;
  update();
}

void TColorComboBox::SetButtonColor(TColor color) {
  if (color == buttonColor_) return;
  buttonColor_ = color;
  // The drop list takes the new colour at once, and again each time it opens.
  dropList_->SetButtonColor(color);
  update();
}

void TColorComboBox::SetDownColor(TColor color) {
  if (color == downColor_) return;
  downColor_ = color;
  dropList_->SetUpDownColor(color);
  update();
}

void TColorComboBox::SetDownCursor(TCursor cursor) {
  // There is no equality check here: the cursor is always passed on to the drop list.
  downCursor_ = cursor;
  dropList_->SetUpDownCursor(cursor);
}

void TColorComboBox::SetItems(const QStringList& items) {
  items_ = items;
  // The list applies its own items-changed rule, which fires no OnChange, so ListChange is not
  // reached from here.
  dropList_->SetItems(items);
  // Dropping a chosen line beyond the new lines fires no OnChange.
  if (selIndex_ >= int(items_.size())) {
    selIndex_ = -1;
    text_.clear();
  }
  if (defIndex_ >= int(items_.size())) defIndex_ = -1;
  update();
}

void TColorComboBox::SetSelIndex(int index) {
  // -1 is accepted and clears the text; the drop list's current item is left as it is.
  if (index == selIndex_ || index < -1 || index >= int(items_.size())) return;
  selIndex_ = index;
  text_ = index >= 0 ? items_[index] : QString();
  update();
  if (OnChange) OnChange();
}

void TColorComboBox::SetDefIndex(int index) {
  if (index < -1 || index >= int(items_.size())) return;
  defIndex_ = index;
  // The flag makes ListChange ignore the OnChange that SetItemIndex fires, so a default line is
  // highlighted without becoming the chosen line.
  settingDefIndex_ = true;
  dropList_->SetItemIndex(index);
  settingDefIndex_ = false;
}

void TColorComboBox::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void TColorComboBox::ListChange() {
  if (settingDefIndex_) return;
  const int index = dropList_->ItemIndex();
  // A list whose current item became -1 leaves the chosen line and the text as they were.
  if (index < 0 || index >= int(items_.size())) return;
  selIndex_ = index;
  text_ = items_[index];
  update();
  if (OnChange) OnChange();
}

void TColorComboBox::SetDropped(bool dropped) {
  if (dropped == dropped_) return;
  dropped_ = dropped;
  if (dropped) {
    TColorListBox& list = *dropList_;
    list.SetInsideColor(insideColor_);
    // The list's frame takes the inside colour, not the frame colour.
    list.SetFrameColor(insideColor_);
    list.SetButtonColor(buttonColor_);
    list.SetUpDownColor(downColor_);
    list.setFont(font());
    // The items are given again only when they differ, since SetItems reruns the list's
    // items-changed rule.
    if (list.Items() != items_) list.SetItems(items_);
    const int f = FieldHeight();
    // At least one row is shown, even with no lines or a DropDownCount of 0.
    const int rows = std::max(1, std::min(int(items_.size()), dropDownCount_));
    const int rowHeight = QFontMetrics(font()).height();
    // The list sits at the field's inset and overlaps the field's last two rows. Its height is the
    // rows plus 4, twice the rectangle margin of 2, so exactly that many whole rows fit: 8 lines
    // of a 13-pixel font give 108. A round combo box 145 wide gives the list a width of 145 - 26 -
    // 12 = 107.
    list.setGeometry(Inset(), f - 2, std::max(width() - 26 - Inset(), 1), rowHeight * rows + 4);
    list.show();
    // The open list covers whatever lies below the field.
    raise();
  } else {
    dropList_->hide();
  }
  // FitSize runs after the list is sized, so the open height includes the list.
  FitSize();
  update();
}

void TColorComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    // A left press on the drop button toggles the list; any other left press on the combo box
    // itself closes an open list. The base handler runs in every case.
    if (DropButton().contains(x, y)) {
      SetDropped(!dropped_);
    } else if (dropped_) {
      SetDropped(false);
    }
  }
  TControl::MouseDown(button, shift, x, y);
}

void TColorComboBox::MouseMove(TShiftState shift, int x, int y) {
  SetControlCursor(*this, DropButton().contains(x, y) ? downCursor_ : crDefault);
  TControl::MouseMove(shift, x, y);
}

void TColorComboBox::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  // While the list is open only its width follows the control; its height stays as SetDropped set
  // it.
  if (dropped_) {
    dropList_->resize(std::max(width() - 26 - Inset(), 1), dropList_->height());
  }
}

void TColorComboBox::changeEvent(QEvent* event) {
  TControl::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The field height depends on the font, so the control's height is refitted.
    FitSize();
    update();
  }
}

void TColorComboBox::paintEvent(QPaintEvent*) {
  const int w = std::max(width(), kMinWidth);
  const int f = FieldHeight();
  // The background is a colour that UnusedColor picks from magenta and the four colours in use.
  TFace face(w, height(),
             UnusedColor(RGB(255, 0, 255), {frameColor_, insideColor_, buttonColor_, downColor_}));
  Surface& canvas = face.Canvas;
  const auto paint = [&canvas](TColor color) {
    canvas.pen = {color, 1, PenMode::pmCopy, PenStyle::psSolid};
    canvas.brush = {color, BrushStyle::bsSolid};
  };
  paint(frameColor_);
  // Only the field's f rows are painted here; below them lies the open list, which is a child
  // widget.
  if (style_ == TBoxStyle::sRound) {
    canvas.RoundRect(0, 0, w, f, 20, 20);
  } else {
    canvas.FillRect({0, 0, w, f});
  }
  const int b = (f - 16) / 2;
  paint(buttonColor_);
  canvas.RoundRect(w - 22, b, w - 4, b + 16, 20, 20);
  // The 8 x 9 arrow at w - 17, b + 4 is centred in the 18 x 16 button.
  DrawArrowGlyph(canvas, w - 17, b + 4, false, downColor_, buttonColor_);
  // The corners are inclusive: the text area ends at w - 27, five columns short of the button at w
  // - 22, which is why FillRect gets +1 for its exclusive edges.
  const QRect textArea(QPoint(Inset(), 2), QPoint(w - 27, f - 3));
  paint(insideColor_);
  canvas.FillRect({textArea.left(), textArea.top(), textArea.right() + 1, textArea.bottom() + 1});

  QImage image = face.Image();
  if (!text_.isEmpty()) {
    QPainter painter(&image);
    // Text longer than the area is clipped to it.
    painter.setClipRect(textArea);
    painter.setFont(font());
    painter.setPen(ToQColor(FontColor(*this)));
    const QFontMetrics metrics(font());
    // The baseline centres the line vertically: a field of 20 with a font 13 high and an ascent of
    // 10 gives 3 + 10 = 13.
    painter.drawText(Inset() + 3, (f - metrics.height()) / 2 + metrics.ascent(), text_);
  }
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace quillo
