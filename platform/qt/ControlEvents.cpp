/*
 * Reads a Qt mouse event in the program's terms: the button that changed, a set of shift-state
 * flags and a point in whole pixels.
 */
#include "platform/qt/ControlEvents.h"

#include <cmath>

#include <QMouseEvent>

namespace quillo {

std::optional<TMouseButton> EventButton(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

// Uses buttons(), the buttons held at the event, not the one that changed. For example, Ctrl with
// the left button held gives 4 | 8 = 12, and a double click adds 64.
TShiftState EventShift(const QMouseEvent& event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers keys = event.modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  if (event.type() == QEvent::MouseButtonDblClick) shift |= ssDouble;
  return shift;
}

QPoint EventPoint(const QMouseEvent& event) {
  const QPointF p = event.position();
  // Uses floor, not truncation: x = -0.5 gives -1 rather than 0.
  return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

}  // namespace quillo
