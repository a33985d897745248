#pragma once
// The pieces of TrimBlankBorders, for effects that trim as they go.

#include <optional>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace quillo::effects {

// The smallest rectangle holding every pixel of a pf24bit picture that is not `blank`; none
// when the picture is blank all over (or empty).
std::optional<Rect> NonBlankBounds(const Bitmap& picture, TColor blank);

// The pixels of `area` (inside the pf24bit picture) as a picture of their own.
Bitmap Cropped(const Bitmap& picture, const Rect& area);

}  // namespace quillo::effects
