// Rotation by any angle: nearest-neighbour inverse mapping.
//
// Every destination pixel (k, r) reads the source pixel
//   sx = RoundHalfAway(k*c - r*s) - offX,   sy = RoundHalfAway(k*s + r*c) - offY
// with c and s the cosine and sine of the turn, each product and sum rounded to double exactly
// as written (this file is built without floating-point contraction, so no fused multiply-add
// changes a rounding).
//
// The fast loop gets the same integers without floating point: tables hold every column's
// k*c and k*s (and each row its r*s and r*c) in fixed point with 32 fraction bits, rounded to
// the nearest unit, so a sum of two of them is within two units of the double the definition
// rounds (whose own rounding error is below 2^-35 for these magnitudes, under 2^18). Whenever
// that estimate lies within kGuard units of a rounding edge, the pixel is worked out again in
// doubles exactly as defined; everywhere else the estimate rounds the same way.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "imaging/BlankBounds.h"
#include "imaging/Effects.h"
#include "imaging/NumberUtils.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"
#include "platform/Exception.h"

namespace quillo::effects {

namespace {

// The angle's pi: keeping this value keeps every rotated picture the same from version to
// version, down to the pixels on the rounding edges.
constexpr double kPi = 3.141592;

// RoundHalfAway of a double whose magnitude is below 2^31, without the extended-precision
// detour: x - trunc(x) is exact in double, so comparing that fraction with one half decides
// the rounding exactly as the mathematical x + 0.5 (or x - 0.5) would.
inline int RoundHalfAwayFast(double x) {
  const int whole = static_cast<int>(x);
  const double fraction = x - whole;
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

struct Turn {
  double c = 1;
  double s = 0;
  int width = 0;  // of the turned picture
  int height = 0;
  int offX = 0;
  int offY = 0;
};

Turn PlanTurn(int width, int height, double angle) {
  if (!std::isfinite(angle)) throw Exception("The rotation angle must be a finite number.");
  Turn t;
  const double theta = (360 - angle) * kPi / 180;
  t.c = std::cos(theta);
  t.s = std::sin(theta);
  const Point corners[4] = {{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}};
  Point turned[4];
  for (int i = 0; i < 4; ++i) {
    const int x = corners[i].x;
    const int y = corners[i].y;
    turned[i] = {RoundHalfAway(x * t.c + y * t.s), RoundHalfAway(-x * t.s + y * t.c)};
  }
  int minX = turned[0].x, maxX = turned[0].x, minY = turned[0].y, maxY = turned[0].y;
  for (const Point& p : turned) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  t.width = maxX - minX + 1;
  t.height = maxY - minY + 1;
  // Where the shifted corners map back to: the least of them anchors the source at (0, 0).
  for (int i = 0; i < 4; ++i) {
    const int qx = turned[i].x - minX;
    const int qy = turned[i].y - minY;
    const int a = RoundHalfAway(qx * t.c - qy * t.s);
    const int b = RoundHalfAway(qx * t.s + qy * t.c);
    t.offX = i == 0 ? a : std::min(t.offX, a);
    t.offY = i == 0 ? b : std::min(t.offY, b);
  }
  return t;
}

// Destination tiles of 64 x 64 pixels (see Mapping::Tile).
constexpr int kTile = 64;

constexpr double kFixedOne = 4294967296.0;  // 2^32
constexpr std::int64_t kFixedHalf = std::int64_t{1} << 31;
// Far wider than the estimate's error, so that the pixels on the edge of a rounding, among
// them those the approximate pi brings close to one, go the exact way (about 1e-6).
constexpr std::int64_t kGuard = 1 << 12;

std::int64_t ToFixed(double v) {
  return static_cast<std::int64_t>(std::nearbyint(v * kFixedOne));
}

bool NearRoundingEdge(std::int64_t fixed) {
  return static_cast<std::uint32_t>(fixed + kGuard) < static_cast<std::uint32_t>(2 * kGuard);
}

// The products of the definition for every column k (k*c, k*s) and row r (r*s, r*c), as
// doubles and in fixed point, the columns' with the rounding half and the offsets added: the
// integer part of columnX[k] - rowX[r] is sx, that of columnY[k] + rowY[r] is sy.
//
// Along a destination row both sx and sy are monotone in k (each is a rounding of a monotone
// function of k), so the pixels of a row that fall inside the source form one run; Mapping
// finds each row's run once, exactly, and the loops then paint the rest blank without
// computing it.
class Mapping {
 public:
  Mapping(const Turn& t, const Bitmap& source, const std::uint8_t* blank) : t_(t), source_(source) {
    for (int k = 0; k < t.width; ++k) {
      kc_.push_back(k * t.c);
      ks_.push_back(k * t.s);
      columnX_.push_back(ToFixed(kc_.back()) + kFixedHalf - (std::int64_t{t.offX} << 32));
      columnY_.push_back(ToFixed(ks_.back()) + kFixedHalf - (std::int64_t{t.offY} << 32));
    }
    for (int r = 0; r < t.height; ++r) {
      rs_.push_back(r * t.s);
      rc_.push_back(r * t.c);
      rowX_.push_back(ToFixed(rs_.back()));
      rowY_.push_back(ToFixed(rc_.back()));
    }
    insideFrom_.resize(static_cast<std::size_t>(t.height));
    insideTo_.resize(static_cast<std::size_t>(t.height));
    for (int i = 0; i < kTile; ++i) {
      std::copy(blank, blank + 3, blankRun_.begin() + 3 * i);
    }
    ParallelRows(t.height, t.width / 8, [this](int begin, int end) {
      for (int r = begin; r < end; ++r) {
        const auto [from, to] = InsideRun(r);
        insideFrom_[std::size_t(r)] = from;
        insideTo_[std::size_t(r)] = to;
      }
    });
  }

  // Each row's covered run, in the coordinates of a picture rendered from `area`: everything
  // else of the row is blank.
  void CoveredRuns(const Rect& area, std::vector<int>& from, std::vector<int>& to) const {
    from.resize(std::size_t(area.Height()));
    to.resize(std::size_t(area.Height()));
    for (int r = area.top; r < area.bottom; ++r) {
      const int a = std::clamp(insideFrom_[std::size_t(r)], area.left, area.right);
      const int b = std::clamp(insideTo_[std::size_t(r)], a, area.right);
      from[std::size_t(r - area.top)] = a - area.left;
      to[std::size_t(r - area.top)] = b - area.left;
    }
  }

  // The smallest rectangle holding every destination pixel that some source pixel covers.
  Rect CoveredBounds() const {
    Rect covered{t_.width, t_.height, 0, 0};
    for (int r = 0; r < t_.height; ++r) {
      const int from = insideFrom_[std::size_t(r)], to = insideTo_[std::size_t(r)];
      if (from >= to) continue;
      covered.left = std::min(covered.left, from), covered.right = std::max(covered.right, to);
      covered.top = std::min(covered.top, r), covered.bottom = r + 1;
    }
    return covered;
  }

  // The destination pixels of `area` (within the turned picture) as a picture of their own.
  Bitmap Render(const Rect& area) const {
    Bitmap result = UnclearedPicture(area.Width(), area.Height());
    const int tileRows = (area.Height() + kTile - 1) / kTile;
    ParallelRows(tileRows, std::int64_t{area.Width()} * kTile, [&](int firstTile, int endTile) {
      for (int tile = firstTile; tile < endTile; ++tile) {
        const int r0 = area.top + tile * kTile;
        const int r1 = std::min(r0 + kTile, area.bottom);
        for (int k0 = area.left; k0 < area.right; k0 += kTile) {
          Tile(result, area, k0, std::min(k0 + kTile, area.right), r0, r1);
        }
        for (int r = r0; r < r1; ++r) ClearPadding(result, r - area.top);
      }
    });
    return result;
  }

 private:
  // Fills the destination tile [k0, k1) x [r0, r1) of `area`, row by row. The tile is small
  // enough that the source pixels it reads stay in the processor's nearest caches whatever the
  // angle: at 90 degrees a row of the tile reads one pixel from each of 64 source rows, and
  // the next row of the tile the pixels beside them.
  void Tile(Bitmap& result, const Rect& area, int k0, int k1, int r0, int r1) const {
    for (int r = r0; r < r1; ++r) {
      const int from = std::clamp(insideFrom_[std::size_t(r)], k0, k1);
      const int to = std::clamp(insideTo_[std::size_t(r)], from, k1);
      // Pixel k of the row lies at row + 3 * (k - area.left).
      std::uint8_t* row = result.Row(r - area.top);
      FillBlank(row + 3 * std::size_t(k0 - area.left), from - k0);
      CopyRow(row + 3 * std::size_t(from - area.left), r, from, to);
      FillBlank(row + 3 * std::size_t(to - area.left), k1 - to);
    }
  }

  // The source pixel of destination pixel (k, r), exactly as the definition rounds it.
  void SourceOf(int k, int r, int& sx, int& sy) const {
    const std::int64_t x = columnX_[std::size_t(k)] - rowX_[std::size_t(r)];
    const std::int64_t y = columnY_[std::size_t(k)] + rowY_[std::size_t(r)];
    sx = static_cast<int>(x >> 32);
    sy = static_cast<int>(y >> 32);
    if (NearRoundingEdge(x) || NearRoundingEdge(y)) [[unlikely]] {
      sx = RoundHalfAwayFast(kc_[std::size_t(k)] - rs_[std::size_t(r)]) - t_.offX;
      sy = RoundHalfAwayFast(ks_[std::size_t(k)] + rc_[std::size_t(r)]) - t_.offY;
    }
  }

  bool Inside(int k, int r) const {
    int sx, sy;
    SourceOf(k, r, sx, sy);
    return static_cast<unsigned>(sx) < static_cast<unsigned>(source_.Width()) &&
           static_cast<unsigned>(sy) < static_cast<unsigned>(source_.Height());
  }

  // The columns [from, to) of row r whose source pixel lies inside the source. A point of
  // the run comes from the real-valued geometry and is then checked exactly; from it, binary
  // searches find the run's ends. A row where the estimate misses (a sliver at a corner) is
  // searched pixel by pixel.
  std::pair<int, int> InsideRun(int r) const {
    // Real-valued range of k where both coordinates land inside the source, with the rounding
    // half on either side.
    double lo = 0, hi = t_.width - 1;
    const auto limit = [&](double along, double base, double size) {
      // along * k + base must lie within [-0.5, size - 0.5]
      if (along == 0) {
        if (base < -0.5 || base > size - 0.5) lo = 1, hi = 0;
        return;
      }
      double a = (-0.5 - base) / along, b = (size - 0.5 - base) / along;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    };
    limit(t_.c, -rs_[std::size_t(r)] - t_.offX, source_.Width());
    limit(t_.s, rc_[std::size_t(r)] - t_.offY, source_.Height());
    int inside = -1;
    if (lo <= hi) {
      const int middle = std::clamp(static_cast<int>(std::lround((lo + hi) / 2)), 0, t_.width - 1);
      if (Inside(middle, r)) inside = middle;
    }
    if (inside < 0) {
      for (int k = 0; k < t_.width && inside < 0; ++k) {
        if (Inside(k, r)) inside = k;
      }
      if (inside < 0) return {0, 0};
    }
    int a = 0, b = inside;  // first inside in [a, b]
    while (a < b) {
      const int m = a + (b - a) / 2;
      if (Inside(m, r))
        b = m;
      else
        a = m + 1;
    }
    const int from = a;
    a = inside, b = t_.width - 1;  // last inside in [a, b]
    while (a < b) {
      const int m = b - (b - a) / 2;
      if (Inside(m, r))
        a = m;
      else
        b = m - 1;
    }
    return {from, a + 1};
  }

  // `count` blank pixels, at most a tile's width, copied from a run of them.
  void FillBlank(std::uint8_t* out, int count) const {
    if (count > 0) std::memcpy(out, blankRun_.data(), 3 * std::size_t(count));
  }

  // Row r's pixels [from, to), all inside the source, the first at `out`. Everything the loop
  // reads is a local, so that the byte stores cannot make the compiler reload it.
  void CopyRow(std::uint8_t* out, int r, int from, int to) const {
    // First the source offsets of the whole run, in a loop the compiler vectorises; a run
    // with any pixel near a rounding edge is then done the exact way, pixel by pixel.
    std::array<std::uint64_t, kTile> offsets;
    const std::int64_t* columnX = columnX_.data() + from;
    const std::int64_t* columnY = columnY_.data() + from;
    const std::int64_t rowX = rowX_[std::size_t(r)];
    const std::int64_t rowY = rowY_[std::size_t(r)];
    const auto stride = static_cast<std::uint32_t>(source_.Stride());
    const int count = to - from;
    std::uint32_t near = 0;
    for (int i = 0; i < count; ++i) {
      // Inside the source both are positive, except near an edge, which `near` catches.
      const auto x = static_cast<std::uint64_t>(columnX[i] - rowX);
      const auto y = static_cast<std::uint64_t>(columnY[i] + rowY);
      near |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(x + kGuard) < 2 * kGuard);
      near |= static_cast<std::uint32_t>(static_cast<std::uint32_t>(y + kGuard) < 2 * kGuard);
      offsets[std::size_t(i)] = std::uint64_t{static_cast<std::uint32_t>(y >> 32)} * stride +
                                3 * std::uint64_t{static_cast<std::uint32_t>(x >> 32)};
    }
    if (near) [[unlikely]] {
      for (int i = 0; i < count; ++i) {
        int sx, sy;
        SourceOf(from + i, r, sx, sy);
        offsets[std::size_t(i)] =
            std::uint64_t{std::uint32_t(sy)} * stride + 3 * std::uint64_t{std::uint32_t(sx)};
      }
    }
    const std::uint8_t* bits = source_.Bits();
    for (int i = 0; i < count; ++i, out += 3) {
      const std::uint8_t* in = bits + offsets[std::size_t(i)];
      const std::uint8_t red = in[0], green = in[1], blue = in[2];  // loads before stores
      out[0] = red, out[1] = green, out[2] = blue;
    }
  }

  const Turn& t_;
  const Bitmap& source_;
  std::vector<double> kc_, ks_, rs_, rc_;
  std::vector<std::int64_t> columnX_, columnY_, rowX_, rowY_;
  std::vector<int> insideFrom_, insideTo_;
  std::array<std::uint8_t, 3 * kTile> blankRun_;
};

}  // namespace

Bitmap RotateUntrimmed(const Bitmap& picture, double angle, TColor blank) {
  if (std::optional<Bitmap> turned = RightAngleTurn(picture, angle)) return std::move(*turned);
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  if (source.Empty()) return Bitmap(source.Width(), source.Height());
  const Turn t = PlanTurn(source.Width(), source.Height(), angle);
  const std::uint8_t blankBytes[3] = {RedOf(blank), GreenOf(blank), BlueOf(blank)};
  return Mapping(t, source, blankBytes).Render({0, 0, t.width, t.height});
}

Bitmap Rotate(const Bitmap& picture, double angle, TColor blank) {
  if (std::optional<Bitmap> turned = RightAngleTurn(picture, angle)) {
    TrimBlankBorders(*turned, blank);
    return std::move(*turned);
  }
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  if (source.Empty()) return Bitmap(source.Width(), source.Height());
  const Turn t = PlanTurn(source.Width(), source.Height(), angle);
  const std::uint8_t blankBytes[3] = {RedOf(blank), GreenOf(blank), BlueOf(blank)};
  const Mapping mapping(t, source, blankBytes);
  // Outside the covered pixels everything is blank and would be trimmed: turn only the rest,
  // then trim what the picture's own pixels of the blank colour leave at its borders.
  const Rect covered = mapping.CoveredBounds();
  if (!covered.Empty()) {
    Bitmap turned = mapping.Render(covered);
    std::vector<int> runFrom, runTo;
    mapping.CoveredRuns(covered, runFrom, runTo);
    if (const std::optional<Rect> keep = NonBlankBounds(turned, blank, {runFrom, runTo})) {
      return *keep == Rect{0, 0, turned.Width(), turned.Height()} ? std::move(turned)
                                                                  : Cropped(turned, *keep);
    }
  }
  // Blank all over: trimming keeps the whole turned picture.
  return mapping.Render({0, 0, t.width, t.height});
}

}  // namespace quillo::effects
