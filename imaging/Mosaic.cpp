// Mosaic: square blocks from the top-left corner, each painted with its average colour, in
// place. One band of blocks at a time: sum its rows, then paint them, while they are in cache.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {

namespace {

constexpr int kMaxStep = 20;

void MosaicBand(Bitmap& picture, int top, int bottom, int side, std::uint32_t* sums) {
  const int width = picture.Width();
  const int blocks = (width + side - 1) / side;
  std::fill(sums, sums + 3 * blocks, 0u);
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* p = picture.Row(y);
    for (int left = 0; left < width; left += side) {
      std::uint32_t* s = sums + 3 * (left / side);
      for (int x = left; x < std::min(left + side, width); ++x, p += 3) {
        s[0] += p[0], s[1] += p[1], s[2] += p[2];
      }
    }
  }
  for (int block = 0; block < blocks; ++block) {
    const int left = block * side;
    const int right = std::min(left + side, width);
    const auto count = static_cast<std::uint32_t>((right - left) * (bottom - top));
    std::uint32_t* s = sums + 3 * block;
    s[0] /= count, s[1] /= count, s[2] /= count;  // the block's average, in place of its sum
  }
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* p = picture.Row(y);
    for (int left = 0; left < width; left += side) {
      const std::uint32_t* s = sums + 3 * (left / side);
      for (int x = left; x < std::min(left + side, width); ++x, p += 3) {
        p[0] = static_cast<std::uint8_t>(s[0]);
        p[1] = static_cast<std::uint8_t>(s[1]);
        p[2] = static_cast<std::uint8_t>(s[2]);
      }
    }
  }
}

}  // namespace

void Mosaic(Bitmap& picture, int step) {
  const int side = std::min(step, kMaxStep) + 1;
  if (side <= 1) {
    MakeRgb24(picture);
    return;
  }
  const int blockRows = (picture.Height() + side - 1) / side;
  const int bands = RowBandCount(blockRows, std::int64_t{picture.Width()} * side);
  std::vector<std::vector<std::uint32_t>> sums(
      static_cast<std::size_t>(bands),
      std::vector<std::uint32_t>(3 *
                                 static_cast<std::size_t>((picture.Width() + side - 1) / side)));
  MakeRgb24(picture);
  ForEachRowBand(blockRows, bands, [&](int band, int begin, int end) {
    for (int blockRow = begin; blockRow < end; ++blockRow) {
      const int top = blockRow * side;
      MosaicBand(picture, top, std::min(top + side, picture.Height()), side,
                 sums[static_cast<std::size_t>(band)].data());
    }
  });
}

}  // namespace quillo::effects
