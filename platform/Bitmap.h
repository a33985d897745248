#pragma once
// A picture in memory, as a device-independent bitmap of one of five pixel formats.
//
// Layout: rows top to bottom, each row padded to a multiple of 4 bytes (Stride()).
//   pf1bit, pf4bit, pf8bit: colour indices, the leftmost pixel in the highest bits of a byte;
//                           Palette() holds up to 2^bits entries.
//   pf24bit: three bytes a pixel in the order red, green, blue.
//   pf32bit: four bytes a pixel in the order red, green, blue, alpha (straight, not
//            premultiplied; 255 is opaque).
// Bitmap is a value: copies are deep, moves are cheap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/LargeBlock.h"

namespace quillo {

enum class PixelFormat : std::uint8_t {
  pf1bit = 1,
  pf4bit = 4,
  pf8bit = 8,
  pf24bit = 24,
  pf32bit = 32
};

constexpr int BitsOf(PixelFormat f) {
  return static_cast<int>(f);
}
constexpr bool IsPaletted(PixelFormat f) {
  return BitsOf(f) <= 8;
}

class Bitmap {
 public:
  // Limits that keep every size computation in range and every allocation sane. A reader
  // checks a claimed size against them (CheckSize) before it allocates anything.
  static constexpr int kMaxSide = 65535;
  static constexpr std::int64_t kMaxPixels = 268435456;  // 2^28

  // Throws Exception with a message naming the size when width x height is negative or beyond
  // the limits above.
  static void CheckSize(std::int64_t width, std::int64_t height);
  // Bytes per row for a width and format, 4-byte aligned.
  static std::size_t StrideFor(int width, PixelFormat format);

  Bitmap() = default;  // 0 x 0, pf24bit
  // All bytes zero: black for pf24bit, transparent black for pf32bit, index 0 otherwise.
  Bitmap(int width, int height, PixelFormat format = PixelFormat::pf24bit);
  static Bitmap Filled(int width, int height, TColor color);  // pf24bit

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap() = default;

  // Changes size and format, keeping the allocation when it is large enough. The pixel
  // contents afterwards are unspecified: for callers that overwrite every row.
  void Reset(int width, int height, PixelFormat format = PixelFormat::pf24bit);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  int BitsPerPixel() const { return BitsOf(format_); }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::size_t Stride() const { return stride_; }
  std::size_t SizeBytes() const { return stride_ * static_cast<std::size_t>(height_); }
  std::uint8_t* Row(int y) { return data_.get() + stride_ * static_cast<std::size_t>(y); }
  const std::uint8_t* Row(int y) const {
    return data_.get() + stride_ * static_cast<std::size_t>(y);
  }
  std::uint8_t* Bits() { return data_.get(); }
  const std::uint8_t* Bits() const { return data_.get(); }

  std::vector<PaletteEntry>& Palette() { return palette_; }
  const std::vector<PaletteEntry>& Palette() const { return palette_; }

  // The colour of a pixel inside the bitmap; an index beyond the palette reads as black,
  // alpha is ignored.
  TColor Pixel(int x, int y) const;
  // Sets a pixel inside the bitmap (outside: nothing). Paletted formats take the nearest
  // palette entry; pf32bit becomes opaque.
  void SetPixel(int x, int y, TColor color);
  // Colour index of a paletted pixel, and its writer.
  int Index(int x, int y) const;
  void SetIndex(int x, int y, int index);

  void Fill(TColor color);

  // Converts in place. Towards a paletted format each pixel takes the nearest entry of the
  // current palette (a standard palette when there is none: black/white, the 16 VGA colours,
  // or a 6x6x6 cube with grays); towards pf24bit alpha is dropped; towards pf32bit pixels are
  // opaque.
  void SetPixelFormat(PixelFormat format);
  Bitmap ConvertedTo(PixelFormat format) const;

  // Same size, format, palette and pixels (row padding ignored).
  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  void Allocate(int width, int height, PixelFormat format, bool zero);
  int NearestIndex(TColor color) const;

  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  std::size_t stride_ = 0;
  std::size_t capacity_ = 0;
  LargeBlock data_;
  std::vector<PaletteEntry> palette_;
};

// The standard palette used when a paletted format is made without a palette of its own.
std::vector<PaletteEntry> DefaultPalette(PixelFormat format);

}  // namespace quillo
