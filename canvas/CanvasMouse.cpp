// The mouse gesture frame: press, move and release in control pixels, shared by every tool.
// Each tool adds its own steps through the dispatchers at the end of this file.

#include <QMouseEvent>
#include <new>

#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {
namespace {

using enum TPainterType;

bool TakesSnapshotOnPress(TPainterType tool) {
  return tool == ptErase || tool == ptPaint || (tool >= ptPen && tool <= ptRoundRect);
}

// Tools whose gesture drags: the press draws (or picks) at once and every move continues.
bool DragsFromPress(TPainterType tool) {
  return tool == ptFreeSel || tool == ptSelect || tool == ptErase || tool == ptSop ||
         (tool >= ptPen && tool <= ptRoundRect);
}

// Tools whose moves start again from the picture as it was at the press. The others draw
// straight on (pen, spray, eraser) or only read (picker), so they spare the copy.
bool RestoresFromBackup(TPainterType tool) {
  return tool == ptFreeSel || tool == ptSelect || (tool >= ptLine && tool <= ptRoundRect);
}

QString FailureText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) {
    return QStringLiteral("メモリが足りないため、描けませんでした。");
  }
  return QString::fromUtf8(error.what());
}

}  // namespace

Point TCanvasImage::ToPicture(int x, int y) const {
  return {x / zoomSize_, y / zoomSize_};
}

TColor TCanvasImage::ButtonColor(TMouseButton button) const {
  return button == TMouseButton::mbLeft ? lColor_ : rColor_;
}

void TCanvasImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbMiddle) return;
  if (Dragging) {
    // Another button during a gesture would take a snapshot of its half-drawn preview.
    if (button != DragButton) return;
    // The same button again: its release never arrived (another window took the mouse).
    EndGesture();
  }
  // A change made by the press is reported once the press is over, or with the release.
  struct Pressing {
    TCanvasImage& canvas;
    explicit Pressing(TCanvasImage& c) : canvas(c) { canvas.pressing_ = true; }
    ~Pressing() { canvas.pressing_ = false; }
  } pressing(*this);
  // Qt keeps sending the mouse to this control until the last button is released.
  const Point p = ToPicture(x, y);
  // A press on a selection's frame, or with a selection tool, is the selection's first.
  if (SelectState != 0 || painter_ == ptSelect || painter_ == ptFreeSel) SelectionPress(p);
  LastPt = p;
  if (painter_ == ptChar && Cursor() == crSizeAll) {
    Dragging = true;
    ShowMarkers(false);
  }
  DragButton = button;
  if (TakesSnapshotOnPress(painter_)) SaveUndo();
  ToolsForPress(ButtonColor(button));
  ToolPress(p);
  if (DragsFromPress(painter_)) {
    if (SelectState == 0 && RestoresFromBackup(painter_)) Backup = Picture;
    Dragging = true;
    MouseMove(shift, x, y);
  }
  pressing_ = false;
  if (!Dragging && pictureChangePending_) PictureChanged();
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void TCanvasImage::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(shift, x, y);
  if (!Dragging) {
    if (SelectState != 0) {
      UpdateHandleCursor(x, y);
    } else if (painter_ == ptChar) {
      const Point p = ToPicture(x, y);
      const bool overFrame = p.x >= SelRect.left && p.x <= SelRect.right && p.y >= SelRect.top &&
                             p.y <= SelRect.bottom;
      SetCursor(overFrame ? crSizeAll : crDefault);
    }
    return;
  }
  ToolMove(ToPicture(x, y));
}

void TCanvasImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbMiddle) return;
  if (Dragging) {
    if (button != DragButton) return;  // pressed during the gesture, and ignored then too
    ReleaseMarkerGrab();
    Dragging = false;
    ToolRelease(ToPicture(x, y));
    if (pictureChangePending_) PictureChanged();
  }
  if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

void TCanvasImage::EndGesture() {
  ReleaseMarkerGrab();
  Dragging = false;
  EndSelectionDrag();
  if (pictureChangePending_ && !pressing_) PictureChanged();
}

void TCanvasImage::EndDrawing() {
  EndGesture();
  PolygonOpen = false;
}

void TCanvasImage::GestureFailed(const std::exception& error) {
  EndGesture();
  ShowError(this, FailureText(error));
}

void TCanvasImage::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = EventButton(*event);
  if (!button) return;
  const QPoint p = EventPoint(*event);
  try {
    MouseDown(*button, EventShift(*event), p.x(), p.y());
  } catch (const std::exception& error) {
    GestureFailed(error);
  }
}

void TCanvasImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = EventPoint(*event);
  try {
    MouseMove(EventShift(*event), p.x(), p.y());
  } catch (const std::exception& error) {
    GestureFailed(error);
  }
}

void TCanvasImage::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = EventButton(*event);
  if (!button) return;
  const QPoint p = EventPoint(*event);
  try {
    MouseUp(*button, EventShift(*event), p.x(), p.y());
  } catch (const std::exception& error) {
    GestureFailed(error);
  }
}

// Pen and brush for the gesture, by tool; c is the colour of the pressed button.
void TCanvasImage::ToolsForPress(TColor c) {
  using quillo::BrushStyle;
  using quillo::PenMode;
  using quillo::PenStyle;
  switch (painter_) {
    case ptFreeSel:
      SetTools(2, PenMode::pmNot, PenStyle::psSolid, c, BrushStyle::bsClear, c);
      break;
    case ptErase:
      SetTools(1, PenMode::pmCopy, PenStyle::psSolid, clWhite, brushStyle_, clWhite);
      break;
    case ptPaint:
      SetTools(penWidth_, penMode_, penStyle_, clWhite, BrushStyle::bsSolid, c);
      break;
    case ptPen:
    case ptSpray:
      SetTools(1, penMode_, penStyle_, c, brushStyle_, c);
      break;
    case ptLine:
      SetTools(penWidth_, penMode_, penStyle_, c, brushStyle_, c);
      break;
    case ptSquare:
    case ptCircle:
    case ptRoundRect:
      SetTools(penWidth_, penMode_, penStyle_, c, frameStyle_, c);
      break;
    case ptChar:
    case ptSelect:
    case ptSop:
    case ptZoom:
    case ptPolygon:
      break;
  }
}

void TCanvasImage::ToolPress(Point p) {
  switch (painter_) {
    case ptPen:
      PenPress(p);
      break;
    case ptPaint:
      FillPress(p);
      break;
    case ptPolygon:
      PolygonPress(p);
      break;
    default:
      break;
  }
}

void TCanvasImage::ToolMove(Point p) {
  switch (painter_) {
    case ptChar:
      TextFrameMove(p);
      break;
    case ptPen:
      PenMove(p);
      break;
    case ptSpray:
      SprayMove(p);
      break;
    case ptErase:
      EraserMove(p);
      break;
    case ptSop:
      PickerMove(p);
      break;
    case ptSelect:
    case ptFreeSel:
      SelectionMove(p);
      break;
    case ptLine:
      LineMove(p);
      break;
    case ptSquare:
    case ptCircle:
    case ptRoundRect:
      FigureMove(p);
      break;
    default:
      break;
  }
}

void TCanvasImage::ToolRelease(Point p) {
  switch (painter_) {
    case ptChar:
      RenderText();  // the frame and its markers at their new place
      break;
    case ptSop:
      PickerRelease();
      break;
    case ptSelect:
    case ptFreeSel:
      SelectionRelease(p);
      break;
    default:
      break;
  }
}

}  // namespace quillo
