/*
 * Builds an uncompressed bitmap file from a Bitmap, either whole in memory or streamed to a file.
 * LayoutFor settles the depth, row stride, colour table and sizes once. PutHeaders writes both
 * headers and the table from that layout, and PutRow turns one picture row into its file form.
 * EncodeBmp and WriteBmpFile differ only in where the bytes go. Both call LayoutFor, then
 * PutHeaders, then PutRow for every row from the bottom picture row up.
 */
#include "pictures/BmpWrite.h"

#include <algorithm>
#include <cstring>

#include "pictures/PixelRows.h"
#include "platform/Exception.h"
#include "platform/FileBytes.h"

namespace quillo {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMeter = 3780;  // 96 dots per inch

// Everything the file needs from the picture's size and format, worked out before any byte is
// written, so that the total size is known for the header and for the buffer.
struct Layout {
  int bits = 0;
  std::size_t stride = 0;  // bytes of a file row, padding included
  std::vector<PaletteEntry> palette;
  std::size_t headerBytes = 0;  // both headers and the colour table
  std::size_t fileSize = 0;
};

// A paletted picture with no table gets its format's default table, and a table longer than the
// depth allows is cut to fit: 300 entries at 8 bits become 256.
Layout LayoutFor(const Bitmap& picture) {
  if (picture.Empty()) throw Exception("An empty picture cannot be saved as a bitmap file.");
  Layout layout;
  const PixelFormat format = IsPaletted(picture.Format()) ? picture.Format() : PixelFormat::pf24bit;
  layout.bits = BitsOf(format);
  layout.stride = Bitmap::StrideFor(picture.Width(), format);
  if (IsPaletted(format)) {
    layout.palette = picture.Palette().empty() ? DefaultPalette(format) : picture.Palette();
    layout.palette.resize(std::min(layout.palette.size(), std::size_t{1} << layout.bits));
  }
  layout.headerBytes = kFileHeaderSize + kInfoHeaderSize + 4 * layout.palette.size();
  layout.fileSize = layout.headerBytes + layout.stride * static_cast<std::size_t>(picture.Height());
  return layout;
}

// Little-endian writers; each returns the position just past what it wrote, so calls chain.
std::uint8_t* Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  return p + 2;
}

std::uint8_t* Put32(std::uint8_t* p, std::uint32_t v) {
  return Put16(Put16(p, v & 0xFFFF), v >> 16);
}

void PutHeaders(const Layout& layout, const Bitmap& picture, std::uint8_t* p) {
  const std::size_t pixelBytes = layout.fileSize - layout.headerBytes;
  const auto paletteSize = static_cast<std::uint32_t>(layout.palette.size());
  *p++ = 'B';
  *p++ = 'M';
  p = Put32(p, static_cast<std::uint32_t>(layout.fileSize));
  p = Put32(p, 0);
  p = Put32(p, static_cast<std::uint32_t>(layout.headerBytes));
  p = Put32(p, kInfoHeaderSize);
  p = Put32(p, static_cast<std::uint32_t>(picture.Width()));
  p = Put32(p, static_cast<std::uint32_t>(picture.Height()));  // positive: bottom-up rows
  p = Put16(p, 1);
  p = Put16(p, static_cast<std::uint32_t>(layout.bits));
  p = Put32(p, 0);  // uncompressed
  p = Put32(p, static_cast<std::uint32_t>(pixelBytes));
  p = Put32(p, kPixelsPerMeter);
  p = Put32(p, kPixelsPerMeter);
  // Colours used: 0 means the full table of the depth.
  p = Put32(p, paletteSize == (1u << layout.bits) ? 0 : paletteSize);
  p = Put32(p, 0);
  for (const PaletteEntry& e : layout.palette) {
    *p++ = e.b;
    *p++ = e.g;
    *p++ = e.r;
    *p++ = 0;
  }
}

// One file row; the padding and the bits past the last pixel are zero.
void PutRow(const Bitmap& picture, int y, const Layout& layout, std::uint8_t* dst) {
  const std::uint8_t* src = picture.Row(y);
  const int width = picture.Width();
  std::size_t used = 0;
  switch (picture.Format()) {
    // Both 24- and 32-bit rows become three bytes a pixel with red and blue exchanged; the 32-bit
    // case drops the fourth byte.
    case PixelFormat::pf24bit:
      SwapRedBlue24(src, dst, width);
      used = 3 * static_cast<std::size_t>(width);
      break;
    case PixelFormat::pf32bit:
      SwapRedBlue32To24(src, dst, width);
      used = 3 * static_cast<std::size_t>(width);
      break;
    default: {
      const std::size_t bits = static_cast<std::size_t>(width) * layout.bits;
      used = (bits + 7) / 8;
      std::memcpy(dst, src, used);
      // With 3 pixels at 1 bit, bits is 3, and 0xFF00 >> 3 truncates to 0xE0, keeping only the top
      // three bits of the last byte.
      if (bits % 8 != 0) dst[used - 1] &= static_cast<std::uint8_t>(0xFF00 >> (bits % 8));
      break;
    }
  }
  // Zeroes the rest of the stride, so padding never carries bytes left from an earlier row in a
  // reused buffer.
  std::memset(dst + used, 0, layout.stride - used);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture) {
  std::vector<std::uint8_t> out;
  EncodeBmp(picture, out);
  return out;
}

void EncodeBmp(const Bitmap& picture, std::vector<std::uint8_t>& out) {
  const Layout layout = LayoutFor(picture);
  out.resize(layout.fileSize);
  PutHeaders(layout, picture, out.data());
  std::uint8_t* row = out.data() + layout.headerBytes;
  // row moves forward through the buffer while y falls, so the bottom picture row is stored first.
  for (int y = picture.Height() - 1; y >= 0; --y, row += layout.stride) {
    PutRow(picture, y, layout, row);
  }
}

void WriteBmpFile(const std::filesystem::path& path, const Bitmap& picture) {
  const Layout layout = LayoutFor(picture);
  AtomicFileWriter file(path);
  std::vector<std::uint8_t> chunk(layout.headerBytes);
  PutHeaders(layout, picture, chunk.data());
  file.Write(chunk);
  // Rows go out in chunks of about a megabyte, not as one copy of the whole file.
  const std::size_t rowsPerChunk = std::max<std::size_t>(1, (1u << 20) / layout.stride);
  // A stride of 3000 bytes gives 349 rows a chunk; a stride over a megabyte still gives one row.
  chunk.resize(rowsPerChunk * layout.stride);
  for (int y = picture.Height() - 1; y >= 0;) {
    std::size_t filled = 0;
    // Fills the chunk until it is full or the top row is done; the last chunk is usually partial,
    // and only its filled bytes are written.
    for (; y >= 0 && filled < chunk.size(); --y, filled += layout.stride) {
      PutRow(picture, y, layout, chunk.data() + filled);
    }
    file.Write(chunk.data(), filled);
  }
  file.Commit();
}

}  // namespace quillo
