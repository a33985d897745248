#pragma once
// Copying pixels between bitmaps: nearest-neighbour stretching with mirroring, and drawing
// with one colour transparent.

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo::raster {

// An interval per axis: from the first coordinate toward the second, which is excluded.
// {5, -1} on an axis therefore means pixels 5, 4, 3, 2, 1, 0 in that order.
struct Box {
  std::int64_t left, top, right, bottom;
};

// Copies source's `src` into target's `dest`, each destination pixel taking the source pixel
// nearest to its centre (rows and columns repeated or dropped, never blended). When the two
// run in opposite directions on an axis, the picture is mirrored on it. Pixels outside
// either bitmap are skipped. `transparent`, when given, is a colour whose source pixels leave
// the target as it was.
void StretchCopy(Bitmap& target, const Box& dest, const Bitmap& source, const Box& src,
                 const TColor* transparent = nullptr);

}  // namespace quillo::raster
