#pragma once
// The canvas's screen image: part of a picture magnified by integer pixel replication, with
// the grid laid over it, written as 32-bit pixels 0xFFRRGGBB (the layout of QImage's
// Format_RGB32). One pass over the output rows: each source row is widened once, and every
// output row is a copy of one of at most three prepared rows.

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

namespace quillo {

struct MagnifyTarget {
  std::uint32_t* pixels = nullptr;  // the top-left output pixel
  std::size_t stride = 0;           // pixels from one output row to the next
};

// Writes `area` (picture pixels) at `zoom`: area.Width() * zoom by area.Height() * zoom output
// pixels, of which those outside the picture are left alone. With `grid`, the grid of GridOverlay.h
// is laid over it as counted from `gridOrigin`, the picture pixel at the top-left of the whole
// visible view (so that a part of the view gets the same dots as the whole view would).
void Magnify(const Bitmap& picture, const Rect& area, int zoom, bool grid, Point gridOrigin,
             MagnifyTarget target);

}  // namespace quillo
