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

// The running sums are locals: byte stores may alias anything in memory, and would otherwise
// make the compiler reload and store the sums at every pixel.
void MosaicBand(Bitmap& picture, int top, int bottom, int side, std::uint32_t* sums) {
  const int width = picture.Width();
  const int blocks = (width + side - 1) / side;
  std::fill(sums, sums + 3 * blocks, 0u);
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* p = picture.Row(y);
    for (int block = 0; block < blocks; ++block) {
      const int count = std::min(side, width - block * side);
      std::uint32_t red = 0, green = 0, blue = 0;
      for (int i = 0; i < count; ++i, p += 3) red += p[0], green += p[1], blue += p[2];
      sums[3 * block] += red, sums[3 * block + 1] += green, sums[3 * block + 2] += blue;
    }
  }
  const auto height = static_cast<std::uint32_t>(bottom - top);
  for (int block = 0; block < blocks; ++block) {
    const auto count = static_cast<std::uint32_t>(std::min(side, width - block * side)) * height;
    for (int channel = 0; channel < 3; ++channel) sums[3 * block + channel] /= count;
  }
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* p = picture.Row(y);
    for (int block = 0; block < blocks; ++block) {
      const int count = std::min(side, width - block * side);
      const auto red = static_cast<std::uint8_t>(sums[3 * block]);
      const auto green = static_cast<std::uint8_t>(sums[3 * block + 1]);
      const auto blue = static_cast<std::uint8_t>(sums[3 * block + 2]);
      for (int i = 0; i < count; ++i, p += 3) p[0] = red, p[1] = green, p[2] = blue;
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
