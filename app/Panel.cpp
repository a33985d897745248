#include "app/Panel.h"

#include <QFocusEvent>

namespace quillo {

void TPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResize) OnResize();
}

void TPanel::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  const bool returning =
      event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  if (!returning && OnEnter) OnEnter();
}

}  // namespace quillo
