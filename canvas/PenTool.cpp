// The pen (and the marker pen, which draws with pmMask), and the stamping of wide brushes.

#include <algorithm>

#include "canvas/CanvasImage.h"
#include "canvas/StampLine.h"

namespace quillo {

void TCanvasImage::PenPress(Point p) {
  if (penWidth_ == 1) surface_.MoveTo(p.x, p.y);
}

void TCanvasImage::PenMove(Point p) {
  if (penWidth_ == 1) {
    // A line leaves out its end point; the one-pixel line after it covers that point, in the
    // pen's raster mode like the rest of the stroke (the marker pen stays see-through).
    surface_.LineTo(p.x, p.y);
    surface_.LineTo(p.x + 1, p.y);
    surface_.MoveTo(p.x, p.y);
  } else {
    StampLine(TStampShape::ssDisc, p, penWidth_);
  }
  Paint();
}

void TCanvasImage::StampLine(TStampShape shape, Point p, int size) {
  for (const Point at : StampPoints(LastPt, p)) {
    const Rect box = StampBox(at, size);
    if (shape == TStampShape::ssDisc) {
      surface_.Ellipse(box.left, box.top, box.right, box.bottom);
    } else {
      surface_.Rectangle(box.left, box.top, box.right, box.bottom);
    }
  }
  if (shape == TStampShape::ssSquare) {
    const Rect first = StampBox(LastPt, size);
    const Rect last = StampBox(p, size);
    ShowPictureArea({std::min(first.left, last.left), std::min(first.top, last.top),
                     std::max(first.right, last.right), std::max(first.bottom, last.bottom)});
  }
  LastPt = p;
}

}  // namespace quillo
