#pragma once
// Exact integer helpers for the rasterisers: coordinates may be anywhere in the int range,
// so products of two differences need more than 64 bits.

#include <cstdint>

namespace quillo::raster {

__extension__ typedef __int128 Int128;

// Division rounding toward minus and plus infinity; den must not be 0.
template <typename T>
constexpr T FloorDiv(T num, T den) {
  T q = num / den;
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return q;
}
template <typename T>
constexpr T CeilDiv(T num, T den) {
  T q = num / den;
  if ((num % den != 0) && ((num < 0) == (den < 0))) ++q;
  return q;
}

// Limits a wide value to the int64 range used for clipped coordinates.
constexpr std::int64_t ClampToInt64(Int128 v, std::int64_t lo, std::int64_t hi) {
  return v < lo ? lo : v > hi ? hi : static_cast<std::int64_t>(v);
}

}  // namespace quillo::raster
