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

// Combines spans of a bitmap with one operation, its bytes worked out once: for the many short
// spans of a fill or a figure.
class SpanPainter {
 public:
  SpanPainter(Bitmap& target, const RasterOp& op);

  // Combines columns [x0, x1) of row y (both inside the bitmap, x0 < x1) with the operation.
  // pf32bit pixels become opaque; paletted pixels take the nearest palette entry.
  void operator()(int y, int x0, int x1) const;

 private:
  Bitmap& target_;
  RasterOp op_;
  bool nop_;
  bool constant_;                 // the result does not depend on the pixel (pmCopy and the like)
  std::uint8_t and_[4], xor_[4];  // the masks in memory order: red, green, blue (, alpha)
  std::uint8_t pattern_[24];      // eight 24-bit pixels of the constant result
};

}  // namespace quillo::raster
