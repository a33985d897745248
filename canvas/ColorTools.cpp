// The tools that work on the picture's colours: the flood fill and the colour picker.

#include "canvas/CanvasImage.h"

namespace quillo {

// Fills the 4-connected region of exactly the clicked colour with the button's colour, in the
// pen's raster mode (the marker makes the fill see-through).
void TCanvasImage::FillPress(Point p) {
  if (Picture.Contains(p.x, p.y)) {
    surface_.FloodFill(p.x, p.y, surface_.Pixel(p.x, p.y), FillStyle::fsSurface);
  }
  Paint();
}

// Picks the colour under the mouse for the gesture's button, on the press and on every move.
// Off the picture there is no colour to pick: nothing changes and nothing is reported.
void TCanvasImage::PickerMove(Point p) {
  if (!Picture.Contains(p.x, p.y)) return;
  const TColor picked = Picture.Pixel(p.x, p.y);
  if (DragButton == TMouseButton::mbRight) {
    SetRColor(picked);
  } else {
    SetLColor(picked);
  }
}

void TCanvasImage::PickerRelease() {
  SetPainter(LastPainter);
}

}  // namespace quillo
