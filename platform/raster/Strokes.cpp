#include "platform/raster/Strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/raster/Arithmetic.h"
#include "platform/raster/Shapes.h"

namespace quillo::raster {

DashPattern::DashPattern(PenStyle style) {
  // Mark and gap lengths of the classic cosmetic pen styles, in pixels along the major axis.
  std::vector<int> lengths;
  switch (style) {
    case PenStyle::psDash:
      lengths = {18, 6};
      break;
    case PenStyle::psDot:
      lengths = {3, 3};
      break;
    case PenStyle::psDashDot:
      lengths = {9, 6, 3, 6};
      break;
    case PenStyle::psDashDotDot:
      lengths = {9, 3, 3, 3, 3, 3};
      break;
    default:
      return;
  }
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    marks_.insert(marks_.end(), static_cast<std::size_t>(lengths[i]), i % 2 == 0);
  }
  total_ = static_cast<int>(marks_.size());
}

namespace {

// Collects consecutive pixels of one row and kind into spans.
class RunWriter {
 public:
  RunWriter(SpanSet& marks, SpanSet* gaps) : marks_(marks), gaps_(gaps) {}
  ~RunWriter() { Flush(); }

  void Pixel(std::int64_t x, std::int64_t y, bool mark) {
    if (open_ && y == y_ && mark == mark_) {
      if (x == x1_) {
        ++x1_;
        return;
      }
      if (x == x0_ - 1) {
        --x0_;
        return;
      }
    }
    Flush();
    open_ = true;
    y_ = y, x0_ = x, x1_ = x + 1, mark_ = mark;
  }

 private:
  void Flush() {
    if (!open_) return;
    if (mark_) {
      marks_.Add(y_, x0_, x1_);
    } else if (gaps_) {
      gaps_->Add(y_, x0_, x1_);
    }
    open_ = false;
  }

  SpanSet& marks_;
  SpanSet* gaps_;
  bool open_ = false;
  bool mark_ = true;
  std::int64_t y_ = 0, x0_ = 0, x1_ = 0;
};

}  // namespace

namespace {

// Where a clipped line starts stepping: the first and last pixel k inside the limits, and
// j(k) and the error term at the first. W is wide enough for 2 * dMajor * dMinor.
struct LineStart {
  std::int64_t kLo, kHi, j, err;
};

template <typename W>
LineStart Start(std::int64_t dMajor, std::int64_t dMinor, std::int64_t bias, std::int64_t jLo,
                std::int64_t jHi, std::int64_t kLo, std::int64_t kHi) {
  // The first k with j(k) >= j.
  auto firstReaching = [&](std::int64_t j) -> std::int64_t {
    if (j <= 0 || dMinor == 0) return j <= 0 ? 0 : dMajor;
    return static_cast<std::int64_t>(
        CeilDiv<W>(W(2 * j) * dMajor - dMajor - bias + 1, W(2) * dMinor));
  };
  kLo = std::max(kLo, firstReaching(jLo));
  kHi = std::min(kHi, firstReaching(jHi + 1) - 1);
  if (kLo > kHi) return {kLo, kHi, 0, 0};
  const auto j =
      static_cast<std::int64_t>((W(2) * kLo * dMinor + dMajor + bias - 1) / (W(2) * dMajor));
  const auto err =
      static_cast<std::int64_t>(W(2) * dMinor - dMajor + W(2) * kLo * dMinor - W(2) * j * dMajor);
  return {kLo, kHi, j, err};
}

}  // namespace

