// Undo: every change to the picture starts with a snapshot of it, which is also the moment the
// picture counts as changed.

#include <algorithm>
#include <new>

#include "canvas/CanvasImage.h"

namespace quillo {

void TCanvasImage::PictureChanged() {
  if (Dragging || pressing_) {
    pictureChangePending_ = true;
    return;
  }
  pictureChangePending_ = false;
  if (OnPictureChange) OnPictureChange();
}

void TCanvasImage::SaveUndo() {
  Saved = false;
  PictureChanged();
  try {
    undoRing_.Push(Picture);
  } catch (const std::bad_alloc&) {
    // A history with a gap would restore the wrong states, so it is given up whole, and its
    // memory with it; the step that asked for the snapshot still happens.
    undoRing_.Clear();
    UndoCount = 0;
    return;
  }
  if (UndoCount < UndoRing::kSlots) ++UndoCount;
}

void TCanvasImage::SaveUndoTaking(Bitmap picture) {
  Saved = false;
  PictureChanged();
  undoRing_.Exchange(std::move(picture));
  if (UndoCount < UndoRing::kSlots) ++UndoCount;
}

void TCanvasImage::Undo() {
  EndDrawing();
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
  PictureChanged();
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

}  // namespace quillo
