// Undo: every change to the picture starts with a snapshot of it, which is also the moment the
// picture counts as changed.

#include <algorithm>

#include "canvas/CanvasImage.h"

namespace quillo {

void TCanvasImage::SaveUndo() {
  if (UndoCount < UndoRing::kSlots) ++UndoCount;
  undoRing_.Push(Picture);
  Saved = false;
}

void TCanvasImage::Undo() {
  DropSelection();
  // UndoCount is public; a value the ring cannot back is treated as what the ring holds.
  UndoCount = std::clamp(UndoCount, 0, UndoRing::kSlots);
  if (UndoCount == 0) return;
  const Bitmap* snapshot = undoRing_.Pop();
  if (!snapshot) {
    UndoCount = 0;
    return;
  }
  --UndoCount;
  Picture = *snapshot;
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

}  // namespace quillo
