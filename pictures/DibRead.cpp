/*
 * Decodes the info header, colour table and pixel data of a device-independent bitmap into a
 * Bitmap. ParseHeader comes first: it sorts the header by kind, checks size, depth, compression
 * and bit-field masks, and records where the colour table starts. ReadPalette reads the table from
 * that offset. DecodePixels then sends the pixel bytes to the uncompressed decoder or to the RLE
 * decoders, which share one code loop driven by a codes struct. Indexed results get their palette
 * last, extended so that every index in use names an entry.
 */
#include "pictures/DibRead.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pictures/LittleEndian.h"
#include "pictures/PixelRows.h"
#include "platform/Exception.h"

namespace quillo::dib {
namespace {

// RLE codes can describe a large picture in very few bytes (an early end leaves the rest
// undefined). A picture claiming far more pixels than its codes could plausibly cover is
// refused before its buffer is allocated: ordinary runs give at most 127 pixels a byte.
constexpr std::uint64_t kRleFreePixels = 1u << 16;
// Together with kRleFreePixels, a picture is refused when width times height exceeds the larger of
// 65536 and 1024 times the code bytes. 100 bytes of codes allow 102,400 pixels, so a 1000 x 1000
// claim is refused.
constexpr std::uint64_t kRlePixelsPerByte = 1024;

// Fields of an info header; the shortened OS/2 2.x headers leave out trailing fields, which
// then read as zero.
class HeaderFields {
 public:
  // size is the header's own length, so fields past it read as zero rather than as bytes of the
  // colour table that follows.
  HeaderFields(const std::uint8_t* header, std::size_t size) : header_(header), size_(size) {}
  std::uint16_t U16At(std::size_t at) const { return at + 2 <= size_ ? LoadU16(header_ + at) : 0; }
  std::uint32_t U32At(std::size_t at) const { return at + 4 <= size_ ? LoadU32(header_ + at) : 0; }

 private:
  const std::uint8_t* header_;
  std::size_t size_;
};

enum class HeaderKind { kOs2v1, kOs2v2, kWindows };

// Sizes 40, 52 and 56 lie in the OS/2 2.x range but are taken as Windows headers, because their
// cases come first. Any other size from 16 to 64 is OS/2 2.x, and the rest throw.
HeaderKind KindOfHeader(std::uint32_t size) {
  switch (size) {
    case 12:
      return HeaderKind::kOs2v1;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      return HeaderKind::kWindows;
    default:
      if (size >= 16 && size <= 64) return HeaderKind::kOs2v2;
      throw Exception(kUnsupportedHeader);
  }
}

bool ValidDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A channel's bits must be one run.
bool Contiguous(std::uint32_t mask) {
  // 0x03E0 shifts down to 0x1F, and 0x1F & 0x20 is zero, so it passes. 0x0505 shifts to 0x101, and
  // 0x101 & 0x102 is 0x100, so it fails. A zero mask is an absent channel.
  if (mask == 0) return true;
  const std::uint32_t run = mask >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255 with rounding so that the
// largest value of any width becomes 255.
class Channel {
 public:
  // Masks of up to ten bits get a table of every value; wider ones are scaled per pixel. A
  // five-bit channel has max 31, so 16 becomes (16 * 255 + 15) / 31 = 132 and 31 becomes 255. A
  // zero mask leaves max at zero, and the call operator returns before any division.
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    max_ = mask >> shift_;
    if (max_ < table_.size()) {
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = Scale(v);
    }
  }
  bool Present() const { return mask_ != 0; }
  std::uint32_t Raw(std::uint32_t pixel) const { return (pixel & mask_) >> shift_; }
  std::uint32_t Max() const { return max_; }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const std::uint32_t v = Raw(pixel);
    return max_ < table_.size() ? table_[v] : Scale(v);
  }

 private:
  std::uint8_t Scale(std::uint32_t v) const {
    return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + max_ / 2) / max_);
  }
  std::uint32_t mask_;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  std::array<std::uint8_t, 1024> table_{};
};

