/*
 * Draws GDI-style primitives on a bitmap in two stages: first it collects the pixels a figure
 * covers into three span sets (pen, gaps of a styled pen, brush), then it paints them in one pass.
 * Each figure calls Begin with the rows it can reach, adds spans through Stroke or direct fills,
 * and ends with Commit. The order matters because Begin resets the sets and only Commit paints.
 * Commit gives the pen priority over gaps and gaps over brush, so each pixel is combined with the
 * raster mode once, even where segments overlap. The copy, fill-rect, flood-fill and pixel calls
 * bypass the sets.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/raster/Arithmetic.h"
#include "platform/raster/Blit.h"
#include "platform/raster/FloodFill.h"
#include "platform/raster/RasterOp.h"
#include "platform/raster/Shapes.h"
#include "platform/raster/SpanSet.h"
#include "platform/raster/Strokes.h"

namespace quillo {

using raster::RasterOp;
using raster::SpanSet;

// What one primitive covers, in three inks painted once each: the pen, the gaps of a styled
// pen, and the brush. Kept between calls so that small primitives allocate nothing.
struct Surface::Scratch {
  SpanSet pen;
  SpanSet gaps;
  SpanSet brush;
  // The stamp for wide pens; it is rebuilt only when the pen width differs from its size.
  raster::Disc disc;
};

Surface::Surface(Bitmap& target) : target_(target), scratch_(std::make_unique<Scratch>()) {}

Surface::~Surface() = default;

int Surface::PenWidth() const {
  // A width of zero or below traces like one pixel, and widths are capped at kMaxTracedArc.
  return std::clamp(pen.Width, 1, int(raster::kMaxTracedArc));
}

void Surface::Begin(std::int64_t top, std::int64_t bottom) {
  // Rows are clamped to the bitmap, with bottom never above top, so a figure wholly off the bitmap
  // gives empty sets; for example, top -5 and bottom 3 on a 10-row bitmap give rows 0 to 3.
  const int t = int(std::clamp<std::int64_t>(top, 0, target_.Height()));
  const int b = int(std::clamp<std::int64_t>(bottom, t, target_.Height()));
  scratch_->pen.Reset(t, b, target_.Width());
  scratch_->gaps.Reset(t, b, target_.Width());
  scratch_->brush.Reset(t, b, target_.Width());
}

void Surface::Commit() {
  Scratch& s = *scratch_;
  s.pen.Normalize();
  s.gaps.Normalize();
  s.brush.Normalize();
  // Subtracting in this order makes the three sets disjoint, with pen over gaps over brush; this
  // is what keeps a pixel from being combined twice under modes such as pmXor.
  s.gaps.Subtract(s.pen);
  s.brush.Subtract(s.pen);
  s.brush.Subtract(s.gaps);
  const std::array<std::pair<const SpanSet*, RasterOp>, 3> inks = {{
      {&s.pen, RasterOp::For(pen.Mode, pen.Color)},
      {&s.gaps, RasterOp::For(pen.Mode, brush.Color)},
      {&s.brush, RasterOp::For(pen.Mode, brush.Color)},
  }};
  for (const auto& [set, op] : inks) {
    if (set->Empty()) continue;
    const raster::SpanPainter paint(target_, op);
    for (int y = set->Top(); y < set->Bottom(); ++y) {
      for (raster::Span span : set->Row(y)) paint(y, span.x0, span.x1);
    }
  }
}

void Surface::Stroke(std::span<const Point> path, bool closed) {
  if (!PenVisible() || path.empty()) return;
  Scratch& s = *scratch_;
  const int width = PenWidth();
  if (width > 1) {
    if (s.disc.size != width) s.disc = raster::Disc::ForSize(width);
    // Wide pens return before the dash pattern is built, so they always draw solid.
    raster::WideStroke(path, closed, s.disc, s.pen);
    return;
  }
  const raster::DashPattern dash(pen.Style);
  // Gaps are collected only for a styled pen over a visible brush; otherwise the gap pixels stay
  // untouched.
  SpanSet* gaps = !dash.Solid() && BrushVisible() ? &s.gaps : nullptr;
  std::int64_t phase = 0;
  bool drewAny = false;
  auto segment = [&](Point a, Point b) {
    const std::int64_t length = raster::CosmeticSegment(a, b, dash, phase, s.pen, gaps);
    drewAny = drewAny || length > 0;
    // The phase carries over from segment to segment, modulo the pattern length, so the dash
    // pattern continues around corners instead of restarting at each vertex.
    if (!dash.Solid()) phase = (phase + length) % dash.Total();
  };
  for (std::size_t i = 0; i + 1 < path.size(); ++i) segment(path[i], path[i + 1]);
  if (closed && path.size() > 1) segment(path.back(), path.front());
  // A closed figure shrunk to one point (a 1 x 1 rectangle) is that pixel.
  if (closed && !drewAny)
    s.pen.Add(path.front().y, path.front().x, std::int64_t(path.front().x) + 1);
}

void Surface::MoveTo(int x, int y) {
  penPos_ = {x, y};
}

void Surface::LineTo(int x, int y) {
  // The pen position moves even under psClear, so the next LineTo starts from here.
  const Point points[2] = {penPos_, {x, y}};
  penPos_ = {x, y};
  if (!PenVisible()) return;
  const int width = PenWidth();
  // The band reaches width rows beyond both ends to hold the round caps, plus one because Begin's
  // bottom is exclusive; int64 keeps y minus width from overflowing.
  Begin(std::int64_t(std::min(points[0].y, y)) - width,
        std::int64_t(std::max(points[0].y, y)) + width + 1);
  Stroke(points, false);
  Commit();
}

void Surface::Polyline(std::span<const Point> points) {
  if (points.size() < 2 || !PenVisible()) return;
  const auto [lo, hi] =
      std::minmax_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; });
  const int width = PenWidth();
  Begin(std::int64_t(lo->y) - width, std::int64_t(hi->y) + width + 1);
  Stroke(points, false);
  Commit();
}

void Surface::Polygon(std::span<const Point> points) {
  DrawPolygon(points, true);
}

void Surface::DrawPolygon(std::span<const Point> points, bool fill) {
  if (points.size() < 2) return;
  const auto [lo, hi] =
      std::minmax_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; });
  const int width = PenWidth();
  Begin(std::int64_t(lo->y) - width, std::int64_t(hi->y) + width + 1);
  // The fill goes in before the stroke, but Commit subtracts the pen from it, so the outline still
  // shows over the fill.
  if (fill && BrushVisible()) raster::FillPolygonEvenOdd(points, scratch_->brush);
  Stroke(points, true);
  Commit();
}

namespace {

// psInsideFrame: the box a wide outline's path runs along so that the outline stays inside
// the original box. A box too small for the pen collapses to its middle.
void ShrinkForFrame(std::int64_t& l, std::int64_t& t, std::int64_t& r, std::int64_t& b, int width) {
  auto shrink = [width](std::int64_t& lo, std::int64_t& hi) {
    // For width 5 and a box from 0 to 10 the result is 2 to 8; a box from 0 to 3 gives a = 2 and z
    // = 1, so it collapses to floor(2 / 2) = 1 to 2.
    const std::int64_t a = lo + width / 2, z = hi - (width - 1) / 2;
    if (z - a >= 1) {
      lo = a, hi = z;
    } else {
      lo = raster::FloorDiv<std::int64_t>(lo + hi - 1, 2);
      hi = lo + 1;
    }
  };
  shrink(l, r);
  shrink(t, b);
}

}  // namespace

bool Surface::OutlineMatchesBrush() const {
  // A one-pixel solid outline in the brush's colour: outline and inside paint the same, so a
  // figure is just its whole area (the pen stamp of the canvas).
  return PenWidth() == 1 && BrushVisible() && pen.Color == brush.Color &&
         (pen.Style == PenStyle::psSolid || pen.Style == PenStyle::psInsideFrame);
}

void Surface::Rectangle(int x1, int y1, int x2, int y2) {
  DrawRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

void Surface::DrawRectangle(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  // An empty box draws nothing, even with a wide pen.
  if (l == r || t == b) return;
  SpanSet& inside = scratch_->brush;
  if (!PenVisible()) {
    if (!BrushVisible()) return;
    Begin(t, b - 1);
    // Add takes an exclusive end, so this fills columns l to r-2 on rows t to b-2.
    for (int y = inside.Top(); y < inside.Bottom(); ++y) inside.Add(y, l, r - 1);
    Commit();
    return;
  }
  if (OutlineMatchesBrush()) {
    // The whole box, outline pixels included, goes into the brush set; this gives the same pixels
    // as outline plus fill.
    Begin(t, b);
    for (int y = inside.Top(); y < inside.Bottom(); ++y) inside.Add(y, l, r);
    Commit();
    return;
  }
  const int width = PenWidth();
  // A one-pixel psInsideFrame pen needs no shrinking, because its path already runs on the box's
  // edge pixels.
  if (pen.Style == PenStyle::psInsideFrame && width > 1) ShrinkForFrame(l, t, r, b, width);
  // The path runs through the outermost pixels of the box.
  const std::int64_t pr = r - 1, pb = b - 1;
  Begin(t - width, pb + width + 1);
  const Point path[4] = {
      {int(pr), int(t)}, {int(l), int(t)}, {int(l), int(pb)}, {int(pr), int(pb)}};
  Stroke(path, true);
  if (BrushVisible()) {
    // The fill covers only the rows strictly between the top and bottom path rows, clipped to the
    // band from Begin; the pixels of a wide pen that lie over it are removed in Commit.
    const std::int64_t y0 = std::max<std::int64_t>(t + 1, inside.Top());
    const std::int64_t y1 = std::min<std::int64_t>(pb, inside.Bottom());
    for (std::int64_t y = y0; y < y1; ++y) inside.Add(y, l + 1, pr);
  }
  Commit();
}

void Surface::Ellipse(int x1, int y1, int x2, int y2) {
  // Corners the size of the whole box make the four quarter ellipses meet into one ellipse; int64
  // keeps the difference of far-apart ints from overflowing.
  const std::int64_t w = std::abs(std::int64_t(x2) - x1), h = std::abs(std::int64_t(y2) - y1);
  DrawRoundRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), w, h);
}

void Surface::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  DrawRoundRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                std::abs(std::int64_t(cornerWidth)), std::abs(std::int64_t(cornerHeight)));
}

void Surface::DrawRoundRect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b,
                            std::int64_t cornerWidth, std::int64_t cornerHeight) {
  if (l == r || t == b) return;
  std::int64_t sl = l, st = t, sr = r, sb = b;
  const int width = PenWidth();
  if (PenVisible() && pen.Style == PenStyle::psInsideFrame && width > 1) {
    ShrinkForFrame(sl, st, sr, sb, width);
  }
  // Corners cannot exceed the box, which may already be shrunk, so a 40 x 20 corner in a 30 x 10
  // box becomes 30 x 10.
  std::int64_t cw = std::min(cornerWidth, sr - sl), ch = std::min(cornerHeight, sb - st);
  // Corners of two pixels or less are square.
  if (cw <= 2 || ch <= 2) {
    // It passes the original box because DrawRectangle does its own psInsideFrame shrinking.
    DrawRectangle(l, t, r, b);
    return;
  }
  SpanSet& inside = scratch_->brush;
  if (!PenVisible()) {
    if (!BrushVisible()) return;
    // Without an outline the figure is one pixel narrower and lower, as a rectangle is.
    --sr, --sb;
    cw = std::min(cw, sr - sl), ch = std::min(ch, sb - st);
    // After the one-pixel reduction the corners may count as square again; then a plain fill of
    // the reduced box is enough.
    if (cw <= 2 || ch <= 2) {
      Begin(st, sb);
      for (int y = inside.Top(); y < inside.Bottom(); ++y) inside.Add(y, sl, sr);
      Commit();
      return;
    }
  }
  // Corners larger than the traceable arc size are drawn as a filled polygon that approximates the
  // rounded box.
  if (cw > raster::kMaxTracedArc || ch > raster::kMaxTracedArc) {
    DrawPolygon(raster::ApproximateRoundedBox(sl, st, sr, sb, cw, ch), true);
    return;
  }
  const raster::RoundedBox shape(sl, st, sr, sb, int(cw), int(ch));
  Begin(st - width, sb + width);
  const bool whole = !PenVisible() || OutlineMatchesBrush();
  if (!whole) Stroke(shape.Path(), true);
  if (BrushVisible()) {
    // The brush fills what lies between the outline's pixels, or with them when the outline
    // is not drawn or looks the same.
    const std::int64_t grow = whole ? 1 : 0;
    for (int y = inside.Top(); y < inside.Bottom(); ++y) {
      std::int64_t x0 = 0, x1 = 0;
      // With grow 0 the fill runs from x0+1 up to x1, between the reported extents; with grow 1 it
      // runs from x0 up to x1+1, so it includes them.
      if (shape.RowExtent(y, x0, x1)) inside.Add(y, x0 + 1 - grow, x1 + grow);
    }
  }
  Commit();
}

void Surface::FillRect(const Rect& rect) {
  if (!BrushVisible()) return;
  // Corners in any order are normalized and then clipped to the bitmap; the Copy op ignores
  // pen.Mode.
  const Rect r = rect.Normalized().Intersected({0, 0, target_.Width(), target_.Height()});
  if (r.Empty()) return;
  const raster::SpanPainter paint(target_, RasterOp::Copy(brush.Color));
  for (int y = r.top; y < r.bottom; ++y) paint(y, r.left, r.right);
}

void Surface::FloodFill(int x, int y, TColor color, FillStyle style) {
  if (!BrushVisible()) return;
  const raster::SpanPainter paint(target_, RasterOp::For(pen.Mode, brush.Color));
  raster::FloodFill(target_, x, y, color, style == FillStyle::fsSurface, paint);
}

TColor Surface::Pixel(int x, int y) const {
  return target_.Contains(x, y) ? target_.Pixel(x, y) : clBlack;
}

void Surface::SetPixel(int x, int y, TColor color) {
  target_.SetPixel(x, y, color);
}

void Surface::CopyRect(const Rect& dest, const Bitmap& source, const Rect& srcRect) {
  raster::StretchCopy(target_, {dest.left, dest.top, dest.right, dest.bottom}, source,
                      {srcRect.left, srcRect.top, srcRect.right, srcRect.bottom});
}

void Surface::StretchDraw(const Rect& dest, const Bitmap& source) {
  raster::StretchCopy(target_, {dest.left, dest.top, dest.right, dest.bottom}, source,
                      {0, 0, source.Width(), source.Height()});
}

void Surface::Draw(int x, int y, const Bitmap& source) {
  // The right and bottom edges are computed in int64, so a position near the int limit plus the
  // width cannot overflow.
  raster::StretchCopy(target_,
                      {x, y, std::int64_t(x) + source.Width(), std::int64_t(y) + source.Height()},
                      source, {0, 0, source.Width(), source.Height()});
}

void Surface::DrawTransparent(int x, int y, const Bitmap& source, TColor transparent) {
  // Only this call passes a transparent colour; the other copies omit it.
  raster::StretchCopy(target_,
                      {x, y, std::int64_t(x) + source.Width(), std::int64_t(y) + source.Height()},
                      source, {0, 0, source.Width(), source.Height()}, &transparent);
}

}  // namespace quillo
