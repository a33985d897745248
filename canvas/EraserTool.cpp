// The eraser: white squares of EraseSize picture pixels stamped along the mouse's path,
// whatever the colours are. The press has set a white pen and brush.

#include "canvas/CanvasImage.h"

namespace quillo {

void TCanvasImage::EraserMove(Point p) {
  StampLine(TStampShape::ssSquare, p, eraseSize_);
}

}  // namespace quillo