std::uint32_t LoadPixel(const std::uint8_t* p, int bytes) {
  return bytes == 2 ? LoadU16(p) : LoadU32(p);
}

// Rows of uncompressed pixels in the order of the picture, top first.
class SourceRows {
 public:
  // File rows are padded to whole 4-byte words, but the last stored row need only hold its pixel
  // bytes. Width 3 at 24 bits gives 9 bytes a row and a stride of 12, so two rows need 21 bytes.
  // ParseHeader makes the height at least one, so height - 1 does not wrap.
  SourceRows(std::span<const std::uint8_t> pixels, const Header& h)
      : base_(pixels.data()),
        stride_(static_cast<std::size_t>((std::uint64_t{unsigned(h.width)} * h.bitCount + 31) / 32 *
                                         4)),
        height_(h.height),
        topDown_(h.topDown) {
    const std::uint64_t rowBytes = (std::uint64_t{unsigned(h.width)} * h.bitCount + 7) / 8;
    const std::uint64_t needed = std::uint64_t{stride_} * (unsigned(h.height) - 1) + rowBytes;
    if (pixels.size() < needed) throw Exception(kCutShort);
  }
  const std::uint8_t* operator[](int y) const {
    // Without the top-down flag the file stores the bottom row first, so picture row 0 is the last
    // stored row.
    const int stored = topDown_ ? y : height_ - 1 - y;
    return base_ + stride_ * static_cast<std::size_t>(stored);
  }

 private:
  const std::uint8_t* base_;
  std::size_t stride_;
  int height_;
  bool topDown_;
};

// Evenly spaced grays from black to white: two bits give 0, 85, 170, 255.
std::vector<PaletteEntry> GrayRamp(int bits) {
  const int count = 1 << bits;
  std::vector<PaletteEntry> ramp(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (count - 1));
    ramp[static_cast<std::size_t>(i)] = {v, v, v};
  }
  return ramp;
}

// The largest colour index any pixel uses.
int HighestIndex(const Bitmap& b) {
  // The scan stops once an index reaches the largest the depth allows, since nothing can be
  // higher.
  const int limit = (1 << b.BitsPerPixel()) - 1;
  const std::size_t pixelBits = static_cast<std::size_t>(b.Width()) * b.BitsPerPixel();
  const std::size_t fullBytes = pixelBits / 8;
  int highest = 0;
  for (int y = 0; y < b.Height() && highest < limit; ++y) {
    const std::uint8_t* row = b.Row(y);
    int any = 0;
    switch (b.Format()) {
      case PixelFormat::pf8bit:
        highest = std::max<int>(highest, *std::max_element(row, row + b.Width()));
        break;
      case PixelFormat::pf4bit: {
        std::uint32_t seen = 0;  // bit i: index i occurs
        for (std::size_t i = 0; i < fullBytes; ++i)
          seen |= 1u << (row[i] >> 4) | 1u << (row[i] & 15);
        if (pixelBits % 8 != 0) seen |= 1u << (row[fullBytes] >> 4);
        // seen has bit i set for each index i found, so its bit width minus one is the highest
        // index: indices 2 and 9 give 0x204, bit width 10, highest 9.
        highest = std::max(highest, static_cast<int>(std::bit_width(seen)) - 1);
        break;
      }
      default:  // pf1bit: the trailing bits of a row are zero
        for (std::size_t i = 0; i < (pixelBits + 7) / 8; ++i) any |= row[i];
        highest = std::max(highest, any != 0 ? 1 : 0);
        break;
    }
  }
  return highest;
}

// A file without a colour table gets a gray ramp of its depth; a short table that pixels
// reach beyond gets black entries, so that every index names a colour.
void AttachPalette(Bitmap& into, std::vector<PaletteEntry> palette, int fileBits) {
  // Only the highest index actually used is checked. An 8-bit file with a 10-entry table whose
  // pixels reach index 12 gets a 13-entry table.
  if (palette.empty()) palette = GrayRamp(fileBits);
  if (palette.size() < (std::size_t{1} << fileBits)) {
    const auto highest = static_cast<std::size_t>(HighestIndex(into));
    if (highest >= palette.size()) palette.resize(highest + 1);
  }
  into.Palette() = std::move(palette);
}

