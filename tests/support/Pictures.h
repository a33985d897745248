#pragma once
// Helpers for tests of picture files: building byte fixtures and comparing what pictures show.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo::test {

// Little-endian bytes built field by field, for readable file fixtures.
class Bytes {
 public:
  Bytes() = default;
  Bytes(std::initializer_list<int> bytes) { Raw(bytes); }
  Bytes& U8(int v);
  Bytes& U16(int v);
  Bytes& U32(std::uint32_t v);
  Bytes& Raw(std::initializer_list<int> bytes);
  Bytes& Append(const Bytes& other);
  Bytes& Append(std::span<const std::uint8_t> bytes);
  Bytes& Zeros(std::size_t n);
  // Overwrites four bytes at an offset, for patching a field after the fact.
  Bytes& PutU32(std::size_t at, std::uint32_t v);
  Bytes& Truncate(std::size_t size);

  std::size_t Size() const { return data_.size(); }
  std::span<const std::uint8_t> Span() const { return data_; }
  operator std::span<const std::uint8_t>() const { return data_; }
  std::vector<std::uint8_t>& Vector() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

std::span<const std::uint8_t> AsBytes(const std::string& s);

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(Rgba, Rgba) = default;
};

// The colour and opacity a pixel shows: alpha from pf32bit, opaque otherwise.
Rgba RgbaAt(const Bitmap& b, int x, int y);

// Empty when both pictures have the same size and show the same pixels (fully transparent
// pixels match whatever their colour, channels may differ by `tolerance`); otherwise a
// description of the first difference.
std::string PictureDifference(const Bitmap& got, const Bitmap& want, int tolerance = 0);

// A PNG file of the picture (pf24bit or pf32bit, alpha kept), written with libpng.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture, bool interlaced = false);

// The start of a PNG file whose header claims `width` x `height` of 8-bit RGB; nothing follows.
std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t width, std::uint32_t height);

// A picture as rows of characters, one per pixel, for small expected grids: each colour of
// `colors` is named by the character of `legend` at the same place, others by '?', and fully
// transparent pixels by '_'.
std::vector<std::string> Grid(const Bitmap& b, const std::string& legend,
                              const std::vector<TColor>& colors);

}  // namespace quillo::test
