#pragma once
// Writer for Windows bitmap files: uncompressed, a 40-byte Windows 3 info header, rows bottom
// to top. The depth follows the picture's format: pf1bit, pf4bit and pf8bit are written with 1,
// 4 and 8 bits per pixel and their colour table, pf24bit with 24 bits; pf32bit is written with
// 24 bits and its alpha dropped (callers draw transparent pictures over a background first).
// Every file that EncodeBmp writes, ReadBmp reads back to the same picture.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo {

// Throws Exception for an empty picture, which no bitmap file can hold.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture);
// The same into `out`, whose allocation is reused when it is large enough.
void EncodeBmp(const Bitmap& picture, std::vector<std::uint8_t>& out);

// Writes the file through a temporary file renamed over the target (AtomicFileWriter), row by
// row, so a failed write leaves any earlier file whole. Throws Exception on failure.
void WriteBmpFile(const std::filesystem::path& path, const Bitmap& picture);

}  // namespace quillo
