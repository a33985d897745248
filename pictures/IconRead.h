#pragma once
// Reader for Windows icon files (.ico; cursor files .cur share the layout).
//
// An icon file holds several pictures of the same icon. The reader shows the largest, and
// among equally large ones the one with the most bits per pixel. Entries are either bitmaps
// (1 to 32 bits per pixel, followed by a one-bit AND mask) or PNG files. The result is always
// pf32bit: pixels the AND mask takes out are transparent (alpha 0); 32-bit entries whose
// fourth bytes are not all zero use them as alpha and ignore the mask, as Windows does.
// Bad input throws Exception with a text for the user.

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"

namespace quillo {

// True when the data start with an icon or cursor directory.
bool IsIcon(std::span<const std::uint8_t> data);

Bitmap ReadIcon(std::span<const std::uint8_t> data);
void ReadIcon(std::span<const std::uint8_t> data, Bitmap& into);

}  // namespace quillo
