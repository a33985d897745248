/*
 * Draws the print preview into an off-screen buffer on every change and copies it to the screen.
 * The paper is white, the picture is scaled and clipped to the printable area, and the margins are
 * painted over last. The mouse handlers move only the absolute rectangle while dragging. On
 * release or double-click, that rectangle is turned back into area-relative values through
 * SetImagePlace, and then OnImageMoved tells the owner.
 */
#include "printing/PrintPreviewBox.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/Cursors.h"

namespace quillo {
namespace {

constexpr int kWidth = 130;
constexpr int kHeight = 170;
// The most preview pixels the picture is scaled into a copy for, in control areas.
constexpr qint64 kMostScaledPixels = 4;

}  // namespace

TPrintPreviewBox::TPrintPreviewBox(QWidget* parent) : QWidget(parent) {
  // The margins show the workspace colour: a grey from the palette, never white or black.
  QPalette workSpace = palette();
  // The Dark colour is stored as Window, and Render reads it back from there for the margins.
  workSpace.setColor(QPalette::Window, workSpace.color(QPalette::Dark));
  setPalette(workSpace);
  // Every pixel is drawn from the buffer, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking lets the cursor change over the picture even when no button is held.
  setMouseTracking(true);
  resize(kWidth, kHeight);
}

void TPrintPreviewBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  // Dropping the cached copy makes Render scale the new picture.
  scaled_ = QImage();
  Refresh();
}

void TPrintPreviewBox::SetPrintableArea(int left, int top, int width, int height) {
  if (left == area_.left && top == area_.top && width == area_.width && height == area_.height) {
    return;
  }
  // Only the absolute rectangle is rebuilt; the relative left and top stay the same.
  area_ = {left, top, width, height, {left, top, left + width, top + height}};
  // The picture keeps its place relative to the area's corner.
  place_.rect = {left + place_.left, top + place_.top, left + place_.left + place_.width,
                 top + place_.top + place_.height};
  Refresh();
}

void TPrintPreviewBox::SetImagePlace(int left, int top, int width, int height) {
  if (left == place_.left && top == place_.top && width == place_.width &&
      height == place_.height) {
    return;
  }
  // The relative place is made absolute by adding the area's corner.
  const int x = area_.left + left;
  const int y = area_.top + top;
  place_ = {left, top, width, height, {x, y, x + width, y + height}};
  Refresh();
}

bool TPrintPreviewBox::HitsPicture(int x, int y) const {
  // The test includes all four edges.
  const auto within = [x, y](const Rect& r) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
  };
  return within(area_.rect) && within(place_.rect);
}

void TPrintPreviewBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button on the picture starts a drag, but every press is passed on to
  // OnMouseDown.
  if (button == TMouseButton::mbLeft && HitsPicture(x, y)) {
    dragging_ = true;
    last_ = {x, y};
  }
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void TPrintPreviewBox::MouseMove(int x, int y) {
  // The drag moves the absolute rectangle by each step's offset. The relative place keeps its old
  // values until MouseUp.
  if (dragging_) {
    const int dx = x - last_.x();
    const int dy = y - last_.y();
    place_.rect = {place_.rect.left + dx, place_.rect.top + dy, place_.rect.right + dx,
                   place_.rect.bottom + dy};
    last_ = {x, y};
    Refresh();
  }
  SetControlCursor(*this, HitsPicture(x, y) ? crSizeAll : crDefault);
}

void TPrintPreviewBox::MouseUp() {
  if (!dragging_) return;
  dragging_ = false;
  // The moved rectangle is turned back into area-relative values, with the size unchanged.
  SetImagePlace(place_.rect.left - area_.left, place_.rect.top - area_.top, place_.width,
                place_.height);
  // The owner is notified even if the picture ends where it started.
  if (OnImageMoved) OnImageMoved();
}

