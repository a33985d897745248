#pragma once
// Drawing a floating selection over the picture under it, and the step that makes a free-form
// selection rectangular.
//
// A floating image may lie anywhere, partly or wholly beyond the picture, at negative
// positions too: only the pixels that fall on the picture are touched, and positions are
// taken in 64 bits, so no position reaches memory outside either bitmap.

#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo {

enum class TComposeMode : std::uint8_t {
  cmOpaque,    // every floating pixel replaces the picture's
  cmAnd,       // each channel becomes the bitwise AND of both: white shows the picture
  cmColorKey,  // floating pixels of exactly the key colour leave the picture as it is
};

// Draws `floating` with its top-left corner at (x, y) of `target` in `mode` (`key` is used by
// cmColorKey only). Both are made pf24bit first if they are not.
void ComposeFloating(Bitmap& target, Bitmap& floating, std::int64_t x, std::int64_t y,
                     TComposeMode mode, TColor key);

// Copies the pixels of `source` inside the rectangle at (x, y), width x height, onto `target`,
// clipped to the picture, so that a move redraws only where the floating image was. When the
// two differ in size or format, or the format is paletted, `target` becomes a whole copy of
// `source`.
void RestoreArea(Bitmap& target, const Bitmap& source, std::int64_t x, std::int64_t y,
                 std::int64_t width, std::int64_t height);

// Makes the pixels of `floating` that are exactly `key` opaque without changing what the
// picture shows: composed over `under` (top-left at (x, y)) in `shownAs` with that key, they
// showed the picture through them; now they hold what was shown there. With cmColorKey the
// pixels of `under` beneath them go with them, `under` taking `fill` there; with cmAnd they
// take `under` AND key and `under` stays. Key pixels beyond `under` take `fill`. Both are made
// pf24bit first if they are not.
void TakeUnderKey(Bitmap& floating, Bitmap& under, std::int64_t x, std::int64_t y,
                  TComposeMode shownAs, TColor key, TColor fill);

}  // namespace quillo
