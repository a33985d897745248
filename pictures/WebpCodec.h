#pragma once
// WebP files through libwebp.
//
// Reading gives pf24bit, or pf32bit (straight alpha) when the file has an alpha channel; an
// animation gives its first frame as shown (on a transparent canvas). The picture is decoded
// straight into its rows. Sizes are checked before anything large is allocated: Bitmap's
// limits, and at most kWebpPixelsPerByte pixels a byte of the file beyond kWebpFreePixels
// (libwebp's encoder packs a flat lossless picture into about 25,000 pixels a byte), so that
// a few bytes claiming a huge picture cannot make the reader take gigabytes.
//
// Writing is lossy at quality 75 with libwebp's other defaults, what `cwebp` writes by
// default for an opaque picture; other formats than pf24bit are converted first (alpha is
// dropped).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo {

inline constexpr int kWebpQuality = 75;
// The format's own limit on either side.
inline constexpr int kWebpMaxSide = 16383;
inline constexpr std::int64_t kWebpPixelsPerByte = 65536;
inline constexpr std::int64_t kWebpFreePixels = std::int64_t{1} << 22;

// "RIFF", a size, "WEBP".
bool IsWebp(std::span<const std::uint8_t> data);

// Throws Exception when the data are not a WebP file, DamagedPicture when they are one that
// cannot be shown (cut short, damaged, a size the file cannot hold).
Bitmap ReadWebp(std::span<const std::uint8_t> data);

// Throws Exception for an empty picture or one over kWebpMaxSide a side, before any work.
std::vector<std::uint8_t> EncodeWebp(const Bitmap& picture, int quality = kWebpQuality);

}  // namespace quillo
