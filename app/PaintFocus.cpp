// The main window's keyboard focus: the keys that edit the picture act while the canvas panel
// or the scroll box has the focus, and mouse work over the canvas brings the focus back.

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "app/PaintMain.h"
#include "app/Panel.h"

namespace quillo {

void TPaintForm::FocusCanvas() {
  QScrollBar* horizontal = ScrollBox->horizontalScrollBar();
  QScrollBar* vertical = ScrollBox->verticalScrollBar();
  const int left = horizontal->value();
  const int top = vertical->value();
  FLastFocus = CanvasPanel;
  CanvasPanel->setFocus();
  horizontal->setValue(left);
  vertical->setValue(top);
}

void TPaintForm::CanvasPanelEnter() {
  const bool fromNumberField = FLastFocus && std::find(FNumberFields.begin(), FNumberFields.end(),
                                                       FLastFocus) != FNumberFields.end();
  if (fromNumberField) ScrollBox->setFocus(Qt::OtherFocusReason);
}

void TPaintForm::RememberFocus() {
  FLastFocus = focusWidget();
}

void TPaintForm::WatchNumberField(QWidget* field) {
  FNumberFields.emplace_back(field);
  field->installEventFilter(this);
}

bool TPaintForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) RememberFocus();
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace quillo