std::int64_t CosmeticSegment(Point a, Point b, const DashPattern& dash, std::int64_t phase,
                             SpanSet& marks, SpanSet* gaps) {
  const std::int64_t dx = std::int64_t(b.x) - a.x;
  const std::int64_t dy = std::int64_t(b.y) - a.y;
  if (dx == 0 && dy == 0) return 0;

  // Octants counted clockwise on the screen from the +x axis. The platform's lines break
  // ties (the ideal line exactly between two pixels) toward the minor step in octants 3, 5, 6
  // and 8, so a line and its reverse cover the same pixels apart from their end points.
  int octant;
  if (dy > 0) {
    octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
  } else {
    octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
  }
  const bool xMajor = octant == 1 || octant == 4 || octant == 5 || octant == 8;
  const std::int64_t bias = (octant == 3 || octant == 5 || octant == 6 || octant == 8) ? 1 : 0;

  const std::int64_t dMajor = xMajor ? std::abs(dx) : std::abs(dy);
  const std::int64_t dMinor = xMajor ? std::abs(dy) : std::abs(dx);
  const std::int64_t sMajor = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t sMinor = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const std::int64_t major0 = xMajor ? a.x : a.y;
  const std::int64_t minor0 = xMajor ? a.y : a.x;
  const std::int64_t colHi = std::int64_t(marks.Width()) - 1;
  const std::int64_t rowLo = marks.Top(), rowHi = std::int64_t(marks.Bottom()) - 1;
  const std::int64_t majorLo = xMajor ? 0 : rowLo, majorHi = xMajor ? colHi : rowHi;
  const std::int64_t minorLo = xMajor ? rowLo : 0, minorHi = xMajor ? rowHi : colHi;
  if (majorLo > majorHi || minorLo > minorHi) return dMajor;

  // Pixel k (0 <= k < dMajor) lies at major0 + sMajor * k and minor0 + sMinor * j(k), with
  // j(k) = floor((2k dMinor + dMajor + bias - 1) / (2 dMajor)), the closed form of the
  // Bresenham steps. Clip k to the pixels inside the limits, then step from there.
  std::int64_t kLo = sMajor > 0 ? majorLo - major0 : major0 - majorHi;
  std::int64_t kHi = sMajor > 0 ? majorHi - major0 : major0 - majorLo;
  kLo = std::max<std::int64_t>(kLo, 0);
  kHi = std::min(kHi, dMajor - 1);
  const std::int64_t jLo = sMinor > 0 ? minorLo - minor0 : minor0 - minorHi;
  std::int64_t jHi = sMinor > 0 ? minorHi - minor0 : minor0 - minorLo;
  if (jHi < 0 || jLo > dMinor) return dMajor;  // j(k) runs from 0 to at most dMinor
  jHi = std::min(jHi, dMinor);
  const LineStart start = dMajor < (std::int64_t(1) << 30)
                              ? Start<std::int64_t>(dMajor, dMinor, bias, jLo, jHi, kLo, kHi)
                              : Start<Int128>(dMajor, dMinor, bias, jLo, jHi, kLo, kHi);
  if (start.kLo > start.kHi) return dMajor;
  kLo = start.kLo;
  kHi = start.kHi;
  std::int64_t j = start.j;
  std::int64_t err = start.err;
  std::int64_t position = dash.Solid() ? 0 : (phase + kLo) % dash.Total();
  RunWriter out(marks, gaps);
  for (std::int64_t k = kLo; k <= kHi; ++k) {
    const std::int64_t major = major0 + sMajor * k;
    const std::int64_t minor = minor0 + sMinor * j;
    const bool mark = dash.IsMark(position);
    if (xMajor) {
      out.Pixel(major, minor, mark);
    } else {
      out.Pixel(minor, major, mark);
    }
    if (!dash.Solid() && ++position == dash.Total()) position = 0;
    if (err + bias > 0) {
      ++j;
      err += 2 * dMinor - 2 * dMajor;
    } else {
      err += 2 * dMinor;
    }
  }
  return dMajor;
}

Disc Disc::ForSize(int size) {
  Disc disc;
  disc.size = std::max(size, 1);
  disc.half = disc.size / 2;
  const int h = disc.half, e = disc.size - h;
  disc.rows.resize(static_cast<std::size_t>(disc.size));
  if (disc.size <= 2) {
    for (auto& row : disc.rows) row = {-h, e - 1};
    return disc;
  }
  const RoundedBox box(-h, -h, e, e, disc.size, disc.size);
  for (int i = 0; i < disc.size; ++i) {
    std::int64_t x0 = 0, x1 = -1;
    box.RowExtent(i - h, x0, x1);
    disc.rows[static_cast<std::size_t>(i)] = {int(x0), int(x1)};
  }
  return disc;
}

void Disc::AddAt(std::int64_t x, std::int64_t y, SpanSet& out) const {
  const std::int64_t top = y - half;
  if (top >= out.Bottom() || top + size <= out.Top() || x - half >= out.Width() ||
      x + size - half <= 0) {
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out.Add(top + std::int64_t(i), x + rows[i].left, x + rows[i].right + 1);
  }
}

