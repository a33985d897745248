#pragma once
// Where a wide pen or the eraser stamps its brush between the last stamped point and the new
// one: one stamp per column of a flat stretch or per row of a steep one, so the stamps leave
// no gaps. The slope is taken in single precision and the offsets truncated toward zero, which
// fixes exactly which pixels a stroke covers.

#include <vector>

#include "platform/Geometry.h"

namespace quillo {

// Stamp positions from `last` to `p`, both included, ordered from the point with the smaller
// x (flat) or smaller y (steep and straight vertical).
std::vector<Point> StampPoints(Point last, Point p);

// The box a stamp of `size` pixels at `p` covers: from (x - h, y - h) to (x + e, y + e),
// right and bottom exclusive, with h = size / 2 and e = size - h.
constexpr Rect StampBox(Point p, int size) {
  const int h = size / 2;
  const int e = size - h;
  return {p.x - h, p.y - h, p.x + e, p.y + e};
}

}  // namespace quillo
