#include "platform/raster/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/raster/Arithmetic.h"

namespace quillo::raster {

std::vector<Point> EllipseQuadrant(int width, int height) {
  // The integer ellipse tracer of Alois Zingl ("A Rasterizing Algorithm for Drawing
  // Curves"): it steps x, y or both so the error term of the implicit ellipse equation stays
  // smallest, which gives the same pixels as the classic platform ellipse.
  const std::int64_t a = width - 1;
  const std::int64_t b = height - 1;
  const std::int64_t asq = 8 * a * a;
  const std::int64_t bsq = 8 * b * b;
  std::int64_t dx = 4 * b * b * (1 - a);
  std::int64_t dy = 4 * a * a * (1 + b % 2);
  std::int64_t err = dx + dy + a * a * (b % 2);
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(width + height) / 2 + 2);
  Point pt{int(a), height / 2};
  while (pt.x >= width / 2 && pt.y < height) {
    points.push_back(pt);
    const std::int64_t e2 = 2 * err;
    if (e2 >= dx) {
      --pt.x;
      dx += bsq;
      err += dx;
    }
    if (e2 <= dy) {
      ++pt.y;
      dy += asq;
      err += dy;
    }
  }
  // A thin ellipse leaves the loop before its tip; the tip runs straight down the middle.
  for (int y = points.empty() ? height / 2 : points.back().y + 1; y < height; ++y) {
    points.push_back({width / 2, y});
  }
  return points;
}

RoundedBox::RoundedBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                       int cornerWidth, int cornerHeight)
    : left_(left),
      top_(top),
      right_(right),
      bottom_(bottom),
      cw_(cornerWidth),
      ch_(cornerHeight),
      quadrant_(EllipseQuadrant(cornerWidth, cornerHeight)) {
  const int rows = ch_ - ch_ / 2;
  reach_.assign(static_cast<std::size_t>(rows), -1);
  for (Point p : quadrant_) {
    auto& r = reach_[static_cast<std::size_t>(p.y - ch_ / 2)];
    r = std::max(r, p.x);
  }
  // Every row is reached by the tracer; keep the profile closed even if one were skipped.
  for (std::size_t i = 1; i < reach_.size(); ++i) {
    if (reach_[i] < 0) reach_[i] = reach_[i - 1];
  }
}

std::vector<Point> RoundedBox::Path() const {
  std::vector<Point> path;
  path.reserve(4 * quadrant_.size() + 4);
  auto add = [&](std::int64_t x, std::int64_t y) {
    const Point p{int(x), int(y)};
    if (path.empty() || !(path.back() == p)) path.push_back(p);
  };
  const std::int64_t xr = right_ - cw_, xl = left_ + cw_ - 1;
  const std::int64_t yt = top_ + ch_ - 1, yb = bottom_ - ch_;
  for (Point q : quadrant_) add(xr + q.x, yt - q.y);
  for (auto q = quadrant_.rbegin(); q != quadrant_.rend(); ++q) add(xl - q->x, yt - q->y);
  for (Point q : quadrant_) add(xl - q.x, yb + q.y);
  for (auto q = quadrant_.rbegin(); q != quadrant_.rend(); ++q) add(xr + q->x, yb + q->y);
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return path;
}

bool RoundedBox::RowExtent(std::int64_t y, std::int64_t& x0, std::int64_t& x1) const {
  if (y < top_ || y >= bottom_) return false;
  const std::int64_t upperEnd = top_ + ch_ - 1 - ch_ / 2;
  const std::int64_t lowerStart = bottom_ - ch_ + ch_ / 2;
  std::int64_t py = -1;
  if (y <= upperEnd) {
    py = top_ + ch_ - 1 - y;
  } else if (y >= lowerStart) {
    py = y - (bottom_ - ch_);
  }
  if (py < 0) {
    x0 = left_;
    x1 = right_ - 1;
    return true;
  }
  const int px = reach_[static_cast<std::size_t>(py - ch_ / 2)];
  x0 = left_ + cw_ - 1 - px;
  x1 = right_ - cw_ + px;
  return true;
}

std::vector<Point> ApproximateRoundedBox(std::int64_t left, std::int64_t top, std::int64_t right,
                                         std::int64_t bottom, std::int64_t cornerWidth,
                                         std::int64_t cornerHeight) {
  using Real = double;
  // A chord of an arc of radius r over angle t strays r * t * t / 8 from it; with
  // sqrt(r) + 8 chords a quarter that stays below half a pixel.
  const Real radius = Real(std::max(cornerWidth, cornerHeight)) / 2;
  const int steps = int(std::clamp<Real>(std::ceil(std::sqrt(radius)) + 8, 8, 1 << 16));
  const Real ax = Real(cornerWidth - 1) / 2, ay = Real(cornerHeight - 1) / 2;
  const Real centres[4][2] = {{Real(right - cornerWidth) + ax, Real(top) + ay},
                              {Real(left) + ax, Real(top) + ay},
                              {Real(left) + ax, Real(bottom - cornerHeight) + ay},
                              {Real(right - cornerWidth) + ax, Real(bottom - cornerHeight) + ay}};
  std::vector<Point> path;
  path.reserve(4 * static_cast<std::size_t>(steps + 1));
  constexpr Real lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= steps; ++i) {
      const Real t = (Real(corner) + Real(i) / steps) * std::numbers::pi_v<Real> / 2;
      const Real x = std::clamp(std::round(centres[corner][0] + ax * std::cos(t)), lo, hi);
      const Real y = std::clamp(std::round(centres[corner][1] - ay * std::sin(t)), lo, hi);
      const Point p{int(x), int(y)};
      if (path.empty() || !(path.back() == p)) path.push_back(p);
    }
  }
  while (path.size() > 1 && path.back() == path.front()) path.pop_back();
  return path;
}

void FillPolygonEvenOdd(std::span<const Point> points, SpanSet& out) {
  struct Edge {
    std::int64_t xa, ya, xb, yb;  // ya < yb
  };
  std::vector<Edge> edges;
  edges.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point p = points[i];
    const Point q = points[(i + 1) % points.size()];
    // Only edges that span some row of the set matter.
    if (p.y == q.y || std::max(p.y, q.y) <= out.Top() || std::min(p.y, q.y) >= out.Bottom()) {
      continue;
    }
    if (p.y < q.y) {
      edges.push_back({p.x, p.y, q.x, q.y});
    } else {
      edges.push_back({q.x, q.y, p.x, p.y});
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.ya < b.ya; });

  std::vector<const Edge*> active;
  std::vector<std::int64_t> crossings;
  std::size_t next = 0;
  const std::int64_t limit = std::int64_t(out.Width()) + 1;
  for (std::int64_t y = std::max<std::int64_t>(out.Top(), edges.front().ya); y < out.Bottom();
       ++y) {
    while (next < edges.size() && edges[next].ya <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->yb <= y; });
    if (active.empty()) {
      if (next == edges.size()) break;
      continue;
    }
    crossings.clear();
    for (const Edge* e : active) {
      // The first column at or right of the edge on row y. Sampling on the same whole-pixel
      // grid as the outline leaves no seam between fill and outline on slanted edges.
      const Int128 h = e->yb - e->ya;
      const Int128 num = h * e->xa + Int128(y - e->ya) * (e->xb - e->xa);
      crossings.push_back(ClampToInt64(CeilDiv<Int128>(num, h), -1, limit));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      out.Add(y, crossings[i], crossings[i + 1]);
    }
  }
}

}  // namespace quillo::raster
