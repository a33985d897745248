// The spray: every step drops dots at random within the pen width around the mouse, straight
// into the picture, whatever the raster mode.

#include <random>

#include "canvas/CanvasImage.h"

namespace quillo {

void TCanvasImage::SprayMove(Point p) {
  const int w = penWidth_;
  if (w == 0) return;
  const TColor c = ButtonColor(DragButton);
  // Offsets from -w to 2w - 1, of which only those within w of the point are kept.
  std::uniform_int_distribution<int> offset(0, 3 * w - 1);
  for (int attempt = 0; attempt < 15 * w; ++attempt) {
    const int dx = offset(random_) - w;
    const int dy = offset(random_) - w;
    if (dx * dx + dy * dy > w * w) continue;
    Picture.SetPixel(p.x + dx, p.y + dy, c);
  }
  // The dots show at the next paint event, which renders just this part, grid included.
  ShowPictureArea({p.x - w, p.y - w, p.x + w + 1, p.y + w + 1});
}

}  // namespace quillo
