#include "platform/raster/FloodFill.h"

#include <algorithm>

namespace quillo::raster {
namespace {

// Reads whether a pixel has the colour, without per-pixel format dispatch in the hot loop.
class ColorTest {
 public:
  ColorTest(const Bitmap& bitmap, TColor color)
      : bitmap_(bitmap), color_(color & 0xFFFFFF), r_(RedOf(color)), g_(GreenOf(color)),
        b_(BlueOf(color)),
        bytes_(bitmap.Format() == PixelFormat::pf24bit   ? 3
               : bitmap.Format() == PixelFormat::pf32bit ? 4
                                                         : 0) {}

  bool Equal(int x, int y) const {
    if (bytes_ == 0) return bitmap_.Pixel(x, y) == color_;
    const std::uint8_t* p = bitmap_.Row(y) + std::size_t(bytes_) * std::size_t(x);
    return p[0] == r_ && p[1] == g_ && p[2] == b_;
  }

 private:
  const Bitmap& bitmap_;
  TColor color_;
  std::uint8_t r_, g_, b_;
  int bytes_;
};

struct Seed {
  int x1, x2, y, dy;
};

}  // namespace

FloodRegion::FloodRegion(const Bitmap& bitmap, int x, int y, TColor color, bool matchColor)
    : width_(bitmap.Width()) {
  if (!bitmap.Contains(x, y)) return;
  const ColorTest test(bitmap, color);
  if (test.Equal(x, y) != matchColor) return;
  const int height = bitmap.Height();
  taken_.assign((std::size_t(width_) * std::size_t(height) + 63) / 64, 0);
  top_ = bottom_ = y;

  auto inside = [&](int px, int py) {
    return px >= 0 && px < width_ && py >= 0 && py < height && !Taken(px, py) &&
           test.Equal(px, py) == matchColor;
  };
  auto take = [&](int px, int py) {
    Take(px, py);
    top_ = std::min(top_, py);
    bottom_ = std::max(bottom_, py);
  };

  // The span filling of Smith and Heckbert: each seed is a run of a row to scan, with the
  // direction it came from, so that only the edges of a run look back the other way.
  std::vector<Seed> stack;
  stack.push_back({x, x, y, 1});
  stack.push_back({x, x, y - 1, -1});
  while (!stack.empty()) {
    Seed s = stack.back();
    stack.pop_back();
    if (s.y < 0 || s.y >= height) continue;
    int x1 = s.x1;
    int left = x1;
    if (inside(left, s.y)) {
      while (inside(left - 1, s.y)) take(--left, s.y);
      if (left < x1) stack.push_back({left, x1 - 1, s.y - s.dy, -s.dy});
    }
    while (x1 <= s.x2) {
      while (inside(x1, s.y)) take(x1++, s.y);
      if (x1 > left) stack.push_back({left, x1 - 1, s.y + s.dy, s.dy});
      if (x1 - 1 > s.x2) stack.push_back({s.x2 + 1, x1 - 1, s.y - s.dy, -s.dy});
      ++x1;
      while (x1 < s.x2 && !inside(x1, s.y)) ++x1;
      left = x1;
    }
  }
}

void FloodRegion::ForEachRun(const std::function<void(int, int, int)>& visit) const {
  for (int y = top_; y <= bottom_; ++y) {
    int x = 0;
    while (x < width_) {
      const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
      const std::uint64_t word = taken_[i >> 6] >> (i & 63);
      if (word == 0) {
        x += 64 - int(i & 63);  // nothing taken in the rest of this word
        continue;
      }
      if (!(word & 1)) {
        x += __builtin_ctzll(word);
        continue;
      }
      const int start = x;
      while (x < width_ && Taken(x, y)) ++x;
      visit(y, start, std::min(x, width_));
    }
  }
}

}  // namespace quillo::raster
