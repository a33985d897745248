#pragma once
// The pixel grid over a magnified picture: the first row and the first column of every
// magnified picture pixel, dotted in two greys. Along a grid row the dots alternate 128, 192,
// 128, ... from the view's left edge; down a grid column they alternate from its top edge.
// The grid shows only at zooms above 2.

#include <cstdint>

#include "platform/Bitmap.h"

namespace quillo {

inline constexpr int kGridMinZoom = 3;
inline constexpr std::uint8_t kGridDark = 128;
inline constexpr std::uint8_t kGridLight = 192;

// The grey of view pixel (x, y) at `zoom`, counted from the view's top-left corner (which lies
// on a picture pixel's corner), or 0 where the grid leaves the pixel alone.
constexpr std::uint8_t GridShade(int x, int y, int zoom) {
  if (y % zoom == 0) return x % 2 == 0 ? kGridDark : kGridLight;
  if (x % zoom == 0) return y % 2 == 0 ? kGridDark : kGridLight;
  return 0;
}

// Lays the grid of `zoom` over the whole bitmap, its top-left pixel being a view's top-left.
// Nothing happens at zooms of 2 and less. Works on any pixel format (paletted bitmaps take the
// nearest palette entries).
void AddGridLines(Bitmap& bitmap, int zoom);

}  // namespace quillo