void ClearTrailingBits(std::uint8_t* row, int width, int bits) {
  // 5 pixels at 1 bit use 5 bits of byte 0, and 0xFF00 >> 5 truncates to 0xF8, keeping exactly
  // those bits; HighestIndex relies on the rest being zero for pf1bit rows.
  const int used = static_cast<int>((static_cast<std::int64_t>(width) * bits) % 8);
  if (used != 0) {
    const std::size_t last = static_cast<std::size_t>(width) * bits / 8;
    row[last] &= static_cast<std::uint8_t>(0xFF00 >> used);
  }
}

void DecodeIndexed(const SourceRows& rows, const Header& h, Bitmap& into) {
  const auto format = static_cast<PixelFormat>(h.bitCount);
  into.Reset(h.width, h.height, format);
  const std::size_t rowBytes = (static_cast<std::size_t>(h.width) * h.bitCount + 7) / 8;
  for (int y = 0; y < h.height; ++y) {
    // Copies only a row's pixel bytes, not the file's padding, then clears bits past the last
    // pixel that the file may have left set.
    std::memcpy(into.Row(y), rows[y], rowBytes);
    ClearTrailingBits(into.Row(y), h.width, h.bitCount);
  }
}

// Two-bit pixels become nibbles of a pf4bit picture.
void DecodeTwoBit(const SourceRows& rows, const Header& h, Bitmap& into) {
  into.Reset(h.width, h.height, PixelFormat::pf4bit);
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = rows[y];
    std::uint8_t* dst = into.Row(y);
    // Cleared first because pixels are merged in with OR. Pixel x sits in byte x / 4, leftmost in
    // the top two bits; x = 5 reads bits 5 and 4 of byte 1 and lands in the low nibble of byte 2.
    std::memset(dst, 0, (static_cast<std::size_t>(h.width) + 1) / 2);
    for (int x = 0; x < h.width; ++x) {
      const int index = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      dst[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? index : index << 4);
    }
  }
}

void DecodeRgb24(const SourceRows& rows, const Header& h, Bitmap& into) {
  into.Reset(h.width, h.height, PixelFormat::pf24bit);
  for (int y = 0; y < h.height; ++y) SwapRedBlue24(rows[y], into.Row(y), h.width);
}

struct AlphaScan {
  bool anyNonZero = false;
  bool anyTransparent = false;  // below the largest value
};

// anyTransparent is set by any alpha value below the full mask. The scan ends after the first row
// where both flags are set, because the outcome can no longer change.
AlphaScan ScanAlpha(const SourceRows& rows, const Header& h, std::uint32_t alphaMask) {
  const int bytes = h.bitCount / 8;
  AlphaScan scan;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = rows[y];
    for (int x = 0; x < h.width; ++x, src += bytes) {
      const std::uint32_t a = LoadPixel(src, bytes) & alphaMask;
      scan.anyNonZero |= a != 0;
      scan.anyTransparent |= a != alphaMask;
    }
    if (scan.anyNonZero && scan.anyTransparent) break;
  }
  return scan;
}

