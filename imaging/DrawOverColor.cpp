/*
 * Flattens a picture into pf24bit. A pf32bit picture is blended, channel by channel, over a
 * background colour using its fourth byte as alpha; any other format is only converted.
 */
#include "imaging/DrawOverColor.h"

#include <cstdint>

namespace quillo {
Bitmap DrawOverColor(Bitmap picture, TColor background) {
  // Only pf32bit carries an alpha byte here. Any other format is converted in the by-value
  // parameter and returned.
  if (picture.Format() != PixelFormat::pf32bit) {
    picture.SetPixelFormat(PixelFormat::pf24bit);
    return picture;
  }
  Bitmap result;
  result.Reset(picture.Width(), picture.Height(), PixelFormat::pf24bit);
  const int back[3] = {RedOf(background), GreenOf(background), BlueOf(background)};
  const int width = picture.Width();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.Row(y);
    std::uint8_t* out = result.Row(y);
    for (int x = 0; x < width; ++x, p += 4, out += 3) {
      const int a = p[3];
      for (int c = 0; c < 3; ++c) {
        // Rounded blend. For example, channel 200 at alpha 128 over background 0 gives (25600 + 0
        // + 127) / 255 = 100.
        out[c] = static_cast<std::uint8_t>((p[c] * a + back[c] * (255 - a) + 127) / 255);
      }
    }
    // Padding bytes are part of what a writer stores; keep them defined.
    for (std::size_t i = std::size_t(width) * 3; i < result.Stride(); ++i) result.Row(y)[i] = 0;
  }
  return result;
}

}  // namespace quillo
