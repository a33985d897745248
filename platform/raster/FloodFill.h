#pragma once
// The region a flood fill covers, found with a scanline fill on an explicit stack, so a
// region of any size needs neither deep recursion nor one stack entry per pixel.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo::raster {

class FloodRegion {
 public:
  // The 4-connected region around (x, y) of pixels whose colour equals `color`
  // (matchColor true) or differs from it (matchColor false). Empty when (x, y) is outside the
  // bitmap or does not belong.
  FloodRegion(const Bitmap& bitmap, int x, int y, TColor color, bool matchColor);

  bool Empty() const { return top_ > bottom_; }
  // Calls visit(y, x0, x1) for every run [x0, x1) of the region.
  void ForEachRun(const std::function<void(int, int, int)>& visit) const;

 private:
  template <typename Match>
  void Fill(const Bitmap& bitmap, const Match& match, int x, int y);

  std::size_t Bit(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  bool Taken(int x, int y) const {
    const std::size_t i = Bit(x, y);
    return (taken_[i >> 6] >> (i & 63)) & 1;
  }
  void Take(int y, int x0, int x1);  // marks [x0, x1) of row y

  int width_ = 0;
  int top_ = 1;
  int bottom_ = 0;
  std::vector<std::uint64_t> taken_;  // one bit a pixel: in the region
};

}  // namespace quillo::raster
