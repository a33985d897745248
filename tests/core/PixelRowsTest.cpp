/*
 * Checks each fast red/blue swapping row conversion against its plain reference loop on random
 * rows of 0 to 69 pixels. Results must match byte for byte, including the guard byte just past the
 * row.
 */
#include "pictures/PixelRows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quillo {
namespace {

using RowFunction = void (*)(const std::uint8_t*, std::uint8_t*, int);

TEST(PixelRows, FastConversionsMatchThePlainLoops) {
  const struct {
    const char* name;
    RowFunction fast;
    RowFunction plain;
    int inBytes;
    int outBytes;
  } conversions[] = {
      {"24", SwapRedBlue24, detail::SwapRedBlue24Reference, 3, 3},
      {"32", SwapRedBlue32, detail::SwapRedBlue32Reference, 4, 4},
      {"32 to 24", SwapRedBlue32To24, detail::SwapRedBlue32To24Reference, 4, 3},
      {"24 to 32 opaque", SwapRedBlue24To32Opaque, detail::SwapRedBlue24To32OpaqueReference, 3, 4},
  };
  // The seed differs on each run and is printed on failure, so a failing row can be reproduced.
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  for (const auto& c : conversions) {
    // Every length from 0 to 69 is tried, so empty rows and many remainders are covered.
    for (int n = 0; n < 70; ++n) {
      std::vector<std::uint8_t> src(static_cast<std::size_t>(n * c.inBytes));
      for (auto& b : src) b = static_cast<std::uint8_t>(rng());
      // A guard byte after the row catches a write past its end.
      std::vector<std::uint8_t> fast(static_cast<std::size_t>(n * c.outBytes) + 1, 0xA5);
      // Both outputs start as the same guard-filled buffer, so equal results also mean the fast
      // version touched no byte that the reference left alone.
      std::vector<std::uint8_t> plain = fast;
      c.fast(src.data(), fast.data(), n);
      c.plain(src.data(), plain.data(), n);
      ASSERT_EQ(fast, plain) << c.name << ", " << n << " pixels, seed " << seed;
    }
  }
}

}  // namespace
}  // namespace quillo
