#pragma once
// The colour value every layer passes around: 0x00BBGGRR, red in the lowest byte.
// Values with the top byte set are system-colour codes, never pixel colours.

#include <cstdint>

namespace quillo {

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr std::uint8_t RedOf(TColor c) {
  return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t GreenOf(TColor c) {
  return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(TColor c) {
  return static_cast<std::uint8_t>(c >> 16);
}
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | TColor(g) << 8 | TColor(b) << 16;
}

// One colour-table entry of a palette bitmap.
struct PaletteEntry {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(PaletteEntry, PaletteEntry) = default;
};

constexpr TColor ToColor(PaletteEntry e) {
  return RGB(e.r, e.g, e.b);
}
constexpr PaletteEntry ToEntry(TColor c) {
  return {RedOf(c), GreenOf(c), BlueOf(c)};
}

}  // namespace quillo
