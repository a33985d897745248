#pragma once
// The flood fill: a scanline fill on an explicit stack, so a region of any size needs neither
// deep recursion nor one stack entry per pixel.

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/raster/RasterOp.h"

namespace quillo::raster {

// Paints the 4-connected region around (x, y) of pixels whose colour equals `color`
// (matchColor true) or differs from it (matchColor false), each run of it once, as it is found.
// A pixel is looked at only until it is taken into the region, so painting at once is safe
// whatever the raster mode makes of it. Nothing when (x, y) is outside the bitmap or does not
// belong.
void FloodFill(Bitmap& bitmap, int x, int y, TColor color, bool matchColor,
               const SpanPainter& paint);

}  // namespace quillo::raster
