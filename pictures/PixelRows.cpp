#include "pictures/PixelRows.h"

namespace quillo {

void SwapRedBlue24(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void SwapRedBlue32(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
  }
}

void Bgrx32ToRgb24(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

}  // namespace quillo
