#pragma once
// The pieces of TrimBlankBorders, for effects that trim as they go.

#include <optional>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace quillo::effects {

// Rows whose pixels outside [from[y], to[y]) are known to be blank, so that a search for the
// picture's edges need not look at them. Empty spans: nothing is known.
struct KnownBlank {
  std::span<const int> from;
  std::span<const int> to;
};

// The smallest rectangle holding every pixel of a pf24bit picture that is not `blank`; none
// when the picture is blank all over (or empty).
std::optional<Rect> NonBlankBounds(const Bitmap& picture, TColor blank,
                                   const KnownBlank& known = {});

// The pixels of `area` (inside the pf24bit picture) as a picture of their own.
Bitmap Cropped(const Bitmap& picture, const Rect& area);

}  // namespace quillo::effects
