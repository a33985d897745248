#pragma once
// Reading integers from settings text, and rounding for geometry.

#include <cstdint>
#include <string_view>

namespace quillo {

// The integer Text spells: leading blanks, an optional sign, then decimal digits, or up to eight
// hexadecimal digits after "$", "x", "X", "0x" or "0X" (taken as a 32-bit pattern, so $FFFFFFFF
// is -1). Anything else, trailing blanks included, or a decimal value outside the 32-bit range,
// is not an integer: TextToInt gives 0 and TextToIntDef gives Default.
std::int32_t TextToInt(std::string_view text);
std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback);

// Nearest integer with halves away from zero: 2.5 -> 3, -2.5 -> -3.
std::int32_t RoundHalfAway(long double x);

}  // namespace quillo
