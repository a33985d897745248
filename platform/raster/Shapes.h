#pragma once
// Ellipses and rounded rectangles as pixel paths, and the even-odd polygon fill.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Geometry.h"
#include "platform/raster/SpanSet.h"

namespace quillo::raster {

// Largest corner (ellipse box side) traced pixel by pixel; larger ones are drawn as polygons
// with enough vertices to stay within half a pixel of the curve.
inline constexpr std::int64_t kMaxTracedArc = 1 << 16;

// One quarter of the outline of a width x height ellipse (3 <= width, height <=
// kMaxTracedArc), in box coordinates: 8-connected pixels from (width - 1, height / 2) down to
// the bottom row, the lower right quarter.
std::vector<Point> EllipseQuadrant(int width, int height);

// A rectangle [left, right) x [top, bottom) whose corners are quarters of a cornerWidth x
// cornerHeight ellipse (3 .. kMaxTracedArc, at most the box). An ellipse is the case where
// the corner is the whole box. The outline runs through the outermost pixels of the box.
class RoundedBox {
 public:
  RoundedBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
             int cornerWidth, int cornerHeight);

  // The outline as a closed path of pixels (consecutive points joined by straight lines),
  // counter-clockwise on the screen from the right end of the upper right corner.
  std::vector<Point> Path() const;
  // The outermost outline pixels of row y, when the row meets the figure.
  bool RowExtent(std::int64_t y, std::int64_t& x0, std::int64_t& x1) const;

 private:
  std::int64_t left_, top_, right_, bottom_;
  int cw_, ch_;
  std::vector<Point> quadrant_;
  std::vector<int> reach_;  // per quadrant row py - ch / 2: the largest px
};

// A rectangle with elliptic corners too large to trace, as a polygon of at most a few
// hundred thousand vertices (pixel coordinates of the outline, closed).
std::vector<Point> ApproximateRoundedBox(std::int64_t left, std::int64_t top, std::int64_t right,
                                         std::int64_t bottom, std::int64_t cornerWidth,
                                         std::int64_t cornerHeight);

// The inside of a closed polygon by the even-odd rule: pixel (x, y) is inside when its
// centre (x + 0.5, y + 0.5) is, vertices lying on pixel corners. So a polygon through the
// corners of a box fills exactly that box, right and bottom edges excluded.
void FillPolygonEvenOdd(std::span<const Point> points, SpanSet& out);

}  // namespace quillo::raster
