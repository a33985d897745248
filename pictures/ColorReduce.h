#pragma once
// Colour reduction for saving 1-, 4- and 8-bit bitmaps.
//
// The 16- and 256-colour reductions are an adaptive quantiser: every channel is coarsened to
// the levels of QuantizeLevel with a step s = 8, 10, 12, ... until the picture holds at most
// N distinct colours. The colour table lists those colours in rising order of
// blue * 65536 + green * 256 + red and is filled up to N entries with black; every pixel takes
// the index of its quantised colour. Even a picture with few colours is quantised at step 8,
// so its colours may move slightly (128 becomes 132; 0 and 255 stay).

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo {

// The channel quantiser: with L = ceil(256 / step) levels and q = value / step, the level
// q * step + q * step / (L - 1), at most 255. Step 0 leaves the value as it is.
std::uint8_t QuantizeLevel(std::uint8_t value, std::uint8_t step);

// Both switch `bitmap` to pf24bit (changing nothing else) and return a new pf8bit bitmap with a
// 256-entry palette, or a pf4bit bitmap with a 16-entry palette.
Bitmap ReduceTo256Colors(Bitmap& bitmap);
Bitmap ReduceTo16Colors(Bitmap& bitmap);

// The step the reductions choose for a pf24bit picture and a colour limit.
int ReductionStep(const Bitmap& rgb, int maxColors);

// A palette of two entries, first at index 0.
std::vector<PaletteEntry> MakeTwoColorPalette(TColor first, TColor second);

// A pf1bit bitmap with the palette white, black: each pixel takes the nearer of the two
// (black when red + green + blue <= 382), without dithering.
Bitmap ReduceToTwoColors(const Bitmap& bitmap);

}  // namespace quillo
