/*
 * Holds a picture as one block of padded rows and provides pixel access, filling and format
 * conversion over it. Allocate is the one place that sets size, format, stride and palette,
 * reusing the block when it is big enough, and constructors, copy assignment and conversions go
 * through it. Pixels are read through Row, Index or Pixel and written through SetIndex or
 * SetPixel, which map colours to palette entries with NearestIndex. SetPixelFormat builds a second
 * bitmap and moves it over this one, so a conversion never writes into the pixels it is reading.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Exception.h"

namespace quillo {

// The product is formed in 64 bits, so even 65535 x 65535 cannot overflow; 20000 x 20000 passes
// the side test, but its 400,000,000 pixels exceed 2^28 and throw.
void Bitmap::CheckSize(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels) {
    throw Exception("The picture is too large (" + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels).");
  }
}

std::size_t Bitmap::StrideFor(int width, PixelFormat format) {
  // Rounds the row's bit count up to whole 32-bit words: width 3 in pf24bit is 72 bits, (72 + 31)
  // / 32 = 3 words, 12 bytes; width 5 in pf1bit is one word, 4 bytes.
  const std::size_t bits = static_cast<std::size_t>(width) * BitsOf(format);
  return (bits + 31) / 32 * 4;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) {
  Allocate(width, height, format, true);
}

Bitmap Bitmap::Filled(int width, int height, TColor color) {
  Bitmap b;
  b.Allocate(width, height, PixelFormat::pf24bit, false);
  b.Fill(color);
  return b;
}

Bitmap::Bitmap(const Bitmap& other) {
  *this = other;
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this == &other) return *this;
  // Takes only the source's size and format, so a larger block already held here is reused; the
  // palette Allocate kept or defaulted is then overwritten by the source's.
  Allocate(other.width_, other.height_, other.format_, false);
  if (other.SizeBytes() > 0) std::memcpy(data_.get(), other.data_.get(), other.SizeBytes());
  palette_ = other.palette_;
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept {
  *this = std::move(other);
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this == &other) return *this;
  // Each source field returns to its default, leaving a valid 0 x 0 pf24bit bitmap with zero
  // capacity, so its next Allocate requests a new block.
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  format_ = std::exchange(other.format_, PixelFormat::pf24bit);
  stride_ = std::exchange(other.stride_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  data_ = std::move(other.data_);
  palette_ = std::move(other.palette_);
  return *this;
}

void Bitmap::Reset(int width, int height, PixelFormat format) {
  Allocate(width, height, format, false);
}

void Bitmap::Allocate(int width, int height, PixelFormat format, bool zero) {
  CheckSize(width, height);
  const std::size_t stride = StrideFor(width, format);
  const std::size_t bytes = stride * static_cast<std::size_t>(height);
  // The block only grows: a smaller picture keeps the old block, and capacity_ records its real
  // size so that Reset and copy assignment can reuse it.
  if (bytes > capacity_) {
    data_ = AllocateLargeBlock(bytes);
    capacity_ = bytes;
  }
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = stride;
  // Without zeroing, the bytes keep whatever they held, so callers passing false must write every
  // row themselves.
  if (zero && bytes > 0) std::memset(data_.get(), 0, bytes);
  if (IsPaletted(format)) {
    if (palette_.empty()) palette_ = DefaultPalette(format);
  } else {
    palette_.clear();
  }
}

int Bitmap::Index(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (format_) {
    case PixelFormat::pf1bit:
      // The leftmost pixel is in the highest bit: x = 10 reads byte 1, bit 7 - 2 = 5. Unlike
      // SetIndex, this does not test bounds.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case PixelFormat::pf4bit:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case PixelFormat::pf8bit:
      return row[x];
    default:
      return 0;
  }
}

void Bitmap::SetIndex(int x, int y, int index) {
  if (!Contains(x, y)) return;
  std::uint8_t* row = Row(y);
  switch (format_) {
    case PixelFormat::pf1bit: {
      const int bit = 7 - (x & 7);
      row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << bit)) | ((index & 1) << bit));
      break;
    }
    case PixelFormat::pf4bit: {
      std::uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F))
                     : static_cast<std::uint8_t>((byte & 0x0F) | ((index & 0x0F) << 4));
      break;
    }
    case PixelFormat::pf8bit:
      row[x] = static_cast<std::uint8_t>(index);
      break;
    default:
      break;
  }
}

TColor Bitmap::Pixel(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (format_) {
    case PixelFormat::pf24bit: {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      return RGB(p[0], p[1], p[2]);
    }
    case PixelFormat::pf32bit: {
      const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      return RGB(p[0], p[1], p[2]);
    }
    default: {
      const auto i = static_cast<std::size_t>(Index(x, y));
      return i < palette_.size() ? ToColor(palette_[i]) : clBlack;
    }
  }
}

void Bitmap::SetPixel(int x, int y, TColor color) {
  if (!Contains(x, y)) return;
  std::uint8_t* row = Row(y);
  switch (format_) {
    case PixelFormat::pf24bit: {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = RedOf(color), p[1] = GreenOf(color), p[2] = BlueOf(color);
      break;
    }
    case PixelFormat::pf32bit: {
      std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      p[0] = RedOf(color), p[1] = GreenOf(color), p[2] = BlueOf(color), p[3] = 255;
      break;
    }
    default:
      SetIndex(x, y, NearestIndex(color));
      break;
  }
}

int Bitmap::NearestIndex(TColor color) const {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const long dr = long(palette_[i].r) - RedOf(color);
    const long dg = long(palette_[i].g) - GreenOf(color);
    const long db = long(palette_[i].b) - BlueOf(color);
    const long d = dr * dr + dg * dg + db * db;
    // Strict less-than keeps the lowest index among equal distances, and an exact match ends the
    // search; an empty palette yields 0. Mid-gray 100,100,100 against the pf1bit palette is 30000
    // from black and 72075 from white, so it takes 0.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

void Bitmap::Fill(TColor color) {
  if (Empty()) return;
  if (IsPaletted(format_)) {
    const int index = NearestIndex(color);
    for (int x = 0; x < width_; ++x) SetIndex(x, 0, index);
  } else if (format_ == PixelFormat::pf24bit) {
    std::uint8_t* row = Row(0);
    for (int x = 0; x < width_; ++x) {
      row[3 * x] = RedOf(color), row[3 * x + 1] = GreenOf(color), row[3 * x + 2] = BlueOf(color);
    }
  } else {
    std::uint8_t* row = Row(0);
    for (int x = 0; x < width_; ++x) {
      row[4 * x] = RedOf(color), row[4 * x + 1] = GreenOf(color), row[4 * x + 2] = BlueOf(color);
      row[4 * x + 3] = 255;
    }
  }
  // Row 0 now holds the finished pattern, and whole strides are copied because every row has the
  // same layout; with height 1 nothing is copied.
  for (int y = 1; y < height_; ++y) std::memcpy(Row(y), Row(0), stride_);
}

Bitmap Bitmap::ConvertedTo(PixelFormat format) const {
  Bitmap copy = *this;
  copy.SetPixelFormat(format);
  return copy;
}

namespace {

// The red, green, blue bytes of every colour index a format can hold; indices beyond the
// palette read as black, as Pixel gives them.
std::array<std::array<std::uint8_t, 3>, 256> IndexColors(const std::vector<PaletteEntry>& palette) {
  std::array<std::array<std::uint8_t, 3>, 256> table{};
  for (std::size_t i = 0; i < std::min<std::size_t>(palette.size(), 256); ++i) {
    table[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  return table;
}

// Converts one row to 24 or 32 bits (OutBytes 3 or 4); every pixel byte of `out` is written.
template <int Bits, int OutBytes>
void RowToDirect(const std::uint8_t* in, const std::array<std::array<std::uint8_t, 3>, 256>& colors,
                 int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += OutBytes) {
    const std::uint8_t* rgb = nullptr;
    if constexpr (Bits == 1) {
      rgb = colors[(in[x >> 3] >> (7 - (x & 7))) & 1].data();
    } else if constexpr (Bits == 4) {
      rgb = colors[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4].data();
    } else if constexpr (Bits == 8) {
      rgb = colors[in[x]].data();
    } else {
      // For direct input, rgb points at the pixel's own first three bytes, so a pf32bit source
      // loses its alpha byte here.
      rgb = in + Bits / 8 * static_cast<std::size_t>(x);
    }
    out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2];
    if constexpr (OutBytes == 4) out[3] = 255;
  }
}

template <int OutBytes>
void RowToDirect(const std::uint8_t* in, PixelFormat from,
                 const std::array<std::array<std::uint8_t, 3>, 256>& colors, int width,
                 std::uint8_t* out) {
  switch (from) {
    case PixelFormat::pf1bit:
      return RowToDirect<1, OutBytes>(in, colors, width, out);
    case PixelFormat::pf4bit:
      return RowToDirect<4, OutBytes>(in, colors, width, out);
    case PixelFormat::pf8bit:
      return RowToDirect<8, OutBytes>(in, colors, width, out);
    case PixelFormat::pf24bit:
      return RowToDirect<24, OutBytes>(in, colors, width, out);
    case PixelFormat::pf32bit:
      return RowToDirect<32, OutBytes>(in, colors, width, out);
  }
}

}  // namespace

void Bitmap::SetPixelFormat(PixelFormat format) {
  if (format == format_) return;
  Bitmap result;
  if (!IsPaletted(format)) {
    // Towards 24 or 32 bits every byte is written row by row: no clearing first, paletted
    // pixels through a table of their colours.
    result.Allocate(width_, height_, format, false);
    const auto colors = IndexColors(palette_);
    const int outBytes = BitsOf(format) / 8;
    // These are the bytes of pixel data per row, and the rest of the stride is padding, zeroed
    // below because Allocate left it unwritten: width 3 in pf24bit uses 9 of 12 bytes.
    const std::size_t used = static_cast<std::size_t>(width_) * outBytes;
    for (int y = 0; y < height_; ++y) {
      if (outBytes == 3) {
        RowToDirect<3>(Row(y), format_, colors, width_, result.Row(y));
      } else {
        RowToDirect<4>(Row(y), format_, colors, width_, result.Row(y));
      }
      std::memset(result.Row(y) + used, 0, result.stride_ - used);
    }
    *this = std::move(result);
    return;
  }
  // A paletted source hands on its own palette; a direct source, or a paletted one without
  // entries, gets the target's standard palette.
  result.palette_ = palette_.empty() || !IsPaletted(format_) ? DefaultPalette(format) : palette_;
  // A palette longer than the target can index is cut to its first 2^bits entries, for example 256
  // down to 16 for pf4bit.
  if (result.palette_.size() > (std::size_t{1} << BitsOf(format))) {
    result.palette_.resize(std::size_t{1} << BitsOf(format));
  }
  // Allocate runs after the palette is set so it finds a non-empty palette and keeps it. Zeroing
  // matters because SetIndex merges sub-byte pixels into the bits already in the byte.
  result.Allocate(width_, height_, format, true);
  // Nearest-entry search is the slow part of a reduction; pictures repeat colours a lot,
  // so remember the last answers in a small direct-mapped cache.
  std::array<std::pair<TColor, int>, 4096> cache;
  // 0xFFFFFFFF has its top byte set, which Pixel never returns, so an unused slot can never match
  // a real colour.
  cache.fill({0xFFFFFFFFu, 0});
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TColor c = Pixel(x, y);
      // Folds bits 12 and up onto the low 12 to spread colours over 4096 slots; pure red 0x0000FF
      // lands in slot 255. A clash replaces the slot's entry.
      auto& slot = cache[(c ^ (c >> 12)) & 4095];
      if (slot.first != c) slot = {c, result.NearestIndex(c)};
      result.SetIndex(x, y, slot.second);
    }
  }
  *this = std::move(result);
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_ || a.format_ != b.format_ ||
      a.palette_ != b.palette_) {
    return false;
  }
  // Compares the bytes that hold pixels, rounded up to whole bytes: width 5 in pf4bit compares 3
  // bytes a row, so the unused low nibble of the last byte counts, while the stride padding does
  // not.
  const std::size_t used = (static_cast<std::size_t>(a.width_) * BitsOf(a.format_) + 7) / 8;
  for (int y = 0; y < a.height_; ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), used) != 0) return false;
  }
  return true;
}

std::vector<PaletteEntry> DefaultPalette(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf1bit:
      return {{0, 0, 0}, {255, 255, 255}};
    case PixelFormat::pf4bit:
      return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
              {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    case PixelFormat::pf8bit: {
      std::vector<PaletteEntry> p;
      p.reserve(256);
      // Builds 216 entries, every mix of six levels 0, 51, ..., 255 per channel, with blue varying
      // fastest.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            p.push_back({std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51)});
      // Adds 40 grays to reach 256 entries, from 6 at i = 0 up to 248 at i = 39, so they leave out
      // the black and white already in the cube.
      for (int i = 0; i < 40; ++i) {
        const auto v = static_cast<std::uint8_t>((i + 1) * 255 / 41);
        p.push_back({v, v, v});
      }
      return p;
    }
    default:
      return {};
  }
}

}  // namespace quillo
