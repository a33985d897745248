// Box blur by running sums: a window of column sums slides down the picture, and along each row
// a window of those slides right, so every pixel costs a few additions whatever the strength.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {

namespace {

constexpr int kMaxStrength = 20;
constexpr int kMaxCount = (kMaxStrength + 1) * (kMaxStrength + 1);

// Exact truncating division of a window sum (below 21 * 21 * 256 < 2^17) by a pixel count
// (1..441) as a multiplication: with m = floor(2^40 / d) + 1, s * m / 2^40 exceeds s / d by
// less than 2^17 / 2^40 < 1 / 441, too little to reach the next integer.
class CountDivider {
 public:
  CountDivider() {
    for (int d = 1; d <= kMaxCount; ++d) {
      factor_[static_cast<std::size_t>(d)] = (std::uint64_t{1} << kShift) / d + 1;
    }
  }
  std::uint64_t Factor(int count) const { return factor_[static_cast<std::size_t>(count)]; }
  static std::uint8_t Divide(std::uint32_t sum, std::uint64_t factor) {
    return static_cast<std::uint8_t>((sum * factor) >> kShift);
  }

 private:
  static constexpr int kShift = 40;
  std::array<std::uint64_t, kMaxCount + 1> factor_{};
};

struct Window {
  int lo;  // first offset, negative
  int hi;  // last offset
  // How many of the offsets around position p land inside 0..size - 1.
  int CountAt(int p, int size) const {
    return std::min(size - 1, p + hi) - std::max(0, p + lo) + 1;
  }
};

// Column sums change by one row entering and one leaving the window.
void SlideColumns(std::uint32_t* sums, const std::uint8_t* entering, const std::uint8_t* leaving,
                  std::size_t used) {
  if (entering && leaving) {
    for (std::size_t i = 0; i < used; ++i) sums[i] += std::uint32_t{entering[i]} - leaving[i];
  } else if (entering) {
    for (std::size_t i = 0; i < used; ++i) sums[i] += entering[i];
  } else if (leaving) {
    for (std::size_t i = 0; i < used; ++i) sums[i] -= leaving[i];
  }
}

// One output row from the column sums of its window (`rows` rows deep).
void BlurRow(const std::uint32_t* sums, int width, Window w, int rows, const CountDivider& divider,
             std::uint8_t* out) {
  std::uint32_t r = 0, g = 0, b = 0;
  for (int c = 0; c <= std::min(width - 1, w.hi); ++c) {
    r += sums[3 * c], g += sums[3 * c + 1], b += sums[3 * c + 2];
  }
  for (int x = 0; x < width; ++x, out += 3) {
    if (x > 0) {
      const int entering = x + w.hi;
      const int leaving = x - 1 + w.lo;
      if (entering < width) {
        r += sums[3 * entering], g += sums[3 * entering + 1], b += sums[3 * entering + 2];
      }
      if (leaving >= 0) {
        r -= sums[3 * leaving], g -= sums[3 * leaving + 1], b -= sums[3 * leaving + 2];
      }
    }
    const std::uint64_t factor = divider.Factor(w.CountAt(x, width) * rows);
    out[0] = CountDivider::Divide(r, factor);
    out[1] = CountDivider::Divide(g, factor);
    out[2] = CountDivider::Divide(b, factor);
  }
}

}  // namespace

Bitmap Blur(const Bitmap& picture, int strength) {
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  const int width = source.Width();
  const int height = source.Height();
  Bitmap result(width, height);
  if (result.Empty()) return result;

  const int n = std::clamp(strength, 1, kMaxStrength);
  const Window w{-(n / 2 + n % 2), n / 2};
  static const CountDivider divider;
  const std::size_t used = 3 * static_cast<std::size_t>(width);
  const int bands = RowBandCount(height, width);
  std::vector<std::vector<std::uint32_t>> columnSums(static_cast<std::size_t>(bands),
                                                     std::vector<std::uint32_t>(used, 0));

  ForEachRowBand(height, bands, [&](int band, int begin, int end) {
    std::uint32_t* sums = columnSums[static_cast<std::size_t>(band)].data();
    for (int y = std::max(0, begin + w.lo); y <= std::min(height - 1, begin + w.hi); ++y) {
      SlideColumns(sums, source.Row(y), nullptr, used);
    }
    for (int y = begin; y < end; ++y) {
      if (y > begin) {
        const int entering = y + w.hi;
        const int leaving = y - 1 + w.lo;
        SlideColumns(sums, entering < height ? source.Row(entering) : nullptr,
                     leaving >= 0 ? source.Row(leaving) : nullptr, used);
      }
      BlurRow(sums, width, w, w.CountAt(y, height), divider, result.Row(y));
    }
  });
  return result;
}

}  // namespace quillo::effects
