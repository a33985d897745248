// Flip (upside down) and mirror (left to right), in place.

#include <algorithm>
#include <cstdint>

#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {

void Flip(Bitmap& picture, bool vertical) {
  MakeRgb24(picture);
  if (picture.Empty()) return;
  const int width = picture.Width();
  const int height = picture.Height();
  const std::size_t used = 3 * static_cast<std::size_t>(width);
  if (vertical) {
    // Row y trades places with row height - 1 - y; the bands cover the upper half.
    ParallelRows(height / 2, width, [&](int begin, int end) {
      for (int y = begin; y < end; ++y) {
        std::uint8_t* upper = picture.Row(y);
        std::swap_ranges(upper, upper + used, picture.Row(height - 1 - y));
      }
    });
    return;
  }
  ParallelRows(height, width, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      std::uint8_t* left = picture.Row(y);
      std::uint8_t* right = left + used - 3;
      for (; left < right; left += 3, right -= 3) {
        std::swap(left[0], right[0]);
        std::swap(left[1], right[1]);
        std::swap(left[2], right[2]);
      }
    }
  });
}

}  // namespace quillo::effects
