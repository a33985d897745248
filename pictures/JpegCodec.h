#pragma once
// JPEG files through libjpeg-turbo.
//
// Reading accepts baseline, progressive, arithmetic-coded, grayscale, RGB, CMYK and YCCK files
// (Adobe's inverted CMYK included) and gives a pf24bit picture. A file cut short keeps the rows
// decoded so far and shows the rest in the decoder's middle gray, as most viewers do; libjpeg
// reports that as a warning, not an error. Any other fault ends in an Exception whose text
// names what went wrong.
//
// Writing keeps libjpeg's defaults apart from the quality: YCbCr 4:2:0, the standard Huffman
// tables, baseline, a JFIF header. The bytes are those `cjpeg -quality 75` writes for the same
// pixels.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo {

inline constexpr int kJpegQuality = 75;

struct JpegReadLimits {
  // Pictures with more pixels are refused before anything is allocated.
  std::int64_t maxPixels = Bitmap::kMaxPixels;
  // Progressive files with more scans are refused: each scan walks the whole picture.
  int maxScans = 1000;
};

// Throws Exception when the data are not a JPEG file libjpeg can decode.
Bitmap ReadJpeg(std::span<const std::uint8_t> data, const JpegReadLimits& limits = {});
// The same, reusing the allocation of `into` (see Bitmap::Reset); filling fresh memory costs
// more than decoding into memory already touched. On an exception `into` holds a valid picture
// of unspecified content.
void ReadJpeg(std::span<const std::uint8_t> data, Bitmap& into, const JpegReadLimits& limits = {});
Bitmap ReadJpegFile(const std::filesystem::path& path);

// Any pixel format; paletted and 32-bit pictures are converted first (alpha is dropped).
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality = kJpegQuality);
// The same bytes streamed into a file through AtomicFileWriter as they are made, without the
// whole file in memory. Throws Exception naming the file when it cannot be written.
void WriteJpegFile(const std::filesystem::path& path, const Bitmap& picture,
                   int quality = kJpegQuality);

}  // namespace quillo
