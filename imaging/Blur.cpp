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

// One output row from the column sums of its window (`rows` rows deep). The window slides
// right in three stretches: near the left edge columns only enter it, in the middle one enters
// and one leaves while the pixel count stays the same, near the right edge columns only leave.
void BlurRow(const std::uint32_t* sums, int width, Window w, int rows, const CountDivider& divider,
             std::uint8_t* out) {
  std::uint32_t r = 0, g = 0, b = 0;
  const auto add = [&](int column) {
    r += sums[3 * column], g += sums[3 * column + 1], b += sums[3 * column + 2];
  };
  const auto remove = [&](int column) {
    r -= sums[3 * column], g -= sums[3 * column + 1], b -= sums[3 * column + 2];
  };
  const auto emit = [&](int x, std::uint64_t factor) {
    std::uint8_t* p = out + 3 * static_cast<std::size_t>(x);
    p[0] = CountDivider::Divide(r, factor);
    p[1] = CountDivider::Divide(g, factor);
    p[2] = CountDivider::Divide(b, factor);
  };
  for (int c = 0; c <= std::min(width - 1, w.hi); ++c) add(c);
  emit(0, divider.Factor(w.CountAt(0, width) * rows));
  // x from 1 on: column x + hi enters while it exists, column x - 1 + lo leaves once it does.
  const int firstLeaving = 1 - w.lo;          // the first x at which a column leaves
  const int firstNotEntering = width - w.hi;  // the first x at which none enters
  int x = 1;
  for (; x < std::min(firstLeaving, firstNotEntering) && x < width; ++x) {
    add(x + w.hi);
    emit(x, divider.Factor(w.CountAt(x, width) * rows));
  }
  if (x < firstNotEntering) {
    const std::uint64_t factor = divider.Factor((w.hi - w.lo + 1) * rows);
    for (; x < firstNotEntering; ++x) {
      add(x + w.hi);
      remove(x - 1 + w.lo);
      emit(x, factor);
    }
  }
  for (; x < width; ++x) {
    if (x >= firstLeaving) remove(x - 1 + w.lo);
    emit(x, divider.Factor(w.CountAt(x, width) * rows));
  }
}

}  // namespace

Bitmap Blur(const Bitmap& picture, int strength) {
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  const int width = source.Width();
  const int height = source.Height();
  Bitmap result = UnclearedPicture(width, height);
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
      ClearPadding(result, y);
    }
  });
  return result;
}

}  // namespace quillo::effects
