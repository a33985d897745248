#pragma once
// The pixels one primitive covers, as horizontal spans per row, already clipped to the
// bitmap. A primitive first collects everything it covers, then paints each pixel once:
// that is what keeps pmNot and pmXor reversible where outline pieces or outline and fill
// overlap.

#include <cstdint>
#include <span>
#include <vector>

namespace quillo::raster {

struct Span {
  int x0;  // first column
  int x1;  // one past the last column
};

class SpanSet {
 public:
  // Empties the set and limits it to rows [top, bottom) and columns [0, width). Keeps the
  // allocations of earlier use, so a small primitive costs only its own rows.
  void Reset(int top, int bottom, int width);

  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  int Width() const { return width_; }
  bool HasRow(std::int64_t y) const { return y >= top_ && y < bottom_; }
  bool Empty() const { return spans_ == 0; }

  // Adds columns [x0, x1) of row y; whatever lies outside the limits is dropped.
  void Add(std::int64_t y, std::int64_t x0, std::int64_t x1) {
    if (!HasRow(y)) return;
    if (x0 < 0) x0 = 0;
    if (x1 > width_) x1 = width_;
    if (x0 >= x1) return;
    rows_[static_cast<std::size_t>(y - top_)].push_back({int(x0), int(x1)});
    ++spans_;
  }

  // Sorts every row and merges overlapping or touching spans.
  void Normalize();
  // Removes the pixels of `other` (normalized, same limits) from this normalized set.
  void Subtract(const SpanSet& other);

  std::span<const Span> Row(int y) const { return rows_[static_cast<std::size_t>(y - top_)]; }

 private:
  std::vector<std::vector<Span>> rows_;
  std::vector<Span> scratch_;
  int top_ = 0;
  int bottom_ = 0;
  int width_ = 0;
  std::size_t spans_ = 0;  // added since Reset
};

}  // namespace quillo::raster
