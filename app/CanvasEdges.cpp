#include "app/CanvasEdges.h"

#include <algorithm>

namespace quillo {

TCursor EdgeZone(int x, int y, int width, int height) {
  if (x >= width + 1 && x <= width + 6 && y >= height + 1 && y <= height + 6) return crSizeNWSE;
  if (x >= width + 3 && x <= width + 6 && y <= height + 1) return crSizeWE;
  if (y >= height + 3 && y <= height + 6 && x <= width + 1) return crSizeNS;
  return crDefault;
}

// A drag far up or left would give no picture at all; it is held at one pixel.
EdgeDragSize EdgeDragResult(TCursor edge, int startX, int startY, int x, int y, int width,
                            int height, int zoom) {
  const bool widthMoves = edge == crSizeNWSE || edge == crSizeWE;
  const bool heightMoves = edge == crSizeNWSE || edge == crSizeNS;
  const int w = widthMoves ? x + width - startX : width;
  const int h = heightMoves ? y + height - startY : height;
  return {std::max(w / zoom, 1), std::max(h / zoom, 1)};
}

}  // namespace quillo