void TPrintPreviewBox::DblClick() {
  dragging_ = false;
  // The picture is centred with integer division. For example, an area 122 wide and a picture 100
  // wide give left 11.
  SetImagePlace((area_.width - place_.width) / 2, (area_.height - place_.height) / 2, place_.width,
                place_.height);
  if (OnImageMoved) OnImageMoved();
}

void TPrintPreviewBox::Refresh() {
  Render();
  // Repainting at once, rather than with update, shows each drag step without waiting.
  if (isVisible()) repaint();
}

void TPrintPreviewBox::Render() {
  if (buffer_.size() != size()) {
    // A zero-size control still gets a 1 x 1 buffer.
    buffer_ = QImage(size().expandedTo({1, 1}), QImage::Format_RGB32);
  }
  QPainter painter(&buffer_);
  // The white fill is the paper.
  painter.fillRect(buffer_.rect(), Qt::white);
  const Rect& r = place_.rect;
  const QRect target(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (!picture_.isNull() && target.isValid()) {
    painter.setClipRect(QRect(area_.left, area_.top, area_.width, area_.height));
    // Enlarged pixels stay sharp blocks, as they print; a reduced picture is smoothed.
    const bool reduced = target.width() < picture_.width() || target.height() < picture_.height();
    const Qt::TransformationMode mode = reduced ? Qt::SmoothTransformation : Qt::FastTransformation;
    // The cut-off is four control areas. At 130 x 170 that is 88400 pixels, so a 297 x 297 target
    // (88209) is still cached.
    if (static_cast<qint64>(target.width()) * target.height() <=
        kMostScaledPixels * static_cast<qint64>(width()) * height()) {
      // A copy at the planned size, no larger than a few previews, makes a drag cheap.
      if (scaled_.size() != target.size()) {
        scaled_ = picture_.scaled(target.size(), Qt::IgnoreAspectRatio, mode)
                      .convertToFormat(QImage::Format_RGB32);
      }
      painter.drawImage(target.topLeft(), scaled_);
    } else {
      // Planned far larger than the preview: only the visible part is sampled, through a
      // transform; the picture is never scaled into a copy of that size.
      painter.setRenderHint(QPainter::SmoothPixmapTransform, reduced);
      painter.drawImage(target, picture_);
    }
    painter.setClipping(false);
  }
  const QColor margin = palette().color(QPalette::Window);
  const int w = buffer_.width();
  const int h = buffer_.height();
  // The four margin strips are painted after the picture, covering whatever lies outside the
  // printable area.
  painter.fillRect(QRect(0, 0, area_.left, h), margin);
  painter.fillRect(QRect(0, 0, w, area_.top), margin);
  painter.fillRect(QRect(area_.rect.right, 0, w - area_.rect.right, h), margin);
  painter.fillRect(QRect(0, area_.rect.bottom, w, h - area_.rect.bottom), margin);
}

void TPrintPreviewBox::paintEvent(QPaintEvent* event) {
  // Rendering here covers a size change that no resizeEvent has handled yet.
  if (buffer_.size() != size()) Render();
  QPainter painter(this);
  // Only the exposed part of the buffer is copied to the screen.
  painter.drawImage(event->rect(), buffer_, event->rect());
}

void TPrintPreviewBox::resizeEvent(QResizeEvent*) {
  Render();
}

void TPrintPreviewBox::mousePressEvent(QMouseEvent* event) {
  // Presses go on only when EventButton yields a button.
  if (const auto button = EventButton(*event)) {
    const QPoint p = EventPoint(*event);
    MouseDown(*button, EventShift(*event), p.x(), p.y());
  }
}

void TPrintPreviewBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = EventPoint(*event);
  MouseMove(p.x(), p.y());
}

void TPrintPreviewBox::mouseReleaseEvent(QMouseEvent*) {
  MouseUp();
}

void TPrintPreviewBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a left double-click centres the picture.
  if (event->button() == Qt::LeftButton) DblClick();
}

}  // namespace quillo
