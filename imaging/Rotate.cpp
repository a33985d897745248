// Rotation by any angle: nearest-neighbour inverse mapping.
//
// Every destination pixel (k, r) reads the source pixel
//   sx = RoundHalfAway(k*c - r*s) - offX,   sy = RoundHalfAway(k*s + r*c) - offY
// with c and s the cosine and sine of the turn, each product and sum rounded to double exactly
// as written (this file is built without floating-point contraction, so no fused multiply-add
// changes a rounding). The fast loop keeps that arithmetic bit for bit: the column products
// come from tables holding the very same doubles, and the rounding is exact.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/Effects.h"
#include "imaging/NumberUtils.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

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

// Destination tiles small enough that the source pixels one tile reads stay in the first-level
// cache whatever the angle (at 90 degrees a destination row walks down a source column).
constexpr int kTileRows = 32;
constexpr int kTileColumns = 128;

}  // namespace

Bitmap RotateUntrimmed(const Bitmap& picture, double angle, TColor blank) {
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  const int width = source.Width();
  const int height = source.Height();
  if (source.Empty()) return Bitmap(width, height);

  const Turn t = PlanTurn(width, height, angle);
  Bitmap result(t.width, t.height);
  std::vector<double> columnC(static_cast<std::size_t>(t.width));
  std::vector<double> columnS(static_cast<std::size_t>(t.width));
  for (int k = 0; k < t.width; ++k) {
    columnC[static_cast<std::size_t>(k)] = k * t.c;
    columnS[static_cast<std::size_t>(k)] = k * t.s;
  }
  const std::uint8_t blankBytes[3] = {RedOf(blank), GreenOf(blank), BlueOf(blank)};

  const int tileRowCount = (t.height + kTileRows - 1) / kTileRows;
  ParallelRows(tileRowCount, std::int64_t{t.width} * kTileRows, [&](int firstTile, int endTile) {
    const int rowEnd = std::min(endTile * kTileRows, t.height);
    for (int r0 = firstTile * kTileRows; r0 < rowEnd; r0 += kTileRows) {
      const int r1 = std::min(r0 + kTileRows, rowEnd);
      for (int k0 = 0; k0 < t.width; k0 += kTileColumns) {
        const int k1 = std::min(k0 + kTileColumns, t.width);
        for (int r = r0; r < r1; ++r) {
          const double rowS = r * t.s;
          const double rowC = r * t.c;
          std::uint8_t* out = result.Row(r) + 3 * static_cast<std::size_t>(k0);
          for (int k = k0; k < k1; ++k, out += 3) {
            const int sx = RoundHalfAwayFast(columnC[static_cast<std::size_t>(k)] - rowS) - t.offX;
            const int sy = RoundHalfAwayFast(columnS[static_cast<std::size_t>(k)] + rowC) - t.offY;
            const std::uint8_t* in =
                static_cast<unsigned>(sx) < static_cast<unsigned>(width) &&
                        static_cast<unsigned>(sy) < static_cast<unsigned>(height)
                    ? source.Row(sy) + 3 * static_cast<std::size_t>(sx)
                    : blankBytes;
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
          }
        }
      }
    }
  });
  return result;
}

Bitmap Rotate(const Bitmap& picture, double angle, TColor blank) {
  Bitmap turned = RotateUntrimmed(picture, angle, blank);
  TrimBlankBorders(turned, blank);
  return turned;
}

}  // namespace quillo::effects
