#pragma once
// Writer for PNG files, through libpng: what the clipboard offers other programs.

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/PngText.h"
#include "platform/Bitmap.h"

namespace quillo {

// zlib's fastest level with the cheap "sub" row filter: a large photo encodes in a fraction
// of the time of the default settings, and the file is still far smaller than a bitmap.
inline constexpr int kPngFastLevel = 1;

// A PNG file of the picture: pf32bit keeps its alpha (RGBA), every other format is written as
// 8-bit RGB. `texts` go before the pixels as uncompressed international text chunks (iTXt).
// Throws Exception for an empty picture or a keyword PNG does not allow, and std::bad_alloc
// without memory.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture, int compressionLevel = kPngFastLevel,
                                    std::span<const PngText> texts = {});

}  // namespace quillo
