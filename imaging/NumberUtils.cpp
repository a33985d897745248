/*
 * Reads decimal or hexadecimal integers from text, giving 0 or a fallback when the text is not
 * exactly an integer. It also rounds long doubles to 32-bit integers with halves away from zero,
 * saturating at the limits.
 */
#include "imaging/NumberUtils.h"

#include <climits>
#include <cstdint>
#include <optional>

namespace quillo {
namespace {

// Returns -1 for any non-hex character, which makes the whole parse fail.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign comes before any hex prefix, so "-$10" is read as -16.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Text that is empty, blanks only, or ends after the sign or prefix is not an integer.
  if (i >= text.size()) return std::nullopt;

  if (hex) {
    // Rejecting more than eight digits up front keeps the shifts within 32 bits.
    if (text.size() - i > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return std::nullopt;
      value = value << 4 | static_cast<std::uint32_t>(d);
    }
    // Negation wraps modulo 2^32, so "-$1" becomes 0xFFFFFFFF, which is -1.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
  }

  // Accumulate the magnitude in 64 bits; the limit differs by one for negative numbers.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked after every digit, so the 64-bit value never exceeds limit * 10 + 9.
    if (value > limit) return std::nullopt;
  }
  // Negating in 64 bits lets -2147483648 fit.
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
  return ParseInt(text).value_or(0);
}

std::int32_t TextToIntDef(std::string_view text, std::int32_t fallback) {
  return ParseInt(text).value_or(fallback);
}

std::int32_t RoundHalfAway(long double x) {
  const long double r = x >= 0 ? x + 0.5L : x - 0.5L;
  // Out-of-range input saturates instead of being undefined.
  if (!(r > -2147483649.0L)) return INT32_MIN;
  if (r >= 2147483648.0L) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

}  // namespace quillo
