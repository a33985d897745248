/*
 * A group box whose frame and optional picture are composed off-screen on a Bitmap through a
 * Surface, with the caption then drawn over it by QPainter. Setters store a value and repaint only
 * when it changed, except SetPicture, which always repaints. FrameTop centres the top border band
 * on the taller of the picture and the caption line. The caption's mnemonic grabs a shortcut, and
 * its Shortcut event moves focus to the first focusable direct child.
 */
#include "widgets/ImageBox.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>

#include "platform/qt/BitmapImage.h"
#include "widgets/ControlFace.h"

namespace quillo {

TImageGroupBox::TImageGroupBox(QWidget* parent)
    : TControl(parent), insideColor_(ControlColor(*this)) {
  resize(185, 105);
}

void TImageGroupBox::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  update();
}

void TImageGroupBox::SetBorderWidth(int width) {
  if (width == borderWidth_) return;
  borderWidth_ = width;
  update();
}

void TImageGroupBox::SetBorderTopWidth(int width) {
  if (width == borderTopWidth_) return;
  borderTopWidth_ = width;
  update();
}

void TImageGroupBox::SetInsideColor(TColor color) {
  if (color == insideColor_) return;
  insideColor_ = color;
  update();
}

void TImageGroupBox::SetFrameType(TFrameType type) {
  if (type == frameType_) return;
  frameType_ = type;
  update();
}

void TImageGroupBox::SetPicture(const QImage& picture) {
  // copy() makes a deep copy, so later changes to the caller's image do not reach the box.
  picture_ = picture.copy();
  update();
}

void TImageGroupBox::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // Releases the old grab so only the current caption's mnemonic stays active; 0 means none is
  // held.
  if (shortcutId_ != 0) releaseShortcut(shortcutId_);
  shortcutId_ = 0;
  // An "&" in the caption yields its Alt key sequence, for example "&Colours" gives Alt+C. A
  // caption without one yields an empty sequence and no grab.
  const QKeySequence accelerator = QKeySequence::mnemonic(caption_);
  if (!accelerator.isEmpty()) shortcutId_ = grabShortcut(accelerator);
  update();
}

int TImageGroupBox::CaptionHeight() const {
  return caption_.isEmpty() ? 0 : QFontMetrics(font()).height();
}

int TImageGroupBox::FrameTop() const {
  const int ph = picture_.isNull() ? 0 : picture_.height();
  // Example: picture 16 high, caption 13, top border 4 gives (16 - 4) / 2 = 6, so the band covers
  // rows 6 to 9. A band taller than both would give a negative value, which is clamped to 0.
  return std::max((std::max(ph, CaptionHeight()) - borderTopWidth_) / 2, 0);
}

bool TImageGroupBox::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    // Returning true marks the shortcut as handled here.
    FocusFirstChild();
    return true;
  }
  return TControl::event(event);
}

void TImageGroupBox::FocusFirstChild() {
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Only direct children are tried, taken in the order findChildren returns them.
    if (child->isVisibleTo(this) && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
      child->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
}

void TImageGroupBox::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  // The whole face depends on the size, so every resize repaints it all.
  update();
}

void TImageGroupBox::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  const TColor background = ControlColor(*this);
  const int y0 = FrameTop();
  // Above the frame top the face keeps the control's colour, which also shows behind the caption
  // and picture.
  Bitmap face = Bitmap::Filled(std::max(w, 1), std::max(h, 1), background);
  Surface canvas(face);
  canvas.pen = {borderColor_, 1, PenMode::pmCopy, PenStyle::psSolid};
  // Pen and brush are both the border colour, so the frame is first drawn solid. Filling the
  // inside afterwards leaves borderWidth_ on the sides and bottom and borderTopWidth_ on top.
  canvas.brush = {borderColor_, BrushStyle::bsSolid};
  if (frameType_ == TFrameType::ftRectangle) {
    canvas.FillRect({0, y0, w, h});
  } else {
    canvas.RoundRect(0, y0, w, h, 12, 10);
    // Square bottom corners: what is left of the background there takes the border colour.
    for (const int x : {0, w - 1}) {
      const TColor found = canvas.Pixel(x, h - 1);
      // The flood fill recolours the background area joined to each bottom corner pixel. Corners
      // already in the border colour are skipped.
      if (found != borderColor_) canvas.FloodFill(x, h - 1, found, FillStyle::fsSurface);
    }
  }
  canvas.brush.Color = insideColor_;
  canvas.FillRect({borderWidth_, y0 + borderTopWidth_, w - borderWidth_, h - borderWidth_});
  const int ph = picture_.isNull() ? 0 : picture_.height();
  const int pw = picture_.isNull() ? 0 : picture_.width();
  // The picture sits at x 8, centred on the top band and clamped to row 0. Example: y0 6, band 4
  // and picture 16 give 6 + (4 - 16) / 2 = 0.
  DrawPicture(face, 8, std::max(y0 + (borderTopWidth_ - ph) / 2, 0), picture_);

  QPainter painter(this);
  painter.drawImage(0, 0, ImageView(face));
  if (caption_.isEmpty()) return;
  // One line, the accelerator underlined, on the control's colour.
  const QFontMetrics metrics(font());
  const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
  const QSize size = metrics.size(flags, caption_);
  const int top = std::max(y0 + (borderTopWidth_ - size.height()) / 2, 0);
  // Left to right, the caption starts where the picture, drawn from x 8, ends. Right to left, it
  // ends 8 pixels from the right edge while the picture stays on the left.
  const int left = layoutDirection() == Qt::RightToLeft ? w - 8 - size.width() : pw + 8;
  const QRect area(left, top, size.width(), size.height());
  // Filling the text area first keeps the border band from showing through the caption.
  painter.fillRect(area, ToQColor(background));
  painter.setFont(font());
  painter.setPen(ToQColor(FontColor(*this)));
  painter.drawText(area, flags, caption_);
}

}  // namespace quillo
