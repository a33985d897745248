#include "canvas/Magnifier.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "canvas/GridOverlay.h"
#include "pictures/PixelRows.h"

namespace quillo {
namespace {

constexpr std::uint32_t Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

constexpr std::uint32_t Grey(std::uint8_t v) {
  return Opaque(v, v, v);
}

// 32-bit picture pixels (red, green, blue, alpha ignored) -> output pixels, each `zoom` times.
void Widen32(const std::uint8_t* src, int count, int zoom, std::uint32_t* out) {
  for (int i = 0; i < count; ++i, src += 4, out += zoom) {
    // Bytes r, g, b, x read as one little-endian word and reversed give x, b, g, r... shifted
    // first, they give 0, r, g, b: the output's order.
    std::uint32_t word;
    std::memcpy(&word, src, 4);
    std::fill_n(out, zoom, 0xFF000000u | __builtin_bswap32(word << 8));
  }
}

// Picture row `y`, columns left..left+count-1, each pixel `zoom` times into `out`.
void WidenRow(const Bitmap& picture, int y, int left, int count, int zoom, std::uint32_t* out) {
  switch (picture.Format()) {
    case PixelFormat::pf24bit: {
      // Converted with the byte shuffle into the last `count` places of the output, then
      // spread forward: pixel i's copies end at or before its own place, so every pixel is
      // read before anything overwrites it.
      std::uint32_t* converted = out + std::size_t(count) * (zoom - 1);
      SwapRedBlue24To32Opaque(picture.Row(y) + std::size_t(left) * 3,
                              reinterpret_cast<std::uint8_t*>(converted), count);
      if (zoom > 1) {
        for (int i = 0; i < count; ++i)
          std::fill_n(out + std::size_t(i) * zoom, zoom, converted[i]);
      }
      break;
    }
    case PixelFormat::pf32bit:
      Widen32(picture.Row(y) + std::size_t(left) * 4, count, zoom, out);
      break;
    default:
      for (int i = 0; i < count; ++i, out += zoom) {
        const TColor c = picture.Pixel(left + i, y);
        std::fill_n(out, zoom, Opaque(RedOf(c), GreenOf(c), BlueOf(c)));
      }
      break;
  }
}

}  // namespace

void Magnify(const Bitmap& picture, const Rect& area, int zoom, bool grid, Point gridOrigin,
             MagnifyTarget target) {
  const Rect part = area.Intersected({0, 0, picture.Width(), picture.Height()});
  if (part.Empty() || zoom < 1) return;
  grid = grid && zoom >= kGridMinZoom;
  target.pixels += std::size_t(part.top - area.top) * zoom * target.stride +
                   std::size_t(part.left - area.left) * zoom;
  const int outWidth = part.Width() * zoom;
  const std::size_t rowBytes = std::size_t(outWidth) * sizeof(std::uint32_t);

  if (!grid) {
    for (int sy = 0; sy < part.Height(); ++sy) {
      std::uint32_t* first = target.pixels + std::size_t(sy) * zoom * target.stride;
      WidenRow(picture, part.top + sy, part.left, part.Width(), zoom, first);
      for (int r = 1; r < zoom; ++r) std::memcpy(first + r * target.stride, first, rowBytes);
    }
    return;
  }

  // The view's dots are counted from gridOrigin; this part may start elsewhere in it. Grid
  // rows and columns fall on multiples of zoom either way, only the parity of the dots moves.
  const int xParity = ((part.left - gridOrigin.x) * zoom) & 1;
  const int yParity = ((part.top - gridOrigin.y) * zoom) & 1;
  std::vector<std::uint32_t> gridRow(outWidth);
  for (int x = 0; x < outWidth; ++x) gridRow[x] = Grey(GridShade(x + xParity, 0, zoom));
  // A widened source row with its grid columns dotted for even view rows (dark) and odd ones.
  std::vector<std::uint32_t> evenRow(outWidth), oddRow(outWidth);
  const std::uint32_t dark = Grey(kGridDark), light = Grey(kGridLight);
  for (int sy = 0; sy < part.Height(); ++sy) {
    WidenRow(picture, part.top + sy, part.left, part.Width(), zoom, evenRow.data());
    std::memcpy(oddRow.data(), evenRow.data(), rowBytes);
    for (int x = 0; x < outWidth; x += zoom) {
      evenRow[x] = dark;
      oddRow[x] = light;
    }
    std::uint32_t* out = target.pixels + std::size_t(sy) * zoom * target.stride;
    std::memcpy(out, gridRow.data(), rowBytes);
    for (int r = 1; r < zoom; ++r) {
      const bool odd = ((sy * zoom + r + yParity) & 1) != 0;
      std::memcpy(out + r * target.stride, odd ? oddRow.data() : evenRow.data(), rowBytes);
    }
  }
}

}  // namespace quillo