void DecodeBitFields(const SourceRows& rows, const Header& h, std::array<std::uint32_t, 4> masks,
                     bool keepAlpha, Bitmap& into) {
  const int bytes = h.bitCount / 8;
  into.Reset(h.width, h.height, keepAlpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  // Standard 8-bit channels, with alpha in the top byte when it is kept, need only a byte reorder
  // per pixel instead of masking and scaling each channel.
  const bool plain32 = bytes == 4 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 &&
                       masks[2] == 0xFF && (!keepAlpha || masks[3] == 0xFF000000u);
  if (plain32) {
    for (int y = 0; y < h.height; ++y) {
      if (keepAlpha) {
        SwapRedBlue32(rows[y], into.Row(y), h.width);
      } else {
        SwapRedBlue32To24(rows[y], into.Row(y), h.width);
      }
    }
    return;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const int outBytes = keepAlpha ? 4 : 3;
  for (int y = 0; y < h.height; ++y) {
    const std::uint8_t* src = rows[y];
    std::uint8_t* dst = into.Row(y);
    // Output pixels are red, green, blue and, when kept, alpha, whatever positions the masks give
    // them in the file.
    for (int x = 0; x < h.width; ++x, src += bytes, dst += outBytes) {
      const std::uint32_t p = LoadPixel(src, bytes);
      dst[0] = red(p);
      dst[1] = green(p);
      dst[2] = blue(p);
      if (keepAlpha) dst[3] = alpha(p);
    }
  }
}

DecodeResult DecodeUncompressed(std::span<const std::uint8_t> pixels, const Header& h,
                                std::vector<PaletteEntry> palette, const DecodeOptions& options,
                                Bitmap& into) {
  const SourceRows rows(pixels, h);
  switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
      DecodeIndexed(rows, h, into);
      AttachPalette(into, std::move(palette), h.bitCount);
      return {};
    case 2:
      DecodeTwoBit(rows, h, into);
      AttachPalette(into, std::move(palette), 2);
      return {};
    case 24:
      DecodeRgb24(rows, h, into);
      return {};
    default:
      break;
  }
  std::array<std::uint32_t, 4> masks = h.masks;
  // The caller can declare the fourth byte of plain 32-bit pixels to be alpha; bit-field files
  // keep the masks they declare.
  if (options.fourthByteIsAlpha && h.bitCount == 32 && h.compression == Compression::kNone) {
    masks[3] = 0xFF000000u;
  }
  DecodeResult result;
  bool keepAlpha = false;
  // Alpha is kept only when some value is nonzero and some is below full, so all-zero or all-full
  // alpha decodes as pf24bit. alphaUsed still reports nonzero alpha when every pixel is opaque.
  if (masks[3] != 0) {
    const AlphaScan scan = ScanAlpha(rows, h, masks[3]);
    result.alphaUsed = scan.anyNonZero;
    keepAlpha = scan.anyNonZero && scan.anyTransparent;
  }
  DecodeBitFields(rows, h, masks, keepAlpha, into);
  return result;
}

// Run-length codes: a count and a value repeat the value; 0,0 ends a row, 0,1 ends the
// picture, 0,2,dx,dy moves right and down, 0,n followed by n literal pixels (padded to an even
// number of bytes) copies them. Rows count from the bottom unless the picture is top-down.
// Pixels beyond the width are dropped, codes beyond the height or the data end the picture.
struct Rle8 {
  // kValueBytes is the size of a run's value and LiteralBytes the bytes n literal pixels take.
  // WholePixels is how many complete pixels some bytes hold, used when literal data are cut short.
  static constexpr std::size_t kValueBytes = 1;
  static std::size_t LiteralBytes(std::size_t n) { return n; }
  static std::size_t WholePixels(std::size_t bytes) { return bytes; }
  static void Run(std::uint8_t* row, int x, int n, const std::uint8_t* v) {
    std::memset(row + x, v[0], static_cast<std::size_t>(n));
  }
  static void Literal(std::uint8_t* row, int x, int n, const std::uint8_t* src) {
    std::memcpy(row + x, src, static_cast<std::size_t>(n));
  }
};

struct Rle4 {
  static constexpr std::size_t kValueBytes = 1;
  static std::size_t LiteralBytes(std::size_t n) { return (n + 1) / 2; }
  static std::size_t WholePixels(std::size_t bytes) { return bytes * 2; }
  static void Put(std::uint8_t* row, int x, int index) {
    std::uint8_t& b = row[x >> 1];
    b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | index)
                : static_cast<std::uint8_t>((b & 0x0F) | index << 4);
  }
  static void Run(std::uint8_t* row, int x, int n, const std::uint8_t* v) {
    // A run alternates the two nibbles of its value: count 5 with 0x12 gives 1, 2, 1, 2, 1.
    for (int i = 0; i < n; ++i) Put(row, x + i, (i & 1) ? v[0] & 15 : v[0] >> 4);
  }
  static void Literal(std::uint8_t* row, int x, int n, const std::uint8_t* src) {
    for (int i = 0; i < n; ++i) Put(row, x + i, (i & 1) ? src[i >> 1] & 15 : src[i >> 1] >> 4);
  }
};

