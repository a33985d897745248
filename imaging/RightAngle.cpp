// Turns by whole quarters: blocked copies, with no mapping to compute.
//
// Rotation's definition turns by its own pi (3.141592), so a turn of 90 degrees is a hair
// short of a right angle; across a picture that hair moves no pixel as long as the drift it
// adds to any coordinate stays well below half a pixel, which holds for every picture size
// from -540 to 1260 degrees. Beyond that the general rotation runs, as defined.

#include <cmath>
#include <cstring>
#include <optional>

#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {
namespace {

constexpr double kDefinitionPi = 3.141592;  // Rotate.cpp's
constexpr double kTrueToDefinitionPi = 3.14159265358979323846 - kDefinitionPi;
constexpr int kTile = 64;

// Clockwise quarter turns (0 to 3) that `angle` makes of a width x height picture, pixel for
// pixel as the definition turns it; none for any other angle.
std::optional<int> QuarterTurns(double angle, int width, int height) {
  if (!std::isfinite(angle) || std::fmod(angle, 90.0) != 0) return std::nullopt;
  // The definition turns by (360 - angle) of its degrees: this far from the true angle.
  const double drift = std::abs(360 - angle) / 180 * kTrueToDefinitionPi;
  if ((double(width) + height) * drift > 0.25) return std::nullopt;
  const auto quarters = static_cast<long long>(std::fmod(angle, 360.0) / 90);
  return static_cast<int>((quarters % 4 + 4) % 4);
}

// Destination pixel (x, y) of the turned picture reads origin + y * rowStep + x * pixelStep,
// `origin` being the source pixel of destination (0, 0).
void Copy(Bitmap& result, const std::uint8_t* origin, std::ptrdiff_t rowStep,
          std::ptrdiff_t pixelStep) {
  const int width = result.Width();
  const int height = result.Height();
  const int tileRows = (height + kTile - 1) / kTile;
  ParallelRows(tileRows, std::int64_t{width} * kTile, [&](int firstTile, int endTile) {
    for (int tile = firstTile; tile < endTile; ++tile) {
      const int y0 = tile * kTile;
      const int y1 = std::min(y0 + kTile, height);
      // Across a tile of 64 x 64 pixels the source pixels read lie in 64 rows of the source,
      // near enough together to stay in the nearest cache whichever way the turn reads them.
      for (int x0 = 0; x0 < width; x0 += kTile) {
        const int x1 = std::min(x0 + kTile, width);
        for (int y = y0; y < y1; ++y) {
          std::uint8_t* out = result.Row(y) + 3 * std::size_t(x0);
          const std::uint8_t* in = origin + y * rowStep + x0 * pixelStep;
          for (int x = x0; x < x1; ++x, out += 3, in += pixelStep) {
            out[0] = in[0], out[1] = in[1], out[2] = in[2];
          }
        }
      }
      for (int y = y0; y < y1; ++y) ClearPadding(result, y);
    }
  });
}

}  // namespace

std::optional<Bitmap> RightAngleTurn(const Bitmap& picture, double angle) {
  const std::optional<int> quarters = QuarterTurns(angle, picture.Width(), picture.Height());
  if (!quarters || picture.Empty()) return std::nullopt;
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  if (*quarters == 0) return &source == &converted ? std::move(converted) : source;
  const int w = source.Width();
  const int h = source.Height();
  const auto stride = static_cast<std::ptrdiff_t>(source.Stride());
  Bitmap result = *quarters == 2 ? UnclearedPicture(w, h) : UnclearedPicture(h, w);
  switch (*quarters) {
    case 1:  // (x, y) reads (y, h - 1 - x): down a column of the source, from the bottom
      Copy(result, source.Row(h - 1), 3, -stride);
      break;
    case 2:  // (x, y) reads (w - 1 - x, h - 1 - y)
      Copy(result, source.Row(h - 1) + 3 * std::size_t(w - 1), -stride, -3);
      break;
    default:  // (x, y) reads (w - 1 - y, x)
      Copy(result, source.Row(0) + 3 * std::size_t(w - 1), -3, stride);
      break;
  }
  return result;
}

}  // namespace quillo::effects
