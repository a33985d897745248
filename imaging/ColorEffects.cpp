// Pixel-by-pixel colour changes: negative, channel shifts, gray and sepia. Each works in place
// through tables of the 256 (or, for sums, 766) possible inputs.

#include <algorithm>
#include <array>
#include <cstdint>

#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {

namespace {

using ChannelTable = std::array<std::uint8_t, 256>;

// Runs `change` on the used bytes of every row (three a pixel, red first), rows split across
// the cores.
template <typename Change>
void ForEachRow(Bitmap& picture, const Change& change) {
  const std::size_t used = 3 * static_cast<std::size_t>(picture.Width());
  ParallelRows(picture.Height(), picture.Width(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) change(picture.Row(y), used);
  });
}

ChannelTable ShiftTable(int delta) {
  ChannelTable table;
  for (int v = 0; v < 256; ++v) {
    table[static_cast<std::size_t>(v)] =
        static_cast<std::uint8_t>(std::clamp<long long>(v + static_cast<long long>(delta), 0, 255));
  }
  return table;
}

// The three channels of a pixel as a function of red + green + blue.
struct SumTables {
  std::array<std::uint8_t, 766> red, green, blue;
};

SumTables GrayTables(bool sepia) {
  SumTables t;
  for (int sum = 0; sum < 766; ++sum) {
    const int g = sum / 3;
    const auto i = static_cast<std::size_t>(sum);
    t.red[i] = static_cast<std::uint8_t>(sepia ? std::min(g + 26, 255) : g);
    t.green[i] = static_cast<std::uint8_t>(sepia ? std::max(g - 6, 0) : g);
    t.blue[i] = static_cast<std::uint8_t>(sepia ? std::max(g - 36, 0) : g);
  }
  return t;
}

}  // namespace

void Negative(Bitmap& picture) {
  MakeRgb24(picture);
  ForEachRow(picture, [](std::uint8_t* row, std::size_t used) {
    for (std::size_t i = 0; i < used; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
  });
}

void ColorEffect(Bitmap& picture, int mode, int deltaRed, int deltaGreen, int deltaBlue) {
  MakeRgb24(picture);
  if (mode == 0) {
    const ChannelTable red = ShiftTable(deltaRed);
    const ChannelTable green = ShiftTable(deltaGreen);
    const ChannelTable blue = ShiftTable(deltaBlue);
    ForEachRow(picture, [&](std::uint8_t* p, std::size_t used) {
      for (std::size_t i = 0; i < used; i += 3) {
        p[i] = red[p[i]], p[i + 1] = green[p[i + 1]], p[i + 2] = blue[p[i + 2]];
      }
    });
  } else if (mode == 1 || mode == 2) {
    const SumTables t = GrayTables(mode == 2);
    ForEachRow(picture, [&](std::uint8_t* p, std::size_t used) {
      for (std::size_t i = 0; i < used; i += 3) {
        const std::size_t sum = std::size_t{p[i]} + p[i + 1] + p[i + 2];
        p[i] = t.red[sum], p[i + 1] = t.green[sum], p[i + 2] = t.blue[sum];
      }
    });
  }
}

}  // namespace quillo::effects
