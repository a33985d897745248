#pragma once
// The part of a Windows bitmap that .bmp files and icon entries share: the info header, the
// colour table and the pixels (a "device-independent bitmap"). BmpRead and IconRead wrap it.
//
// Header sizes read: 12 (OS/2 1.x), 16 to 64 (OS/2 2.x, possibly shortened), 40, 52 and 56
// (Windows 3 and its bit-field extensions), 108 (V4) and 124 (V5). Every value is checked
// before it is used; bad values throw Exception with a text for the user.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo::dib {

// User-facing texts, shared with the callers.
inline constexpr const char* kCutShort = "The bitmap file is cut short.";
inline constexpr const char* kDamaged = "The bitmap file is damaged.";
inline constexpr const char* kUnsupportedHeader = "Unsupported bitmap header.";
inline constexpr const char* kUnsupportedCompression = "Unsupported bitmap compression.";
inline constexpr const char* kUnsupportedDepth = "Unsupported bitmap bit depth.";

// kJpeg and kPng: the pixels are a whole JPEG or PNG file, which DecodePixels does not read.
enum class Compression { kNone, kRle8, kRle4, kRle24, kBitFields, kJpeg, kPng };

struct Header {
  std::size_t size = 0;  // bytes of the info header itself
  int width = 0;
  int height = 0;  // always positive; topDown gives the row order
  bool topDown = false;
  int bitCount = 0;
  Compression compression = Compression::kNone;
  // Red, green, blue and alpha masks of 16- and 32-bit pixels (the defaults when the file has
  // none; alpha 0 means no alpha channel).
  std::array<std::uint32_t, 4> masks{};
  std::size_t paletteOffset = 0;     // where the colour table starts, from the start of the data
  std::size_t paletteEntrySize = 4;  // 3 for OS/2 1.x
  std::uint64_t paletteCount = 0;    // entries the header claims (not yet checked against the data)
  std::uint32_t sizeImage = 0;       // bytes of compressed pixel data the header claims, or 0
};

// Parses the info header starting at data[offset]. Validates the dimensions (Bitmap::CheckSize
// among them), the depth and compression and the bit-field masks.
Header ParseHeader(std::span<const std::uint8_t> data, std::size_t offset);

// The colour table: at most `count` entries and never more than the data hold.
std::vector<PaletteEntry> ReadPalette(std::span<const std::uint8_t> data, const Header& header,
                                      std::uint64_t count);

struct DecodeOptions {
  // Icons keep alpha in the fourth byte of 32-bit pixels without saying so in the header.
  bool fourthByteIsAlpha = false;
};

struct DecodeResult {
  // True when the pixels had an alpha channel whose values are not all zero (all-zero alpha is
  // taken as a writer that left the channel unset, and the pixels read as opaque).
  bool alphaUsed = false;
};

// Decodes the pixels that start at `pixels` (everything from the first pixel byte to the end
// of the data) into `into`:
//   1, 4, 8 bits   -> pf1bit, pf4bit, pf8bit with `palette`;  2 bits -> pf4bit
//   16, 24, 32 bits -> pf24bit, or pf32bit when an alpha channel holds real transparency
//   RLE8, RLE4      -> pf8bit, pf4bit; pixels the codes skip take index 0
//   RLE24 (OS/2)    -> pf24bit; skipped pixels are black
// Paletted results get a gray ramp when the file has no colour table, and black entries added
// when pixels use indices beyond a short table.
DecodeResult DecodePixels(std::span<const std::uint8_t> pixels, const Header& header,
                          std::vector<PaletteEntry> palette, const DecodeOptions& options,
                          Bitmap& into);

}  // namespace quillo::dib
