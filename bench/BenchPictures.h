#pragma once
// Pictures for the codec benchmarks: a photo-like 4000 x 3000 picture (smooth gradients with
// fine noise, so encoders and decoders do realistic work) made once per process.

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/Bitmap.h"

namespace quillo::bench {

inline constexpr int kPhotoWidth = 4000;
inline constexpr int kPhotoHeight = 3000;

inline const Bitmap& PhotoPicture() {
  static const Bitmap picture = [] {
    Bitmap b(kPhotoWidth, kPhotoHeight);
    std::mt19937 random(7);
    for (int y = 0; y < b.Height(); ++y) {
      std::uint8_t* p = b.Row(y);
      for (int x = 0; x < b.Width(); ++x, p += 3) {
        const int noise = static_cast<int>(random() % 9) - 4;
        const int r = (x * 255 / b.Width() + (y / 300) * 20) % 256 + noise;
        const int g = (y * 255 / b.Height()) + noise;
        const int bl = ((x + y) / 16 % 2 ? 180 : 60) + noise;
        p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
        p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
        p[2] = static_cast<std::uint8_t>(std::clamp(bl, 0, 255));
      }
    }
    return b;
  }();
  return picture;
}

}  // namespace quillo::bench
