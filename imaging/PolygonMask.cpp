// The mask that turns a rectangular lift into a free-form selection.

#include "imaging/Effects.h"
#include "imaging/Rgb24.h"
#include "platform/Surface.h"

namespace quillo::effects {

void ApplyPolygonMask(Bitmap& source, std::span<const Point> points, TColor outside) {
  outside &= 0xFFFFFF;  // a pixel colour, never a system-colour code
  // The mask holds `outside` everywhere but on the polygon, which takes a colour that
  // differs from it; drawing the mask with that colour transparent leaves the polygon's
  // pixels of the source alone.
  const TColor inside = outside == clWhite ? clBlack : clWhite;
  Bitmap mask = Bitmap::Filled(source.Width(), source.Height(), outside);
  Surface maskSurface(mask);
  maskSurface.pen = {inside, 1, PenMode::pmCopy, PenStyle::psSolid};
  maskSurface.brush = {inside, BrushStyle::bsSolid};
  maskSurface.Polygon(points);

  MakeRgb24(source);
  Surface(source).DrawTransparent(0, 0, mask, inside);
}

}  // namespace quillo::effects
