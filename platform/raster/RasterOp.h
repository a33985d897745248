#pragma once
// How a raster mode combines a pen or brush colour with the pixels already there, and the
// span painter every filled primitive ends in.
//
// Each of the 16 modes is a bitwise function of P (the colour) and D (the pixel), so it can be
// written as D' = (D & andMask) ^ xorMask with both masks computed once from P.

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Surface.h"

namespace quillo::raster {

struct RasterOp {
  std::uint32_t andMask = 0;  // 0x00BBGGRR, like TColor
  std::uint32_t xorMask = 0;

  static RasterOp For(PenMode mode, TColor color);
  static RasterOp Copy(TColor color) { return {0, color & 0xFFFFFF}; }

  TColor Apply(TColor pixel) const { return ((pixel & andMask) ^ xorMask) & 0xFFFFFF; }
  bool IsNop() const { return (andMask & 0xFFFFFF) == 0xFFFFFF && (xorMask & 0xFFFFFF) == 0; }
};

// Combines columns [x0, x1) of row y (both inside the bitmap, x0 < x1) with the operation.
// pf32bit pixels become opaque; paletted pixels take the nearest palette entry.
void PaintSpan(Bitmap& target, int y, int x0, int x1, const RasterOp& op);

}  // namespace quillo::raster
