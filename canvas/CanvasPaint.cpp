// Rendering: the visible part of the picture, magnified with the grid, into the screen buffer
// that paint events show.

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "canvas/CanvasImage.h"
#include "canvas/GridOverlay.h"
#include "canvas/Magnifier.h"

namespace quillo {
namespace {

// Division rounding toward minus infinity, for control pixels left of or above the control.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

void TCanvasImage::Paint() {
  // Qt shows only what lies within the visible region; a hidden canvas (tests, benchmarks)
  // renders its whole view.
  const QRect exposed = isVisible() ? visibleRegion().boundingRect() : rect();
  if (!Render(exposed)) return;
  if (!screenArea_.isEmpty()) update(screenArea_);
}

void TCanvasImage::AddGrid(Bitmap& bitmap) const {
  if (gridOn_) AddGridLines(bitmap, zoomSize_);
}

bool TCanvasImage::Render(const QRect& exposed) {
  const int z = zoomSize_;
  const int w = Picture.Width();
  const int h = Picture.Height();
  if (w * z != width() || h * z != height()) {
    SetControlSize(w * z, h * z);
    return false;
  }
  if (OnPaint) {
    OnPaint();
  } else {
    ViewRect = {0, 0, w, h};
  }
  const Rect view = ViewRect.Normalized().Intersected({0, 0, w, h});
  viewArea_ = view.Empty()
                  ? QRect()
                  : QRect(view.left * z, view.top * z, view.Width() * z, view.Height() * z);
  // The picture pixels that `exposed` touches, at least partly.
  const Rect touched{FloorDiv(exposed.left(), z), FloorDiv(exposed.top(), z),
                     FloorDiv(exposed.right(), z) + 1, FloorDiv(exposed.bottom(), z) + 1};
  const Rect area = view.Intersected(touched);
  screenFresh_ = false;
  if (area.Empty()) {
    screenArea_ = QRect();
    return true;
  }
  const QSize size(area.Width() * z, area.Height() * z);
  if (screen_.size() != size) screen_ = QImage(size, QImage::Format_RGB32);
  if (screen_.isNull()) {  // too large to allocate: show nothing rather than fail
    screenArea_ = QRect();
    return true;
  }
  Magnify(Picture, area, z, gridOn_, {view.left, view.top},
          {reinterpret_cast<std::uint32_t*>(screen_.bits()),
           static_cast<std::size_t>(screen_.bytesPerLine()) / sizeof(std::uint32_t)});
  screenArea_ = QRect(QPoint(area.left * z, area.top * z), size);
  screenFresh_ = true;
  return true;
}

void TCanvasImage::ShowPictureArea(const Rect& area) {
  const int z = zoomSize_;
  const Rect part = area.Normalized();
  screenFresh_ = false;  // the buffer lacks the change; let the paint event render it
  update(QRect(part.left * z, part.top * z, part.Width() * z, part.Height() * z));
}

void TCanvasImage::paintEvent(QPaintEvent* event) {
  const QRect exposed = event->rect();
  // A paint right after Paint shows what Paint rendered; anything else (a scroll, a window
  // uncovering the canvas) renders the exposed part afresh.
  const bool covered = screenFresh_ && screenArea_.contains(exposed & viewArea_);
  if (!covered && !Render(exposed)) return;
  screenFresh_ = false;

  QPainter painter(this);
  const QRect shown = screenArea_ & exposed;
  if (!shown.isEmpty()) {
    painter.drawImage(shown.topLeft(), screen_, shown.translated(-screenArea_.topLeft()));
  }
  const QBrush background = palette().window();
  for (const QRect& rest : QRegion(exposed).subtracted(QRegion(shown))) {
    painter.fillRect(rest, background);
  }
}

void TCanvasImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReportResize();
}

void TCanvasImage::SetControlSize(int width, int height) {
  resize(width, height);
  // A hidden control gets its resize event only when it is shown; the owner must hear now.
  ReportResize();
}

void TCanvasImage::ReportResize() {
  if (size() == reportedSize_) return;
  reportedSize_ = size();
  if (OnResize) OnResize();
}

}  // namespace quillo
