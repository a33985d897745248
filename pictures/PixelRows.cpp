#include "pictures/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLO_PIXEL_ROWS_SSSE3 1
#endif

namespace quillo {
namespace {

void SwapRedBlue24Plain(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void SwapRedBlue32Plain(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[3];
  }
}

void SwapRedBlue32To24Plain(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void SwapRedBlue24To32OpaquePlain(const std::uint8_t* src, std::uint8_t* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3, dst += 4) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = 0xFF;
  }
}

#ifdef QUILLO_PIXEL_ROWS_SSSE3
// One byte shuffle moves four or more pixels at a time. The three-byte loops load and store
// 16 bytes for 12 bytes of pixels: the last four bytes of a store are written again by the
// next one, and the loops stop while 16 bytes still fit in the row.
bool HasSsse3() {
  return __builtin_cpu_supports("ssse3");
}

__attribute__((target("ssse3"))) void SwapRedBlue24Ssse3(const std::uint8_t* src, std::uint8_t* dst,
                                                         int n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
  int i = 0;
  for (; i + 6 <= n; i += 4, src += 12, dst += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  SwapRedBlue24Plain(src, dst, n - i);
}

__attribute__((target("ssse3"))) void SwapRedBlue32Ssse3(const std::uint8_t* src, std::uint8_t* dst,
                                                         int n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  int i = 0;
  for (; i + 4 <= n; i += 4, src += 16, dst += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  SwapRedBlue32Plain(src, dst, n - i);
}

__attribute__((target("ssse3"))) void SwapRedBlue32To24Ssse3(const std::uint8_t* src,
                                                             std::uint8_t* dst, int n) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  int i = 0;
  for (; i + 6 <= n; i += 4, src += 16, dst += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
  }
  SwapRedBlue32To24Plain(src, dst, n - i);
}

// Four pixels at the front of `pixels` turned into four opaque 32-bit ones at `to`.
__attribute__((target("ssse3"))) inline void PutOpaque4(std::uint8_t* to, __m128i pixels) {
  // The fourth byte of each pixel comes from nowhere (-1 gives zero) and is then set.
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_or_si128(_mm_shuffle_epi8(pixels, order), opaque));
}

__attribute__((target("ssse3"))) void SwapRedBlue24To32OpaqueSsse3(const std::uint8_t* src,
                                                                   std::uint8_t* dst, int n) {
  int i = 0;
  // Sixteen pixels from three loads, each group of four realigned to the front of a register:
  // a third fewer loads than four at a time, and none of them reads past the row.
  for (; i + 16 <= n; i += 16, src += 48, dst += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    PutOpaque4(dst, a);
    PutOpaque4(dst + 16, _mm_alignr_epi8(b, a, 12));
    PutOpaque4(dst + 32, _mm_alignr_epi8(c, b, 8));
    PutOpaque4(dst + 48, _mm_srli_si128(c, 4));
  }
  for (; i + 6 <= n; i += 4, src += 12, dst += 16) {
    PutOpaque4(dst, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
  }
  SwapRedBlue24To32OpaquePlain(src, dst, n - i);
}
#endif

using RowFunction = void (*)(const std::uint8_t*, std::uint8_t*, int);

struct RowFunctions {
  RowFunction swap24, swap32, swap32To24, swap24To32Opaque;
};

// The byte-shuffle versions where the processor has them, chosen once.
const RowFunctions& Chosen() {
  static const RowFunctions chosen = [] {
#ifdef QUILLO_PIXEL_ROWS_SSSE3
    if (HasSsse3()) {
      return RowFunctions{SwapRedBlue24Ssse3, SwapRedBlue32Ssse3, SwapRedBlue32To24Ssse3,
                          SwapRedBlue24To32OpaqueSsse3};
    }
#endif
    return RowFunctions{SwapRedBlue24Plain, SwapRedBlue32Plain, SwapRedBlue32To24Plain,
                        SwapRedBlue24To32OpaquePlain};
  }();
  return chosen;
}

}  // namespace

void SwapRedBlue24(const std::uint8_t* src, std::uint8_t* dst, int n) {
  Chosen().swap24(src, dst, n);
}
void SwapRedBlue32(const std::uint8_t* src, std::uint8_t* dst, int n) {
  Chosen().swap32(src, dst, n);
}
void SwapRedBlue32To24(const std::uint8_t* src, std::uint8_t* dst, int n) {
  Chosen().swap32To24(src, dst, n);
}
void SwapRedBlue24To32Opaque(const std::uint8_t* src, std::uint8_t* dst, int n) {
  Chosen().swap24To32Opaque(src, dst, n);
}

namespace detail {
void SwapRedBlue24Reference(const std::uint8_t* src, std::uint8_t* dst, int n) {
  SwapRedBlue24Plain(src, dst, n);
}
void SwapRedBlue32Reference(const std::uint8_t* src, std::uint8_t* dst, int n) {
  SwapRedBlue32Plain(src, dst, n);
}
void SwapRedBlue32To24Reference(const std::uint8_t* src, std::uint8_t* dst, int n) {
  SwapRedBlue32To24Plain(src, dst, n);
}
void SwapRedBlue24To32OpaqueReference(const std::uint8_t* src, std::uint8_t* dst, int n) {
  SwapRedBlue24To32OpaquePlain(src, dst, n);
}
}  // namespace detail

}  // namespace quillo
