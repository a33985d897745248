#pragma once
// Pictures with transparency (icons, PNG files, bitmaps with alpha) are loaded as pf32bit and
// keep their alpha until they are drawn over a background colour.

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo {

// The picture as pf24bit, drawn over `background`: each pixel blends with it by its alpha
// (straight alpha, rounded to nearest). Pictures without alpha are just converted; a pf24bit
// picture passed as an rvalue comes back without a copy.
Bitmap DrawOverColor(Bitmap picture, TColor background);

}  // namespace quillo
