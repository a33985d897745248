// The main window's handling of presses and moves over the canvas that the tool box owns: the
// zoom tool, and the true-size preview following the pointer.

#include <QScrollArea>
#include <QScrollBar>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"

namespace quillo {

void TPaintForm::CanvasImageMouseDown(TMouseButton, int x, int y) {
  RepaintTrueSize();
  if (focusWidget() != CanvasPanel) FocusCanvas();
  if (CanvasImage->Painter() != TPainterType::ptZoom) return;
  if (CanvasImage->ZoomSize() != 1) {
    ZoomTo(1);
    return;
  }
  // Zoom 4 with the pressed point near the middle of the view (as far as the scroll range
  // allows).
  const QSize client = ScrollBox->viewport()->size();
  const int left = (x - client.width() / 8) * 4;
  const int top = (y - client.height() / 8) * 4;
  CanvasImage->SetZoomSize(4);
  ScrollBox->horizontalScrollBar()->setValue(left);
  ScrollBox->verticalScrollBar()->setValue(top);
}

void TPaintForm::CanvasImageMouseMove(int x, int y) {
  RepaintTrueSize();
  ShowPointer(x, y);
}

}  // namespace quillo
