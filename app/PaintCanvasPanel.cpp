// The canvas panel: the margin around the canvas. Its right edge, bottom edge and corner are
// dragged to resize the picture, with the marker lines as the outline of the new size; a press
// inside a selection's (or the text frame's) outline there grabs it as the canvas would; a
// click on the empty margin with the rectangle-selection tool deselects.

#include "app/CanvasEdges.h"
#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "colors/RGBPalette.h"
#include "platform/qt/Dialogs.h"

#include <exception>

namespace quillo {
namespace {

constexpr int kCanvasOffset = 3;  // the canvas's place in the panel, both ways

}  // namespace

void TPaintForm::ConnectCanvasPanel() {
  CanvasPanel->setMouseTracking(true);
  CanvasPanel->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
    CanvasPanelMouseDown(button, shift, x, y);
  };
  CanvasPanel->OnMouseMove = [this](TShiftState shift, int x, int y) {
    CanvasPanelMouseMove(shift, x, y);
  };
  CanvasPanel->OnMouseUp = [this](TMouseButton button, TShiftState shift, int x, int y) {
    CanvasPanelMouseUp(button, shift, x, y);
  };
}

// The number fields of the RGB palette keep the focus while the mouse passes over the canvas,
// so typing a number is not cut short.
void TPaintForm::FocusCanvasUnlessTyping() {
  QWidget* focus = focusWidget();
  if (focus == CanvasPanel || focus == RGBPalette->RedEdit || focus == RGBPalette->GreenEdit ||
      focus == RGBPalette->BlueEdit) {
    return;
  }
  FocusCanvas();
}

// Inside the outline the marker lines draw (also while they are hidden).
bool TPaintForm::InMarkerRect(int x, int y) const {
  return x >= PointLineLeft->x() && x <= PointLineRight->x() && y >= PointLineTop->y() &&
         y <= PointLineBottom->y();
}

void TPaintForm::CanvasPanelMouseMove(TShiftState, int x, int y) {
  FormMouseMove();
  const int w = CanvasImage->width();
  const int h = CanvasImage->height();
  if (FEdgeDrag != crDefault) {
    const int nw = x + w - FDragStart.x();
    const int nh = y + h - FDragStart.y();
    if (FEdgeDrag == crSizeNWSE || FEdgeDrag == crSizeWE) {
      PointLineTop->resize(std::max(nw, 1), PointLineTop->height());
      PointLineBottom->resize(std::max(nw, 1), PointLineBottom->height());
      PointLineRight->move(nw + kCanvasOffset, PointLineRight->y());
    }
    if (FEdgeDrag == crSizeNWSE || FEdgeDrag == crSizeNS) {
      PointLineLeft->resize(PointLineLeft->width(), std::max(nh, 1));
      PointLineRight->resize(PointLineRight->width(), std::max(nh, 1));
      PointLineBottom->move(PointLineBottom->x(), nh + kCanvasOffset);
    }
  } else if (CanvasImage->SelectState == 0 && CanvasImage->Painter() != TPainterType::ptChar) {
    SetControlCursor(*CanvasPanel, EdgeZone(x, y, w, h));
  } else if (CanvasImage->SelectState == 0) {
    SetControlCursor(*CanvasPanel, InMarkerRect(x, y) ? crSizeAll : crDefault);
  } else if (InMarkerRect(x, y)) {
    SetControlCursor(*CanvasPanel, crSizeAll);
    CanvasImage->HitZone = 8;  // inside the frame: a press moves the selection
  } else {
    SetControlCursor(*CanvasPanel, crDefault);
  }
  FocusCanvasUnlessTyping();
}

void TPaintForm::CanvasPanelMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    const TCursor cursor = ControlCursor(*CanvasPanel);
    if (cursor == crDefault && CanvasImage->Painter() == TPainterType::ptSelect) {
      CanvasImage->SetPainter(TPainterType::ptSelect);  // ends the selection
    }
    if (button == TMouseButton::mbLeft && cursor == crSizeAll) {
      CanvasImage->SetCursor(crSizeAll);
      CanvasImage->MouseDown(button, shift, x - CanvasImage->x(), y - CanvasImage->y());
    } else if (button == TMouseButton::mbLeft &&
               (cursor == crSizeNWSE || cursor == crSizeWE || cursor == crSizeNS)) {
      const int w = CanvasImage->width();
      const int h = CanvasImage->height();
      FDragStart = QPoint(x, y);
      FEdgeDrag = cursor;
      for (TPointLine* line : {PointLineTop, PointLineBottom, PointLineLeft, PointLineRight}) {
        line->SetLineType(TPointLineType::ptNot);
      }
      PointLineTop->setGeometry(kCanvasOffset, kCanvasOffset, w, 1);
      PointLineBottom->setGeometry(kCanvasOffset, h + kCanvasOffset, w, 1);
      PointLineLeft->setGeometry(kCanvasOffset, kCanvasOffset, 1, h);
      PointLineRight->setGeometry(w + kCanvasOffset, kCanvasOffset, 1, h);
      CanvasImage->ShowMarkers(true);
    }
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  if (focusWidget() != CanvasPanel) FocusCanvas();
}

void TPaintForm::CanvasPanelMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (FEdgeDrag == crDefault) return;
  const TCursor edge = FEdgeDrag;
  FEdgeDrag = crDefault;
  CanvasImage->ShowMarkers(false);
  for (TPointLine* line : {PointLineTop, PointLineBottom, PointLineLeft, PointLineRight}) {
    line->SetLineType(TPointLineType::ptBtnShadow);
  }
  const EdgeDragSize size =
      EdgeDragResult(edge, FDragStart.x(), FDragStart.y(), x, y, CanvasImage->width(),
                     CanvasImage->height(), CanvasImage->ZoomSize());
  try {
    CanvasImage->ResizeCanvas(size.width, size.height, false);
  } catch (const std::exception& error) {
    // Too large for memory or the picture's limits: the picture stays as it was.
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

}  // namespace quillo
