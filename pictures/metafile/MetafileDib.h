#pragma once
// Bitmaps inside metafile records, decoded by the program's own bitmap reader.

#include <QImage>
#include <cstdint>
#include <span>

#include "pictures/metafile/Gdi.h"

namespace quillo::metafile {

// Decodes a device-independent bitmap: `info` starts with its header and colour table,
// `bits` holds the pixels (or an embedded PNG or JPEG file). With usage DIB_PAL_COLORS (1)
// the colour table holds indices into `palette`. With `alpha`, 32-bit pixels keep their fourth
// byte as premultiplied alpha. A null image when the bitmap cannot be read or has more than
// maxPixels pixels.
QImage DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, int usage,
                 const LogPalette* palette, bool alpha, std::int64_t maxPixels);

// Where a DIB's source rectangle counts its rows from: StretchDIBits and SetDIBitsToDevice
// count them from the last row of a bottom-up bitmap. `ySrc` and `height` are the source
// rectangle's; the result is its top row in the decoded (top-down) picture.
double SourceTop(std::span<const std::uint8_t> info, int bitmapHeight, double ySrc, double height);

// The same for a packed bitmap (header, colour table and pixels in one block).
QImage DecodePackedDib(std::span<const std::uint8_t> dib, int usage, const LogPalette* palette,
                       std::int64_t maxPixels);

}  // namespace quillo::metafile
