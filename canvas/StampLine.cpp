/*
 * Walks a segment in one of four ways: a single point, a horizontal run, a vertical run, or a
 * diagonal stepped one pixel along its longer axis, with the other axis moved by the slope.
 */
#include "canvas/StampLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillo {

std::vector<Point> StampPoints(Point last, Point p) {
  std::vector<Point> points;
  // A press with no move still yields one stamp.
  if (p == last) {
    points.push_back(p);
  } else if (p.y == last.y) {
    for (int x = std::min(p.x, last.x); x <= std::max(p.x, last.x); ++x) points.push_back({x, p.y});
  } else if (p.x == last.x) {
    for (int y = std::min(p.y, last.y); y <= std::max(p.y, last.y); ++y) points.push_back({p.x, y});
  } else {
    // Both differences are non-zero here, so the division is defined; a slope strictly between -1
    // and 1 means x changes more than y.
    const float slope = static_cast<float>(p.y - last.y) / static_cast<float>(p.x - last.x);
    if (-1.0f < slope && slope < 1.0f) {
      const Point start = p.x < last.x ? p : last;
      const int steps = std::abs(p.x - last.x);
      points.reserve(steps + 1);
      for (int k = 0; k <= steps; ++k) {
        // From (0, 0) to (4, -3): slope -0.75, offsets 0, -0.75, -1.5, -2.25, -3 truncate to 0, 0,
        // -1, -2, -3.
        points.push_back({start.x + k, start.y + static_cast<int>(static_cast<float>(k) * slope)});
      }
    } else {
      // A slope of exactly 1 or -1 also lands here.
      const float run = static_cast<float>(p.x - last.x) / static_cast<float>(p.y - last.y);
      const Point start = p.y < last.y ? p : last;
      const int steps = std::abs(p.y - last.y);
      points.reserve(steps + 1);
      for (int k = 0; k <= steps; ++k) {
        points.push_back({start.x + static_cast<int>(static_cast<float>(k) * run), start.y + k});
      }
    }
  }
  return points;
}

}  // namespace quillo
