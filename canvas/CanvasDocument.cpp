// Document commands: the picture's size.

#include <algorithm>

#include "canvas/CanvasImage.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {

void TCanvasImage::ResizeCanvas(int width, int height, bool stretch) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Bitmap::CheckSize(width, height);
  DropSelection();
  if (width == Picture.Width() && height == Picture.Height()) return;
  HourglassCursor hourglass;
  SaveUndo();
  SetTools(1, quillo::PenMode::pmCopy, quillo::PenStyle::psSolid, clWhite,
           quillo::BrushStyle::bsSolid, rColor_);
  const Bitmap old = std::move(Picture);
  Picture = Bitmap(width, height);
  if (stretch) {
    surface_.CopyRect({0, 0, width, height}, old, {0, 0, old.Width(), old.Height()});
  } else {
    surface_.FillRect({0, 0, width, height});
    surface_.Draw(0, 0, old);
  }
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

}  // namespace quillo
