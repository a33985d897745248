// Nearest-neighbour stretching, with negative sizes mirroring, on the drawing surface's
// stretched copy: the destination simply runs backwards on a mirrored axis.

#include <cstdlib>

#include "imaging/Effects.h"
#include "imaging/Rgb24.h"
#include "platform/Surface.h"

namespace quillo::effects {

Bitmap Stretch(const Bitmap& source, int newWidth, int newHeight) {
  const std::int64_t width = std::llabs(newWidth);
  const std::int64_t height = std::llabs(newHeight);
  Bitmap::CheckSize(width, height);
  if (width == 0 || height == 0 || source.Empty()) {
    return Bitmap(static_cast<int>(width), static_cast<int>(height));
  }
  // The stretched copy writes every pixel.
  Bitmap result = UnclearedPicture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < result.Height(); ++y) ClearPadding(result, y);
  // A mirrored axis runs from size - 1 back to -1, the far edge being exclusive as ever.
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  const Rect dest{newWidth < 0 ? w - 1 : 0, newHeight < 0 ? h - 1 : 0, newWidth < 0 ? -1 : w,
                  newHeight < 0 ? -1 : h};
  Surface(result).StretchDraw(dest, source);
  return result;
}

}  // namespace quillo::effects
