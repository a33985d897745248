/*
 * Passes the panel's Qt events on to the callbacks its owner sets. Each handler first lets QWidget
 * do its default work, or falls back to that work when no callback is set. It then reports mouse
 * positions as plain x and y in the panel's own pixels.
 */
#include "app/Panel.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace quillo {

void TPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResize) OnResize();
}

void TPanel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus that comes back with a reactivated window, or after a popup closes, counts as returning
  // and is not reported.
  const bool returning =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  if (!returning && OnEnter) OnEnter();
}

void TPanel::mousePressEvent(QMouseEvent* event) {
  const auto button = EventButton(*event);
  // With no button from EventButton or no handler, QWidget's default runs instead, which leaves
  // the event for the parent widget.
  if (!button || !OnMouseDown) return QWidget::mousePressEvent(event);
  const QPoint p = EventPoint(*event);
  OnMouseDown(*button, EventShift(*event), p.x(), p.y());
}

void TPanel::mouseMoveEvent(QMouseEvent* event) {
  // While OnMouseMove is unset, moves go to QWidget's default handling, as presses do.
  if (!OnMouseMove) return QWidget::mouseMoveEvent(event);
  const QPoint p = EventPoint(*event);
  OnMouseMove(EventShift(*event), p.x(), p.y());
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  const auto button = EventButton(*event);
  if (!button || !OnMouseUp) return QWidget::mouseReleaseEvent(event);
  const QPoint p = EventPoint(*event);
  OnMouseUp(*button, EventShift(*event), p.x(), p.y());
}

}  // namespace quillo