struct Rle24 {
  static constexpr std::size_t kValueBytes = 3;
  static std::size_t LiteralBytes(std::size_t n) { return 3 * n; }
  static std::size_t WholePixels(std::size_t bytes) { return bytes / 3; }
  static void Run(std::uint8_t* row, int x, int n, const std::uint8_t* v) {
    for (int i = 0; i < n; ++i) {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x + i);
      // Values in the codes are blue, green, red, as in the file; the picture stores red first.
      p[0] = v[2], p[1] = v[1], p[2] = v[0];
    }
  }
  static void Literal(std::uint8_t* row, int x, int n, const std::uint8_t* src) {
    SwapRedBlue24(src, row + 3 * static_cast<std::size_t>(x), n);
  }
};

template <class Codes>
void DecodeRle(std::span<const std::uint8_t> data, const Header& h, Bitmap& into) {
  const std::uint8_t* d = data.data();
  const std::size_t size = data.size();
  const int width = h.width;
  std::size_t pos = 0;
  int x = 0;
  int row = 0;
  auto rowAt = [&](int r) { return into.Row(h.topDown ? r : h.height - 1 - r); };
  // Every code needs at least two bytes, so a lone trailing byte ends decoding, as does reaching
  // the height.
  while (row < h.height && size - pos >= 2) {
    const int count = d[pos];
    if (count > 0) {
      if (size - pos - 1 < Codes::kValueBytes) break;
      if (x < width) Codes::Run(rowAt(row), x, std::min(count, width - x), d + pos + 1);
      x = std::min(x + count, width);
      pos += 1 + Codes::kValueBytes;
      continue;
    }
    const int code = d[pos + 1];
    pos += 2;
    if (code == 0) {  // end of row
      x = 0;
      ++row;
    } else if (code == 1) {  // end of picture
      break;
    } else if (code == 2) {  // move
      if (size - pos < 2) break;
      // A move can push row past the height; the loop test then ends decoding before that row is
      // used.
      x = std::min(x + d[pos], width);
      row += d[pos + 1];
      pos += 2;
    } else {  // literal pixels
      // Literal data are padded to an even byte count. 3 RLE8 pixels take 3 bytes plus 1, 5 RLE4
      // pixels take 3 plus 1, and 3 RLE24 pixels take 9 plus 1. When the data end inside a
      // literal, its complete pixels are still written before decoding stops.
      const std::size_t bytes = Codes::LiteralBytes(static_cast<std::size_t>(code));
      const std::size_t present = std::min(bytes, size - pos);
      const int n = static_cast<int>(std::min<std::size_t>(code, Codes::WholePixels(present)));
      if (x < width) Codes::Literal(rowAt(row), x, std::min(n, width - x), d + pos);
      x = std::min(x + code, width);
      if (present < bytes) break;
      pos += std::min(bytes + (bytes & 1), size - pos);
    }
  }
}

