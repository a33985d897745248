// Composing a floating selection over the picture, row by row over the part they share.

#include "imaging/Compose.h"

#include <algorithm>
#include <cstring>

#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo {
namespace {

// Where a floating image placed at (x, y) meets the target: the first target column and row,
// the first floating column and row, and the size of the shared part (empty when they miss).
struct Overlap {
  int targetX = 0, targetY = 0;
  int floatX = 0, floatY = 0;
  int width = 0, height = 0;
};

// Clips in 64 bits. For example, a 30 x 20 floating image at (-10, 40) on a 100 x 50 target gives
// target start (0, 40), floating start (10, 0) and a 20 x 10 overlap.
Overlap OverlapOf(const Bitmap& target, const Bitmap& floating, std::int64_t x, std::int64_t y) {
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(x + floating.Width(), target.Width());
  const std::int64_t bottom = std::min<std::int64_t>(y + floating.Height(), target.Height());
  // A miss returns all zeros, and width 0 is what ComposeFloating tests for.
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left),         static_cast<int>(top),
          static_cast<int>(left - x),     static_cast<int>(top - y),
          static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

// Compares red, green and blue bytes in storage order, so the key bytes must be built in that same
// order.
bool Matches(const std::uint8_t* pixel, const std::uint8_t key[3]) {
  return pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2];
}

}  // namespace

void ComposeFloating(Bitmap& target, Bitmap& floating, std::int64_t x, std::int64_t y,
                     TComposeMode mode, TColor key) {
  // Both bitmaps are converted before clipping, because the row offsets below assume three bytes
  // per pixel.
  effects::MakeRgb24(target);
  effects::MakeRgb24(floating);
  const Overlap o = OverlapOf(target, floating, x, y);
  if (o.width == 0) return;
  const std::size_t bytes = 3 * static_cast<std::size_t>(o.width);
  const std::uint8_t keyBytes[3] = {RedOf(key), GreenOf(key), BlueOf(key)};
  // Rows are split into bands run in parallel. Each row writes only its own target row, so bands
  // do not touch each other's pixels.
  ParallelRows(o.height, o.width, [&](int begin, int end) {
    for (int row = begin; row < end; ++row) {
      std::uint8_t* t = target.Row(o.targetY + row) + 3 * static_cast<std::size_t>(o.targetX);
      const std::uint8_t* f = floating.Row(o.floatY + row) + 3 * static_cast<std::size_t>(o.floatX);
      // A mode value outside the three cases leaves the row unchanged.
      switch (mode) {
        case TComposeMode::cmOpaque:
          std::memcpy(t, f, bytes);
          break;
        case TComposeMode::cmAnd:
          for (std::size_t i = 0; i < bytes; ++i) t[i] &= f[i];
          break;
        case TComposeMode::cmColorKey:
          for (std::size_t i = 0; i < bytes; i += 3) {
            // Only the floating pixel is tested against the key; a target pixel that happens to be
            // the key colour is still overwritten.
            if (!Matches(f + i, keyBytes)) std::memcpy(t + i, f + i, 3);
          }
          break;
      }
    }
  });
}

void RestoreArea(Bitmap& target, const Bitmap& source, std::int64_t x, std::int64_t y,
                 std::int64_t width, std::int64_t height) {
  // Paletted formats are excluded, so the row copy below can treat each pixel as BitsPerPixel / 8
  // whole bytes.
  const bool sameLayout = target.Width() == source.Width() && target.Height() == source.Height() &&
                          target.Format() == source.Format() && !IsPaletted(source.Format());
  if (!sameLayout) {
    target = source;
    return;
  }
  // Right and bottom are clamped to at least left and top, so the copied size is never negative.
  // For example, x = -5 and width 20 on a 10-wide source copies columns 0..9.
  const std::int64_t left = std::clamp<std::int64_t>(x, 0, source.Width());
  const std::int64_t top = std::clamp<std::int64_t>(y, 0, source.Height());
  const std::int64_t right = std::clamp<std::int64_t>(x + width, left, source.Width());
  const std::int64_t bottom = std::clamp<std::int64_t>(y + height, top, source.Height());
  if (right == left) return;
  // No conversion happens here; the copy works in whatever format the two bitmaps share.
  const std::size_t pixel = static_cast<std::size_t>(source.BitsPerPixel() / 8);
  const std::size_t offset = pixel * static_cast<std::size_t>(left);
  const std::size_t bytes = pixel * static_cast<std::size_t>(right - left);
  for (std::int64_t row = top; row < bottom; ++row) {
    std::memcpy(target.Row(int(row)) + offset, source.Row(int(row)) + offset, bytes);
  }
}

void TakeUnderKey(Bitmap& floating, Bitmap& under, std::int64_t x, std::int64_t y,
                  TComposeMode shownAs, TColor key, TColor fill) {
  effects::MakeRgb24(floating);
  effects::MakeRgb24(under);
  const std::uint8_t keyBytes[3] = {RedOf(key), GreenOf(key), BlueOf(key)};
  const std::uint8_t fillBytes[3] = {RedOf(fill), GreenOf(fill), BlueOf(fill)};
  // Every floating pixel is visited, not just the overlap, because key pixels that lie off `under`
  // must still take fill.
  for (int row = 0; row < floating.Height(); ++row) {
    std::uint8_t* f = floating.Row(row);
    const std::int64_t underY = y + row;
    const bool rowOnUnder = underY >= 0 && underY < under.Height();
    for (int column = 0; column < floating.Width(); ++column, f += 3) {
      if (!Matches(f, keyBytes)) continue;
      const std::int64_t underX = x + column;
      if (!rowOnUnder || underX < 0 || underX >= under.Width()) {
        std::memcpy(f, fillBytes, 3);
        continue;
      }
      std::uint8_t* u = under.Row(static_cast<int>(underY)) + 3 * underX;
      switch (shownAs) {
        case TComposeMode::cmOpaque:
          // An opaque composition showed the key colour itself, so the pixel keeps it.
          break;  // the key itself was shown
        case TComposeMode::cmAnd:
          for (int i = 0; i < 3; ++i) f[i] &= u[i];
          break;
        case TComposeMode::cmColorKey:
          // The picture pixel moves into the selection, and fill is left behind where it was.
          std::memcpy(f, u, 3);
          std::memcpy(u, fillBytes, 3);
          break;
      }
    }
  }
}

}  // namespace quillo
