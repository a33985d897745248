#pragma once
// Conversions between a colour value and its three channel bytes.

#include <cstdint>

#include "platform/Color.h"

namespace quillo {

struct TColorBytes {
  std::uint8_t Red = 0, Green = 0, Blue = 0;
  friend constexpr bool operator==(TColorBytes, TColorBytes) = default;
};

// Keeps the low 24 bits (red, green, blue) and clears the top byte.
constexpr TColor MakeColor(std::int32_t value) {
  return static_cast<TColor>(value) & 0xFFFFFFu;
}

constexpr TColorBytes ColorToBytes(TColor color) {
  return {RedOf(color), GreenOf(color), BlueOf(color)};
}

}  // namespace quillo