void DecodeCompressed(std::span<const std::uint8_t> pixels, const Header& h,
                      std::vector<PaletteEntry> palette, Bitmap& into) {
  // Checked before Reset, so a tiny file claiming a huge picture never has its buffer allocated.
  const std::uint64_t claimed = std::uint64_t{unsigned(h.width)} * unsigned(h.height);
  if (claimed > std::max(kRleFreePixels, kRlePixelsPerByte * pixels.size())) {
    throw Exception(kCutShort);
  }
  const PixelFormat format = h.compression == Compression::kRle8   ? PixelFormat::pf8bit
                             : h.compression == Compression::kRle4 ? PixelFormat::pf4bit
                                                                   : PixelFormat::pf24bit;
  into.Reset(h.width, h.height, format);
  // Pixels the codes never reach keep index 0, or black for RLE24, because the whole buffer is
  // zeroed first.
  if (into.SizeBytes() > 0) std::memset(into.Bits(), 0, into.SizeBytes());
  switch (h.compression) {
    case Compression::kRle8:
      DecodeRle<Rle8>(pixels, h, into);
      break;
    case Compression::kRle4:
      DecodeRle<Rle4>(pixels, h, into);
      break;
    default:
      DecodeRle<Rle24>(pixels, h, into);
      break;
  }
  if (IsPaletted(format)) AttachPalette(into, std::move(palette), h.bitCount);
}

}  // namespace

Header ParseHeader(std::span<const std::uint8_t> data, std::size_t offset) {
  // The first four bytes at offset give the header's own size, which selects its kind.
  if (offset > data.size() || data.size() - offset < 4) throw Exception(kCutShort);
  const std::uint32_t size = LoadU32(data.data() + offset);
  const HeaderKind kind = KindOfHeader(size);
  if (data.size() - offset < size) throw Exception(kCutShort);
  const HeaderFields f(data.data() + offset, size);

  Header h;
  h.size = size;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  // OS/2 1.x headers hold unsigned 16-bit width and height and colour entries of three bytes. The
  // other kinds hold signed 32-bit values, where a negative height marks top-down rows.
  if (kind == HeaderKind::kOs2v1) {
    width = f.U16At(4);
    height = f.U16At(6);
    h.bitCount = f.U16At(10);
    h.paletteEntrySize = 3;
  } else {
    width = static_cast<std::int32_t>(f.U32At(4));
    height = static_cast<std::int32_t>(f.U32At(8));
    h.bitCount = f.U16At(14);
    compression = f.U32At(16);
    h.sizeImage = f.U32At(20);
    colorsUsed = f.U32At(32);
  }
  if (width <= 0 || height == 0) throw Exception(kDamaged);
  h.topDown = height < 0;
  height = h.topDown ? -height : height;
  // Checked against Bitmap's limits before being narrowed to int.
  Bitmap::CheckSize(width, height);
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);

  // Compression 3 and 4 mean Huffman 1D and RLE24 in OS/2 2.x headers, bit fields and
  // JPEG in Windows ones.
  const bool os2 = kind == HeaderKind::kOs2v2;
  std::size_t maskCount = 0;
  switch (compression) {
    case 0:
      h.compression = Compression::kNone;
      break;
    case 1:
      h.compression = Compression::kRle8;
      break;
    case 2:
      h.compression = Compression::kRle4;
      break;
    case 3:
      if (os2) throw Exception(kUnsupportedCompression);
      h.compression = Compression::kBitFields;
      maskCount = 3;
      break;
    case 4:
      h.compression = os2 ? Compression::kRle24 : Compression::kJpeg;
      break;
    case 5:
      h.compression = Compression::kPng;
      break;
    case 6:
      h.compression = Compression::kBitFields;
      maskCount = 4;
      break;
    default:
      throw Exception(kUnsupportedCompression);
  }
  h.paletteOffset = offset + size;
  // Embedded PNG and JPEG data carry their own depth and size, so the depth and mask checks below
  // are skipped.
  if (h.compression == Compression::kPng || h.compression == Compression::kJpeg) return h;

  if (!ValidDepth(h.bitCount)) throw Exception(kUnsupportedDepth);
  const int required = h.compression == Compression::kRle8    ? 8
                       : h.compression == Compression::kRle4  ? 4
                       : h.compression == Compression::kRle24 ? 24
                                                              : 0;
  // Each RLE variant allows only its own depth.
  if (required != 0 && h.bitCount != required) throw Exception(kDamaged);
  if (h.compression == Compression::kBitFields && h.bitCount != 16 && h.bitCount != 32) {
    throw Exception(kDamaged);
  }

  // Defaults when no masks are read: five bits a channel for 16-bit pixels and eight for 32-bit
  // ones, neither with alpha.
  if (h.bitCount == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.bitCount == 32) h.masks = {0xFF0000, 0xFF00, 0xFF, 0};
  if (maskCount > 0) {
    // Windows headers from 52 bytes on hold the masks (56 bytes and more the alpha mask too);
    // the 40-byte header is followed by them.
    const std::size_t inHeader =
        kind == HeaderKind::kWindows && size >= 52 ? (size >= 56 ? 4 : 3) : 0;
    // A 40-byte header with compression 3 takes three masks from the 12 bytes after it, and the
    // colour table moves 12 bytes on. A 108-byte header holds all four, so its alpha mask is read
    // even with compression 3. A 52-byte header with compression 6 takes alpha from the 4 bytes
    // after it.
    const std::size_t following = maskCount > inHeader ? maskCount - inHeader : 0;
    // paletteOffset is at most data.size() here, because the whole header was checked to fit, so
    // the subtraction does not wrap.
    if (data.size() - h.paletteOffset < 4 * following) throw Exception(kCutShort);
    h.masks = {};
    for (std::size_t i = 0; i < 4; ++i) {
      if (i < inHeader) {
        h.masks[i] = f.U32At(40 + 4 * i);
      } else if (i < maskCount) {
        h.masks[i] = LoadU32(data.data() + h.paletteOffset + 4 * (i - inHeader));
      }
    }
    h.paletteOffset += 4 * following;
    const std::uint32_t inPixel = h.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (std::uint32_t& mask : h.masks) {
      // Bits beyond the pixel's width are dropped before the run test, so a 16-bit file's masks
      // never reach past bit 15.
      mask &= inPixel;
      if (!Contiguous(mask)) throw Exception(kDamaged);
    }
  }

  // Indexed depths default to the full table when colours used is zero; deeper pictures have a
  // table only when colours used names one.
  if (h.bitCount <= 8)
    h.paletteCount = colorsUsed != 0 ? colorsUsed : 1u << h.bitCount;
  else
    h.paletteCount = colorsUsed;
  return h;
}