namespace {

using Real = long double;

// Exact arithmetic below needs coordinates within +-2^23. A segment reaching further is cut
// to a box far larger than any bitmap plus any pen; its end points move by less than a pixel.
constexpr std::int64_t kExactLimit = std::int64_t(1) << 23;
constexpr Real kCutBox = Real(std::int64_t(1) << 22);

bool CutToSafeBox(std::int64_t& ax, std::int64_t& ay, std::int64_t& bx, std::int64_t& by) {
  if (std::max({std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by)}) <= kExactLimit) {
    return true;
  }
  const Real x0 = Real(ax), y0 = Real(ay), dx = Real(bx - ax), dy = Real(by - ay);
  Real t0 = 0, t1 = 1;
  const Real p[4] = {-dx, dx, -dy, dy};
  const Real q[4] = {x0 + kCutBox, kCutBox - x0, y0 + kCutBox, kCutBox - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const Real t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  ax = std::llround(x0 + t0 * dx), ay = std::llround(y0 + t0 * dy);
  bx = std::llround(x0 + t1 * dx), by = std::llround(y0 + t1 * dy);
  return true;
}

// The body of a wide segment: pixels whose position lies within width / 2 of the segment,
// measured across it, and between the perpendiculars through its ends. For an even width the
// pen's centre sits half a pixel up and left of the path point, like the stamp's.
void AddBand(Point a, Point b, int width, SpanSet& out) {
  std::int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (std::min(ay, by) - width >= out.Bottom() || std::max(ay, by) + width < out.Top() ||
      std::min(ax, bx) - width >= out.Width() || std::max(ax, bx) + width < 0) {
    return;
  }
  if (!CutToSafeBox(ax, ay, bx, by)) return;
  // Doubled coordinates keep the half-pixel shift integral.
  const std::int64_t shift = width % 2 == 0 ? 1 : 0;
  const std::int64_t a2x = 2 * ax - shift, a2y = 2 * ay - shift;
  const std::int64_t dx = 2 * (bx - ax), dy = 2 * (by - ay);
  if (dx == 0 && dy == 0) return;
  const std::int64_t len2 = dx * dx + dy * dy;
  const Int128 reach2 = Int128(width) * width * len2;  // (width * |d|)^2 in doubled units
  const std::int64_t xLimit = out.Width();

  const std::int64_t yFirst = std::max<std::int64_t>(out.Top(), std::min(ay, by) - width);
  const std::int64_t yLast = std::min<std::int64_t>(out.Bottom() - 1, std::max(ay, by) + width);
  for (std::int64_t y = yFirst; y <= yLast; ++y) {
    // Across: c(px) = 2 dy px - k, inside while c^2 < reach2.
    const std::int64_t k = a2x * dy + (2 * y - a2y) * dx;
    auto across = [&](std::int64_t px) {
      const Int128 c = Int128(2 * dy) * px - k;
      return c * c < reach2;
    };
    std::int64_t lo = -1, hi = xLimit;
    if (dy == 0) {
      if (!(Int128(k) * k < reach2)) continue;
    } else {
      const Real centre = Real(k) / Real(2 * dy);
      const Real half = std::sqrt(Real(reach2)) / std::abs(Real(2 * dy));
      lo = std::llround(std::clamp<Real>(std::ceil(centre - half), -2, Real(xLimit + 1)));
      hi = std::llround(std::clamp<Real>(std::floor(centre + half), -2, Real(xLimit + 1)));
      // The estimate is off by a pixel at most; settle each end exactly.
      if (lo <= hi && across(lo - 1)) --lo;
      if (lo <= hi && !across(lo)) ++lo;
      if (lo <= hi && across(hi + 1)) ++hi;
      if (lo <= hi && !across(hi)) --hi;
      if (lo > hi) continue;
    }
    // Along: 0 <= dot(px) <= len2 with dot(px) = 2 dx px + m.
    const std::int64_t m = -a2x * dx + (2 * y - a2y) * dy;
    if (dx == 0) {
      if (m < 0 || m > len2) continue;
    } else if (dx > 0) {
      lo = std::max(lo, CeilDiv<std::int64_t>(-m, 2 * dx));
      hi = std::min(hi, FloorDiv<std::int64_t>(len2 - m, 2 * dx));
    } else {
      lo = std::max(lo, CeilDiv<std::int64_t>(len2 - m, 2 * dx));
      hi = std::min(hi, FloorDiv<std::int64_t>(-m, 2 * dx));
    }
    if (lo <= hi) out.Add(y, lo, hi + 1);
  }
}

}  // namespace

void WideStroke(std::span<const Point> path, bool closed, const Disc& disc, SpanSet& out) {
  std::vector<Point> points;
  points.reserve(path.size());
  for (Point p : path) {
    if (points.empty() || !(points.back() == p)) points.push_back(p);
  }
  if (closed) {
    while (points.size() > 1 && points.back() == points.front()) points.pop_back();
  }
  if (points.empty()) return;
  for (Point p : points) disc.AddAt(p.x, p.y, out);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    AddBand(points[i], points[i + 1], disc.size, out);
  }
  if (closed && points.size() > 2) AddBand(points.back(), points.front(), disc.size, out);
}

}  // namespace quillo::raster
