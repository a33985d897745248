#include "platform/raster/FloodFill.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quillo::raster {
namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Whether pixels belong, read straight from the rows of a 24-bit bitmap.
struct Match24 {
  std::uint8_t r, g, b;
  bool wanted;
  std::uint64_t pattern[3];  // eight pixels of the colour: 24 bytes

  Match24(TColor color, bool matchColor)
      : r(RedOf(color)), g(GreenOf(color)), b(BlueOf(color)), wanted(matchColor) {
    std::uint8_t bytes[24];
    for (int i = 0; i < 24; i += 3) bytes[i] = r, bytes[i + 1] = g, bytes[i + 2] = b;
    std::memcpy(pattern, bytes, 24);
  }
  bool operator()(const std::uint8_t* row, int x) const {
    const std::uint8_t* p = row + 3 * std::size_t(x);
    return (p[0] == r && p[1] == g && p[2] == b) == wanted;
  }
  // The first column from x on, below stop, that does not belong. A region of one colour is
  // measured eight pixels at a time.
  int RunEnd(const std::uint8_t* row, int x, int stop) const {
    if (wanted) {
      for (; x + 8 <= stop; x += 8) {
        const std::uint8_t* p = row + 3 * std::size_t(x);
        if (((Load64(p) ^ pattern[0]) | (Load64(p + 8) ^ pattern[1]) |
             (Load64(p + 16) ^ pattern[2])) != 0) {
          break;
        }
      }
    }
    while (x < stop && (*this)(row, x)) ++x;
    return x;
  }
};

struct Match32 {
  std::uint32_t color;
  bool wanted;
  bool operator()(const std::uint8_t* row, int x) const {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * std::size_t(x), 4);
    return ((v & 0x00FFFFFF) == color) == wanted;  // alpha does not count
  }
  int RunEnd(const std::uint8_t* row, int x, int stop) const {
    while (x < stop && (*this)(row, x)) ++x;
    return x;
  }
};

struct MatchPalette {
  const Bitmap& bitmap;
  TColor color;
  bool wanted;
  int y = 0;
  bool operator()(const std::uint8_t*, int x) const {
    return (bitmap.Pixel(x, y) == color) == wanted;
  }
  int RunEnd(const std::uint8_t* row, int x, int stop) const {
    while (x < stop && (*this)(row, x)) ++x;
    return x;
  }
};

struct Seed {
  int x1, x2, y, dy;
};

// The span filling of Smith and Heckbert: each seed is a run of a row to scan, with the
// direction it came from, so that only the ends of a run look back the other way. One bit a
// pixel says whether it was taken into the region already.
template <typename Match>
class Scanner {
 public:
  Scanner(const Bitmap& bitmap, Match& match, const SpanPainter& paint)
      : bitmap_(bitmap), width_(bitmap.Width()), match_(match), paint_(paint) {}

  void Fill(int x, int y) {
    const int height = bitmap_.Height();
    SetRow(y);
    if (!match_(row_, x)) return;
    taken_.assign((std::size_t(width_) * std::size_t(height) + 63) / 64, 0);
    Push({x, x, y, 1});
    Push({x, x, y - 1, -1});
    while (top_ > 0) {
      const Seed s = stack_[--top_];
      if (s.y < 0 || s.y >= height) continue;
      SetRow(s.y);
      int x1 = s.x1;
      int left = x1;
      if (Inside(left)) {
        while (Inside(left - 1)) --left;
        if (left < x1) {
          Take(left, x1);
          Push({left, x1 - 1, s.y - s.dy, -s.dy});
        }
      }
      while (x1 <= s.x2) {
        const int start = x1;
        if (Inside(x1)) x1 = RunEnd(x1);
        if (x1 > start) Take(start, x1);
        if (x1 == left + 1 && s.x1 == s.x2) {
          // A one-pixel run under a one-pixel seed, all the seed holds: follow the column
          // while it stays one pixel wide, without the stack.
          FollowColumn(left, s.dy, height);
          break;
        } else {
          if (x1 > left) Push({left, x1 - 1, s.y + s.dy, s.dy});
          if (x1 - 1 > s.x2) Push({s.x2 + 1, x1 - 1, s.y - s.dy, -s.dy});
        }
        ++x1;
        while (x1 < s.x2 && !Inside(x1)) ++x1;
        left = x1;
      }
    }
  }

