#pragma once
// A GDI-like drawing surface on a Bitmap: a pen, a brush, a current position, and the
// primitives the drawing tools and the effects need. Exact pixels, deterministic; the rules
// every primitive follows are written down in platform/PixelRules.md.
//
// Coordinates are bitmap pixels; anything drawn outside the bitmap is clipped away.
// Rectangles given by two corners have exclusive right and bottom edges, and the corners may
// come in any order. Lines do not draw their end point.

#include <cstdint>
#include <memory>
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

// Styles other than psSolid and psClear apply to one-pixel pens only; wider pens draw solid.
// The gaps of a styled line take the brush colour while the brush is bsSolid and stay
// untouched under bsClear. psInsideFrame keeps a wide outline of a figure inside its box.
enum class PenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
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
  // bitmaps (pf32bit pixels they touch become opaque); on paletted bitmaps they work too,
  // slowly, each result taking the nearest palette entry.
  explicit Surface(Bitmap& target);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  Pen pen;
  Brush brush;

  Bitmap& Target() { return target_; }
  Point PenPos() const { return penPos_; }

  void MoveTo(int x, int y);
  // From the pen position to (x, y); the pen position moves there. A one-pixel pen does not
  // draw (x, y); a wider pen has round caps at both ends.
  void LineTo(int x, int y);
  // Connected segments through the points, each like LineTo but as one figure (a pixel is
  // combined once even where segments cross); the pen position is neither used nor moved.
  void Polyline(std::span<const Point> points);
  // Outline with the pen, inside filled with the brush (unless bsClear); each pixel is
  // combined once. With psClear only the inside is drawn, one pixel narrower and lower.
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in the box.
  void Ellipse(int x1, int y1, int x2, int y2);
  // A rectangle whose corners are quarter ellipses of cornerWidth x cornerHeight.
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  // Closed polygon: the inside by the even-odd rule filled with the brush, outline with the
  // pen through the vertices. Fewer than two points draw nothing.
  void Polygon(std::span<const Point> points);
  // The rectangle filled with the brush colour, no pen, raster mode ignored; nothing under
  // bsClear.
  void FillRect(const Rect& rect);
  // Fills with the brush, in the pen's raster mode; fsSurface: the 4-connected region of
  // exactly `color` around (x, y); fsBorder: the 4-connected region around (x, y) of every
  // colour but `color`. Nothing when (x, y) does not belong to such a region.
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
  struct Scratch;

  void Begin(std::int64_t top, std::int64_t bottom);
  void Commit();
  void Stroke(std::span<const Point> path, bool closed);
  void DrawRectangle(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b);
  void DrawRoundRect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b,
                     std::int64_t cornerWidth, std::int64_t cornerHeight);
  void DrawPolygon(std::span<const Point> points, bool fill);
  int PenWidth() const;
  bool OutlineMatchesBrush() const;
  bool PenVisible() const { return pen.Style != PenStyle::psClear; }
  bool BrushVisible() const { return brush.Style != BrushStyle::bsClear; }

  Bitmap& target_;
  Point penPos_;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace quillo