std::vector<PaletteEntry> ReadPalette(std::span<const std::uint8_t> data, const Header& header,
                                      std::uint64_t count) {
  if (header.bitCount > 8 || header.paletteOffset >= data.size()) return {};
  // count is cut to the depth's full table and to the whole entries left in the data. 300 entries
  // at 8 bits become 256, and 100 bytes left with 4-byte entries allow 25. Entries are stored
  // blue, green, red.
  count = std::min<std::uint64_t>(count, 1u << header.bitCount);
  count = std::min<std::uint64_t>(count,
                                  (data.size() - header.paletteOffset) / header.paletteEntrySize);
  std::vector<PaletteEntry> palette(static_cast<std::size_t>(count));
  const std::uint8_t* p = data.data() + header.paletteOffset;
  for (auto& entry : palette) {
    entry = {p[2], p[1], p[0]};
    p += header.paletteEntrySize;
  }
  return palette;
}

DecodeResult DecodePixels(std::span<const std::uint8_t> pixels, const Header& header,
                          std::vector<PaletteEntry> palette, const DecodeOptions& options,
                          Bitmap& into) {
  switch (header.compression) {
    case Compression::kNone:
    case Compression::kBitFields:
      return DecodeUncompressed(pixels, header, std::move(palette), options, into);
    case Compression::kRle8:
    case Compression::kRle4:
    case Compression::kRle24:
      DecodeCompressed(pixels, header, std::move(palette), into);
      return {};
    // PNG and JPEG data are not decoded here; they reach the throw after the switch, which also
    // covers any value outside the enumerators.
    case Compression::kJpeg:
    case Compression::kPng:
      break;
  }
  throw Exception(kUnsupportedCompression);
}

}  // namespace quillo::dib
