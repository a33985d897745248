#pragma once
// Reader for PNG files, through libpng.
//
// Every PNG reads as 8 bits a channel: pf32bit when the file has an alpha channel or a
// transparency chunk (alpha kept, straight), otherwise pf24bit. Palettes, gray levels, 16-bit
// channels and interlacing are all expanded by libpng. Damaged or cut-short data and sizes
// beyond Bitmap's limits throw Exception before anything large is allocated.

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/PngText.h"
#include "platform/Bitmap.h"

namespace quillo {

// True when the data start with the eight-byte PNG signature.
bool IsPng(std::span<const std::uint8_t> data);

Bitmap ReadPng(std::span<const std::uint8_t> data);
// The same, reusing the allocation of `into` (see Bitmap::Reset). On an exception `into` holds
// a valid picture of unspecified content.
void ReadPng(std::span<const std::uint8_t> data, Bitmap& into);
// The same, reading the file to its end chunk: a file cut anywhere is "cut short", and the
// text chunks before and after the pixels (tEXt, zTXt, iTXt, in file order; one whose check
// sum fails is left out) go to `texts`.
void ReadPng(std::span<const std::uint8_t> data, Bitmap& into, std::vector<PngText>& texts);

}  // namespace quillo
