#include "platform/raster/FloodFill.h"

#include <algorithm>
#include <bit>

namespace quillo::raster {
namespace {

// Whether a pixel belongs, read straight from the row for the direct-colour formats.
template <int Bytes>
struct RowMatch {
  std::uint8_t r, g, b;
  bool wanted;
  bool operator()(const std::uint8_t* row, int x, int) const {
    const std::uint8_t* p = row + std::size_t(Bytes) * std::size_t(x);
    return (p[0] == r && p[1] == g && p[2] == b) == wanted;
  }
};

struct PaletteMatch {
  const Bitmap& bitmap;
  TColor color;
  bool wanted;
  bool operator()(const std::uint8_t*, int x, int y) const {
    return (bitmap.Pixel(x, y) == color) == wanted;
  }
};

struct Seed {
  int x1, x2, y, dy;
};

}  // namespace

FloodRegion::FloodRegion(const Bitmap& bitmap, int x, int y, TColor color, bool matchColor)
    : width_(bitmap.Width()) {
  if (!bitmap.Contains(x, y)) return;
  const std::uint8_t r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
  switch (bitmap.Format()) {
    case PixelFormat::pf24bit: Fill(bitmap, RowMatch<3>{r, g, b, matchColor}, x, y); break;
    case PixelFormat::pf32bit: Fill(bitmap, RowMatch<4>{r, g, b, matchColor}, x, y); break;
    default: Fill(bitmap, PaletteMatch{bitmap, color & 0xFFFFFF, matchColor}, x, y); break;
  }
}

template <typename Match>
void FloodRegion::Fill(const Bitmap& bitmap, const Match& match, int x, int y) {
  const int height = bitmap.Height();
  if (!match(bitmap.Row(y), x, y)) return;
  taken_.assign((std::size_t(width_) * std::size_t(height) + 63) / 64, 0);
  top_ = bottom_ = y;

  // The span filling of Smith and Heckbert: each seed is a run of a row to scan, with the
  // direction it came from, so that only the ends of a run look back the other way.
  std::vector<Seed> stack;
  stack.push_back({x, x, y, 1});
  stack.push_back({x, x, y - 1, -1});
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    if (s.y < 0 || s.y >= height) continue;
    const std::uint8_t* row = bitmap.Row(s.y);
    const std::size_t base = Bit(0, s.y);
    auto inside = [&](int px) {
      if (px < 0 || px >= width_) return false;
      const std::size_t i = base + std::size_t(px);
      return !((taken_[i >> 6] >> (i & 63)) & 1) && match(row, px, s.y);
    };
    // The first column from px on, going right, that does not belong: the untaken stretch of
    // each bitmap word is known at once, leaving a plain colour scan.
    auto runEnd = [&](int px) {
      while (px < width_) {
        const std::size_t i = base + std::size_t(px);
        const std::uint64_t taken = taken_[i >> 6] >> (i & 63);
        const int free = taken ? std::countr_zero(taken) : 64 - int(i & 63);
        const int stop = std::min(width_, px + free);
        while (px < stop && match(row, px, s.y)) ++px;
        if (px < stop || taken) break;
      }
      return px;
    };
    int x1 = s.x1;
    int left = x1;
    if (inside(left)) {
      while (inside(left - 1)) --left;
      if (left < x1) {
        Take(s.y, left, x1);
        stack.push_back({left, x1 - 1, s.y - s.dy, -s.dy});
      }
    }
    while (x1 <= s.x2) {
      const int start = x1;
      if (inside(x1)) x1 = runEnd(x1);
      if (x1 > start) Take(s.y, start, x1);
      if (x1 > left) stack.push_back({left, x1 - 1, s.y + s.dy, s.dy});
      if (x1 - 1 > s.x2) stack.push_back({s.x2 + 1, x1 - 1, s.y - s.dy, -s.dy});
      ++x1;
      while (x1 < s.x2 && !inside(x1)) ++x1;
      left = x1;
    }
  }
}

void FloodRegion::Take(int y, int x0, int x1) {
  top_ = std::min(top_, y);
  bottom_ = std::max(bottom_, y);
  std::size_t i = Bit(x0, y);
  const std::size_t end = Bit(x1, y);
  while (i < end) {
    const std::size_t bit = i & 63;
    const std::size_t n = std::min<std::size_t>(64 - bit, end - i);
    const std::uint64_t bits = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1) << bit;
    taken_[i >> 6] |= bits;
    i += n;
  }
}

void FloodRegion::ForEachRun(const std::function<void(int, int, int)>& visit) const {
  for (int y = top_; y <= bottom_; ++y) {
    const std::size_t rowStart = Bit(0, y), rowEnd = Bit(width_, y);
    std::size_t i = rowStart;
    while (i < rowEnd) {
      // Skip clear bits, then measure the set ones, a word at a time.
      std::uint64_t word = taken_[i >> 6] >> (i & 63);
      if (word == 0) {
        i += 64 - (i & 63);
        continue;
      }
      i += std::size_t(std::countr_zero(word));
      if (i >= rowEnd) break;
      const std::size_t start = i;
      for (;;) {
        const std::size_t bit = i & 63;
        const auto ones = std::size_t(std::countr_one(taken_[i >> 6] >> bit));
        i += ones;
        if (i >= rowEnd || ones < 64 - bit) break;  // a clear bit, or the row's end
      }
      i = std::min(i, rowEnd);
      visit(y, int(start - rowStart), int(i - rowStart));
    }
  }
}

}  // namespace quillo::raster
