#pragma once
// Outlines: one-pixel (cosmetic) lines with the dash styles, and wide pens with round caps
// and joins. Both clip analytically, so coordinates anywhere in the int range cost no more
// than the pixels that land in the bitmap.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Surface.h"
#include "platform/raster/SpanSet.h"

namespace quillo::raster {

// Which pixels along a cosmetic line are marks (drawn with the pen) and which are gaps.
class DashPattern {
 public:
  explicit DashPattern(PenStyle style);
  bool Solid() const { return total_ == 0; }
  bool IsMark(std::int64_t position) const {
    return total_ == 0 || marks_[static_cast<std::size_t>(position % total_)];
  }
  int Total() const { return total_; }

 private:
  std::vector<bool> marks_;
  int total_ = 0;
};

// A one-pixel line from a to b, without b. The k-th pixel along the major axis is dash
// position phase + k; marks go to `marks`, gaps to `gaps` (when not null). Returns the number
// of pixels the whole segment has, so that a path can carry the dash position on.
std::int64_t CosmeticSegment(Point a, Point b, const DashPattern& dash, std::int64_t phase,
                             SpanSet& marks, SpanSet* gaps);

// The pixels a pen stamp of `size` covers around its centre: Ellipse(x - h, y - h, x + e,
// y + e) with h = size / 2 and e = size - h. rows[i] is row y - h + i, columns
// [x + left, x + right].
struct Disc {
  int size = 0;
  int half = 0;  // h
  struct Row {
    int left;
    int right;
  };
  std::vector<Row> rows;

  static Disc ForSize(int size);
  void AddAt(std::int64_t x, std::int64_t y, SpanSet& out) const;
};

// A path drawn with a solid pen of disc.size pixels, centred on the path, round caps and
// joins. A closed path also joins its last point to its first.
void WideStroke(std::span<const Point> path, bool closed, const Disc& disc, SpanSet& out);

}  // namespace quillo::raster
