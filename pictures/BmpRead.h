#pragma once
// Reader for Windows bitmap files (.bmp), including the OS/2 variants.
//
// Reads 1, 2, 4, 8, 16, 24 and 32 bits per pixel, RLE8, RLE4 and OS/2 RLE24 (with moves and
// early ends), bit fields with or without alpha, OS/2 1.x and 2.x headers, Windows 3, V4 and V5
// headers, top-down rows, short, oversized or missing colour tables, an embedded PNG or JPEG
// file, and the first picture of an OS/2 bitmap array. What it gives:
//   1, 4, 8 bits  -> pf1bit, pf4bit, pf8bit with the file's colour table (2 bits -> pf4bit)
//   RLE8, RLE4    -> pf8bit, pf4bit; pixels the codes skip take colour index 0
//   16, 24, 32    -> pf24bit, or pf32bit when the file has an alpha mask (V4/V5 headers,
//                    alpha bit fields) and its alpha values are neither all zero (a writer
//                    that never filled them) nor all opaque. The unused fourth byte of plain
//                    32-bit pixels is not alpha, as Windows treats it.
//   embedded PNG or JPEG -> what ReadPng or ReadJpeg gives
// Bad input throws Exception with a text for the user ("The bitmap file is cut short." and
// others); no claimed size is trusted before it is checked against Bitmap's limits and
// against what the file can hold.

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/Bitmap.h"

namespace quillo {

// True when the data start like a bitmap file ("BM", or an OS/2 bitmap array "BA").
bool IsBmp(std::span<const std::uint8_t> data);

Bitmap ReadBmp(std::span<const std::uint8_t> data);
// The same, reusing the allocation of `into` (see Bitmap::Reset). On an exception `into` holds
// a valid picture of unspecified content.
void ReadBmp(std::span<const std::uint8_t> data, Bitmap& into);

// Reads an uncompressed 24-bit bitmap file, the kind photos are saved as, straight from the
// file into the picture's rows (the strides are equal), with no copy of the whole file in
// between; the same picture ReadBmp gives. False, with `into` untouched, for any other file
// (other kinds of bitmap, damaged headers, files that cannot be opened): ReadBmp then reads
// it and says what is wrong. A file that shrinks while it is read throws "cut short".
bool ReadBmpFileRows(const std::filesystem::path& path, Bitmap& into);

}  // namespace quillo
