#pragma once
// A GDI-like drawing surface on a Bitmap: a pen, a brush, a current position, and the
// primitives the drawing tools and the effects need. Exact pixels, deterministic; the rules
// every primitive follows are written down in platform/PixelRules.md.
//
// Coordinates are bitmap pixels; anything drawn outside the bitmap is clipped away.
// Rectangles given by two corners have exclusive right and bottom edges, and the corners may
// come in any order. Lines do not draw their end point.

#include <cstdint>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace quillo {

// Raster modes, in the order (and with the ordinals) the settings and tools use.
// P is the pen or brush colour, D the pixel already there; each combines bits.
enum class PenMode : std::uint8_t {
  pmBlack,        // 0
  pmWhite,        // 1
  pmNop,          // D
  pmNot,          // ~D
  pmCopy,         // P
  pmNotCopy,      // ~P
  pmMergePenNot,  // P | ~D
  pmMaskPenNot,   // P & ~D
  pmMergeNotPen,  // ~P | D
  pmMaskNotPen,   // ~P & D
  pmMerge,        // P | D
  pmNotMerge,     // ~(P | D)
  pmMask,         // P & D
  pmNotMask,      // ~(P & D)
  pmXor,          // P ^ D
  pmNotXor,       // ~(P ^ D)
};

enum class PenStyle : std::uint8_t {
  psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame
};

enum class BrushStyle : std::uint8_t { bsSolid, bsClear };

enum class FillStyle : std::uint8_t {
  fsSurface,  // fill the region of exactly the given colour around the point
  fsBorder,   // fill outward from the point up to pixels of the given colour
};

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
  PenMode Mode = PenMode::pmCopy;
  PenStyle Style = PenStyle::psSolid;
};

struct Brush {
  TColor Color = clWhite;
  BrushStyle Style = BrushStyle::bsSolid;
};

class Surface {
 public:
  // The bitmap must outlive the surface. Drawing primitives work on pf24bit and pf32bit
  // bitmaps (pf32bit pixels they touch become opaque).
  explicit Surface(Bitmap& target);

  Pen pen;
  Brush brush;

  Bitmap& Target() { return target_; }
  Point PenPos() const { return penPos_; }

  void MoveTo(int x, int y);
  // From the pen position to (x, y), not drawing (x, y); the pen position moves there.
  void LineTo(int x, int y);
  // Connected segments through the points, each like LineTo; the last point is not drawn.
  void Polyline(std::span<const Point> points);
  // Outline with the pen, inside filled with the brush (unless bsClear).
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  // A rectangle whose corners are quarter ellipses of cornerWidth x cornerHeight.
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  // Closed polygon: the inside by the even-odd rule filled with the brush, outline with the pen.
  void Polygon(std::span<const Point> points);
  // The rectangle filled with the brush colour, no pen, raster mode ignored.
  void FillRect(const Rect& rect);
  // Fills with the brush; fsSurface: the 4-connected region of exactly `color` around (x, y).
  void FloodFill(int x, int y, TColor color, FillStyle style);

  // Direct pixel access: no raster mode. Outside the bitmap Pixel gives clBlack and SetPixel
  // does nothing.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Copies source's srcRect into dest, scaled with nearest-neighbour sampling. A destination
  // whose right is left of its left (or bottom above its top) mirrors that axis.
  void CopyRect(const Rect& dest, const Bitmap& source, const Rect& srcRect);
  void StretchDraw(const Rect& dest, const Bitmap& source);
  void Draw(int x, int y, const Bitmap& source);
  // Like Draw, but source pixels of colour `transparent` leave the target as it was.
  void DrawTransparent(int x, int y, const Bitmap& source, TColor transparent);

 private:
  Bitmap& target_;
  Point penPos_;
};

}  // namespace quillo
