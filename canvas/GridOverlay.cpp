/*
 * Writes each grid pixel's grey straight into 24- or 32-bit rows. Any other format is converted to
 * 24 bits, drawn on, then converted back with its own palette. That is how paletted bitmaps end up
 * with the nearest entries.
 */
#include "canvas/GridOverlay.h"

namespace quillo {

void AddGridLines(Bitmap& bitmap, int zoom) {
  if (zoom < kGridMinZoom || bitmap.Empty()) return;
  const PixelFormat format = bitmap.Format();
  const bool direct = format == PixelFormat::pf24bit || format == PixelFormat::pf32bit;
  Bitmap converted = direct ? Bitmap() : bitmap.ConvertedTo(PixelFormat::pf24bit);
  Bitmap& target = direct ? bitmap : converted;
  // This is 3 or 4 bytes per pixel. With 4, the fourth byte is made opaque.
  const int bytes = target.BitsPerPixel() / 8;
  for (int y = 0; y < target.Height(); ++y) {
    std::uint8_t* row = target.Row(y);
    for (int x = 0; x < target.Width(); ++x) {
      const std::uint8_t shade = GridShade(x, y, zoom);
      if (shade == 0) continue;
      std::uint8_t* px = row + x * bytes;
      px[0] = px[1] = px[2] = shade;
      if (bytes == 4) px[3] = 255;
    }
  }
  if (!direct) {
    converted.Palette() = bitmap.Palette();
    converted.SetPixelFormat(format);
    bitmap = std::move(converted);
  }
}

}  // namespace quillo
