/*
 * A Qt widget that paints a one-pixel dotted line and hands mouse presses, moves and releases to
 * its callbacks. Painting reads the orientation and line type. Their setters repaint only when the
 * value actually changes. Each paint covers just the exposed rectangle: it builds a
 * one-pixel-thick transparent strip, dots every other pixel and draws the strip at the exposed
 * start.
 */
#include "canvas/PointLine.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace quillo {

TPointLine::TPointLine(QWidget* parent) : QWidget(parent) {
  resize(65, 1);
  setMouseTracking(true);
}

void TPointLine::SetOrientation(TPointLineOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  // Turning a 65 x 1 horizontal line vertical gives a 1 x 65 control.
  resize(height(), width());
  update();
}

void TPointLine::SetLineType(TPointLineType type) {
  if (type == lineType_) return;
  lineType_ = type;
  update();
}

void TPointLine::paintEvent(QPaintEvent* event) {
  // Dots every other pixel along the line: the selection frame from the line's start, the
  // black rubber band on even columns of a horizontal line and odd rows of a vertical one.
  const bool horizontal = orientation_ == TPointLineOrientation::poHorizontal;
  const bool frame = lineType_ == TPointLineType::ptBtnShadow;
  const QColor color = frame ? palette().color(QPalette::Dark) : QColor(Qt::black);
  const int firstDot = frame || horizontal ? 0 : 1;

  const QRect exposed = event->rect();
  const int from = horizontal ? exposed.left() : exposed.top();
  const int count = horizontal ? exposed.width() : exposed.height();
  QImage dots(horizontal ? count : 1, horizontal ? 1 : count, QImage::Format_ARGB32);
  dots.fill(Qt::transparent);
  for (int i = 0; i < count; ++i) {
    // Parity is taken from the widget coordinate, not from i, so a partial repaint keeps the dots
    // in place. With an exposed start of 3 and firstDot 0, i = 0 is skipped and i = 1 (column 4)
    // is dotted.
    if ((from + i) % 2 != firstDot) continue;
    dots.setPixelColor(horizontal ? i : 0, horizontal ? 0 : i, color);
  }
  QPainter painter(this);
  painter.drawImage(horizontal ? QPoint(from, 0) : QPoint(0, from), dots);
}

void TPointLine::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = EventButton(*event);
  // A press with no mapped button, or with no handler set, is ignored.
  if (!button || !OnMouseDown) return;
  const QPoint p = EventPoint(*event);
  OnMouseDown(*button, EventShift(*event), p.x(), p.y());
}

void TPointLine::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking is on, so this runs for moves without a button held as well.
  if (!OnMouseMove) return;
  const QPoint p = EventPoint(*event);
  OnMouseMove(EventShift(*event), p.x(), p.y());
}

void TPointLine::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = EventButton(*event);
  if (!button || !OnMouseUp) return;
  const QPoint p = EventPoint(*event);
  OnMouseUp(*button, EventShift(*event), p.x(), p.y());
}

}  // namespace quillo