 private:
  void Push(const Seed& seed) {
    if (top_ == stack_.size()) stack_.resize(std::max<std::size_t>(256, 2 * stack_.size()));
    stack_[top_++] = seed;
  }
  // From the one-pixel run at column x of the current row, takes the pixels of that column in
  // direction dy for as long as each is a run of its own (neither neighbour belongs), as the
  // seeds one below the other would. A wider run is left as the seed of its row.
  void FollowColumn(int x, int dy, int height) {
    for (int y = y_ + dy; y >= 0 && y < height; y += dy) {
      SetRow(y);
      if (!Inside(x)) return;
      if (Inside(x - 1) || Inside(x + 1)) {
        Push({x, x, y, dy});
        return;
      }
      Take(x, x + 1);
    }
  }
  void SetRow(int y) {
    y_ = y;
    row_ = bitmap_.Row(y);
    base_ = std::size_t(y) * std::size_t(width_);
    if constexpr (requires { match_.y; }) match_.y = y;
  }
  bool Taken(int x) const {
    const std::size_t i = base_ + std::size_t(x);
    return (taken_[i >> 6] >> (i & 63)) & 1;
  }
  bool Inside(int x) const { return x >= 0 && x < width_ && !Taken(x) && match_(row_, x); }
  // The first column from x on, going right, that does not belong: the untaken stretch of each
  // bitmap word is known at once, leaving the colour scan.
  int RunEnd(int x) const {
    while (x < width_) {
      const std::size_t i = base_ + std::size_t(x);
      const std::uint64_t taken = taken_[i >> 6] >> (i & 63);
      const int free = taken ? std::countr_zero(taken) : 64 - int(i & 63);
      const int stop = std::min(width_, x + free);
      x = match_.RunEnd(row_, x, stop);
      if (x < stop || taken) break;
    }
    return x;
  }
  // Takes columns [x0, x1) of the row into the region and paints them.
  void Take(int x0, int x1) {
    std::size_t i = base_ + std::size_t(x0);
    const std::size_t end = base_ + std::size_t(x1);
    while (i < end) {
      const std::size_t bit = i & 63;
      const std::size_t n = std::min<std::size_t>(64 - bit, end - i);
      const std::uint64_t bits = n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1) << bit;
      taken_[i >> 6] |= bits;
      i += n;
    }
    paint_(y_, x0, x1);
  }

  const Bitmap& bitmap_;
  const int width_;
  Match& match_;
  const SpanPainter& paint_;
  std::vector<std::uint64_t> taken_;
  std::vector<Seed> stack_;
  std::size_t top_ = 0;
  int y_ = 0;
  const std::uint8_t* row_ = nullptr;
  std::size_t base_ = 0;
};

template <typename Match>
void Run(Bitmap& bitmap, Match match, int x, int y, const SpanPainter& paint) {
  Scanner<Match>(bitmap, match, paint).Fill(x, y);
}

}  // namespace

void FloodFill(Bitmap& bitmap, int x, int y, TColor color, bool matchColor,
               const SpanPainter& paint) {
  if (!bitmap.Contains(x, y)) return;
  color &= 0xFFFFFF;
  switch (bitmap.Format()) {
    case PixelFormat::pf24bit:
      Run(bitmap, Match24(color, matchColor), x, y, paint);
      break;
    case PixelFormat::pf32bit:
      Run(bitmap, Match32{color, matchColor}, x, y, paint);
      break;
    default:
      Run(bitmap, MatchPalette{bitmap, color, matchColor}, x, y, paint);
      break;
  }
}

}  // namespace quillo::raster
