/*
 * Plays GDI-style drawing records onto a QImage through one QPainter that stays open for the
 * object's lifetime. The drawing state lives in dc_, covering mapping, pen, brush, font, palette,
 * clip and current position; SaveDC and RestoreDC copy it to and from saved_. Logical points pass
 * through Transform, which is world, then page, then playback and is cached until transformValid_
 * is cleared, and then through Map, which rounds them to whole pixels. Every shape is built as a
 * device-space path and handed to Figure, or drawn at once by DrawPolygonDirectly. While a path is
 * being recorded, shapes are only appended to path_. Each drawing is charged against limits_ and
 * throws StopPlayback once over budget; the clip reaches the painter lazily through ApplyClip.
 */
#include "pictures/metafile/Gdi.h"

#include "pictures/metafile/PixelFont.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillo::metafile {
namespace {

// Device coordinates are kept well inside what the rasteriser's fixed point can hold; a point
// this far off the picture is off it either way.
constexpr double kCoordinateLimit = 1 << 24;
constexpr double kMaxPenPixels = 32767;  // QPen refuses widths from 2^15 on

// Non-finite values become 0 and the rest are held to plus or minus 2^24, so a NaN from a
// degenerate mapping lands at the origin rather than reaching the painter.
double ClampCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// Builds an opaque QColor from the three channel accessors; any alpha is not taken from the
// colour.
QColor ToQColor(TColor c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The 8 x 8 hatch patterns, one byte a row, the leftmost pixel in the highest bit.
constexpr std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Refuses any non-finite coefficient or one above 1e9 in size, and any determinant within 1e-12 of
// zero. For example, a scale of (1e-7, 1e-7) has a determinant of 1e-14 and is refused.
bool IsInvertible(const QTransform& t) {
  const double values[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
  for (double v : values) {
    if (!std::isfinite(v) || std::abs(v) > 1e9) return false;
  }
  return std::abs(t.m11() * t.m22() - t.m12() * t.m21()) > 1e-12;
}

}  // namespace

// The painter is opened on target for the whole playback, so target must outlive this object.
Gdi::Gdi(QImage& target, const QTransform& playback, QSizeF deviceMm, const PlaybackLimits& limits)
    : target_(target),
      painter_(&target),
      playback_(playback),
      deviceMm_(deviceMm),
      limits_(limits) {
  // With antialiasing off, each primitive covers whole pixels, matching the integer rounding that
  // Map performs.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

Gdi::~Gdi() = default;

// ---- mapping ---------------------------------------------------------------------------

void Gdi::SetMapMode(int mode) {
  // A value of 0 marks the modes that keep or set their extents themselves instead of deriving
  // them from millimetres.
  double unitsPerMm = 0;
  switch (mode) {
    case MM_TEXT:
      dc_.windowExt = {1, 1};
      dc_.viewportExt = {1, 1};
      break;
    case MM_LOMETRIC:
      unitsPerMm = 10;
      break;
    case MM_HIMETRIC:
      unitsPerMm = 100;
      break;
    case MM_LOENGLISH:
      unitsPerMm = 100 / 25.4;
      break;
    case MM_HIENGLISH:
      unitsPerMm = 1000 / 25.4;
      break;
    case MM_TWIPS:
      unitsPerMm = 1440 / 25.4;
      break;
    // The scalable modes keep the current extents until SetWindowExt or SetViewportExt changes
    // them.
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      break;
    // An unknown mode leaves all state unchanged, mapMode included.
    default:
      return;
  }
  if (unitsPerMm > 0) {
    // y grows upward in the metric and English modes.
    dc_.windowExt = {unitsPerMm, unitsPerMm};
    // deviceMm_ is millimetres per device unit. In MM_HIMETRIC with 0.25 mm pixels, sx =
    // (1/0.25)/100 = 0.04, so 100 units (1 mm) become 4 pixels; the negative height flips y.
    dc_.viewportExt = {1 / deviceMm_.width(), -1 / deviceMm_.height()};
  }
  dc_.mapMode = mode;
  MappingChanged();
}

void Gdi::SetWindowExt(QSizeF ext) {
  // Extents only change in the two scalable modes. Zero is refused because Transform divides by
  // the window extent.
  if (dc_.mapMode != MM_ISOTROPIC && dc_.mapMode != MM_ANISOTROPIC) return;
  if (ext.width() == 0 || ext.height() == 0) return;
  dc_.windowExt = ext;
  MappingChanged();
}

void Gdi::SetViewportExt(QSizeF ext) {
  if (dc_.mapMode != MM_ISOTROPIC && dc_.mapMode != MM_ANISOTROPIC) return;
  if (ext.width() == 0 || ext.height() == 0) return;
  dc_.viewportExt = ext;
  MappingChanged();
}

// Goes through SetWindowExt, so its mode and zero checks apply too. For example, a width of 1000
// scaled by 1/2 becomes 500.
void Gdi::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetWindowExt({dc_.windowExt.width() * xNum / xDenom, dc_.windowExt.height() * yNum / yDenom});
}

void Gdi::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
  if (xDenom == 0 || yDenom == 0) return;
  SetViewportExt(
      {dc_.viewportExt.width() * xNum / xDenom, dc_.viewportExt.height() * yNum / yDenom});
}

// A transform that fails IsInvertible is dropped and the previous world transform stays, but
// MappingChanged still runs.
void Gdi::SetWorldTransform(const QTransform& t) {
  if (IsInvertible(t)) dc_.world = t;
  MappingChanged();
}

// Mode 1 resets to identity. Mode 2 applies t before the current world transform, and mode 3
// applies it after, since Qt multiplies left to right in the order of application. Any product
// that fails IsInvertible is dropped, and unknown modes change nothing.
void Gdi::ModifyWorldTransform(const QTransform& t, int mode) {
  switch (mode) {
    case 1:
      dc_.world = QTransform();
      break;  // MWT_IDENTITY
    case 2:
      if (IsInvertible(t * dc_.world)) dc_.world = t * dc_.world;
      break;  // left
    case 3:
      if (IsInvertible(dc_.world * t)) dc_.world = dc_.world * t;
      break;  // right
    case 4:
      SetWorldTransform(t);
      break;  // MWT_SET
    default:
      break;
  }
  MappingChanged();
}

// Builds the page scale from the extent ratio. The isotropic mode uses the smaller magnitude on
// both axes and keeps each sign: viewport (200, -100) over window (100, 100) gives sx 2, sy -1,
// which then become 1 and -1.
const QTransform& Gdi::Transform() const {
  if (transformValid_) return transform_;
  double sx = dc_.viewportExt.width() / dc_.windowExt.width();
  double sy = dc_.viewportExt.height() / dc_.windowExt.height();
  if (dc_.mapMode == MM_ISOTROPIC) {
    const double s = std::min(std::abs(sx), std::abs(sy));
    sx = std::copysign(s, sx);
    sy = std::copysign(s, sy);
  }
  // This translation sends windowOrg onto viewportOrg after scaling.
  const QTransform page(sx, 0, 0, sy, dc_.viewportOrg.x() - dc_.windowOrg.x() * sx,
                        dc_.viewportOrg.y() - dc_.windowOrg.y() * sy);
  // World is applied first, then page, then the playback mapping onto the image.
  transform_ = dc_.world * page * playback_;
  transformValid_ = true;
  return transform_;
}

// Rounds half up to a whole pixel and then clamps. For example, 2.5 becomes 3 and -2.5 becomes -2.
QPointF Gdi::Map(QPointF p) const {
  const QPointF d = Transform().map(p);
  return {ClampCoordinate(std::floor(d.x() + 0.5)), ClampCoordinate(std::floor(d.y() + 0.5))};
}

// Unlike Map, this keeps fractional coordinates. Only when the control bounds pass the limit is
// each element clamped on its own, which pulls far-off points onto the limit.
QPainterPath Gdi::MapPath(const QPainterPath& logical) const {
  QPainterPath path = Transform().map(logical);
  const QRectF bounds = path.controlPointRect();
  if (bounds.left() >= -kCoordinateLimit && bounds.right() <= kCoordinateLimit &&
      bounds.top() >= -kCoordinateLimit && bounds.bottom() <= kCoordinateLimit) {
    return path;
  }
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    path.setElementPositionAt(i, ClampCoordinate(e.x), ClampCoordinate(e.y));
  }
  return path;
}

// True when the combined mapping has no rotation or shear. Boxes and arcs are then worked out
// directly in device pixels.
bool Gdi::AxisAligned() const {
  const QTransform t = Transform();
  return t.m12() == 0 && t.m21() == 0;
}

// Scales the logical width by the square root of the absolute determinant, the mapping's mean
// linear scale. For example, width 10 under scale (0.5, 2) gives sqrt(1) times 10, so 10 pixels;
// the result is held to 1 through 32767.
double Gdi::PenWidthPixels() const {
  if (dc_.pen.cosmetic) return 1;
  const QTransform t = Transform();
  const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
  const double width = dc_.pen.width * scale;
  return std::isfinite(width) ? std::clamp(width, 1.0, kMaxPenPixels) : 1;
}

// ---- state -------------------------------------------------------------------------------

void Gdi::SaveDC() {
  // Saves past 10000 are ignored, which keeps the stack bounded.
  if (saved_.size() >= 10000) return;  // GDI's own limit is far lower in practice
  saved_.push_back(dc_);
}

// With 3 saved states, -1 gives keep 2: saved_[2] becomes current and 2 states remain. Level 1
// gives keep 0, which restores the first save and empties the stack. Zero and out-of-range levels
// change nothing.
void Gdi::RestoreDC(int which) {
  // Negative: that many levels back; positive: the state saved by that (1-based) SaveDC.
  std::size_t keep;
  if (which < 0) {
    // The negation is done in 64 bits so that the most negative int does not overflow.
    const std::size_t back = static_cast<std::size_t>(-static_cast<std::int64_t>(which));
    if (back > saved_.size()) return;
    keep = saved_.size() - back;
  } else if (which > 0) {
    if (static_cast<std::size_t>(which) > saved_.size()) return;
    keep = static_cast<std::size_t>(which) - 1;
  } else {
    return;
  }
  // The state is moved out before resize drops it and every level above it.
  dc_ = std::move(saved_[keep]);
  saved_.resize(keep);
  // The restored clip may differ from the one the painter holds, so it must be pushed again before
  // the next draw.
  clipApplied_ = false;
  MappingChanged();
}

// Pens, brushes and fonts are copied into dc_. The palette is copied once into a shared object
// that saved states share, and a region is never stored but replaces the clip.
void Gdi::Select(const GdiObject& object) {
  if (const auto* pen = std::get_if<LogPen>(&object)) {
    dc_.pen = *pen;
  } else if (const auto* brush = std::get_if<LogBrush>(&object)) {
    dc_.brush = *brush;
  } else if (const auto* font = std::get_if<LogFont>(&object)) {
    dc_.font = *font;
  } else if (const auto* palette = std::get_if<LogPalette>(&object)) {
    dc_.palette = std::make_shared<const LogPalette>(*palette);
  } else if (const auto* region = std::get_if<GdiRegion>(&object)) {
    SelectClipRegion(region, kRgnCopy);
  }
}

// A top byte of 1 means a palette index in the low 16 bits, so 0x01000003 gives entry 3. A missing
// palette or an out-of-range index gives black, and any other top byte is dropped.
TColor Gdi::ResolveColor(std::uint32_t colorRef) const {
  if ((colorRef >> 24) == 1) {  // PALETTEINDEX
    const std::size_t index = colorRef & 0xFFFF;
    if (dc_.palette && index < dc_.palette->entries.size()) return dc_.palette->entries[index];
    return clBlack;
  }
  return colorRef & 0xFFFFFF;
}

// ---- drawing with the current objects ------------------------------------------------------

void Gdi::ChargeRecord(std::int64_t units) {
  // Negative costs are ignored. Crossing maxPixelWork throws StopPlayback, which unwinds out of
  // the record being played.
  work_ += std::max<std::int64_t>(units, 0);
  if (work_ > limits_.maxPixelWork) throw StopPlayback{};
}

// Each primitive counts toward maxPrimitives, and its full bounds, even off the image, widen
// *measure_ when that is set. The cost is 16 plus the visible area with one added per side: a
// fully visible 10 by 10 box costs 16 + 11 * 11 = 137.
void Gdi::Charge(const QRectF& deviceBounds) {
  if (++primitives_ > limits_.maxPrimitives) throw StopPlayback{};
  if (measure_ != nullptr && deviceBounds.isValid()) *measure_ |= deviceBounds;
  const QRectF visible = deviceBounds.intersected(QRectF(target_.rect()));
  work_ += 16 + static_cast<std::int64_t>(std::max(0.0, visible.width() + 1) *
                                          std::max(0.0, visible.height() + 1));
  if (work_ > limits_.maxPixelWork) throw StopPlayback{};
}

// Any code that changes dc_.clip must clear clipApplied_, or the painter keeps clipping to the old
// region. No clip at all turns clipping off.
void Gdi::ApplyClip() {
  if (clipApplied_) return;
  if (dc_.clip) {
    painter_.setClipRegion(*dc_.clip);
  } else {
    painter_.setClipping(false);
  }
  clipApplied_ = true;
}

// The table is indexed by raster-op codes 1 through 16. The black and white codes keep SourceOver
// because MakePen and MakeBrush already force the colour, and the no-op code is skipped by the
// callers.
void Gdi::ApplyRop2(int rop2) {
  static constexpr QPainter::CompositionMode kModes[17] = {
      QPainter::CompositionMode_SourceOver,           // (unused)
      QPainter::CompositionMode_SourceOver,           // R2_BLACK (black source)
      QPainter::RasterOp_NotSourceAndNotDestination,  // R2_NOTMERGEPEN
      QPainter::RasterOp_NotSourceAndDestination,     // R2_MASKNOTPEN
      QPainter::RasterOp_NotSource,                   // R2_NOTCOPYPEN
      QPainter::RasterOp_SourceAndNotDestination,     // R2_MASKPENNOT
      QPainter::RasterOp_NotDestination,              // R2_NOT
      QPainter::RasterOp_SourceXorDestination,        // R2_XORPEN
      QPainter::RasterOp_NotSourceOrNotDestination,   // R2_NOTMASKPEN
      QPainter::RasterOp_SourceAndDestination,        // R2_MASKPEN
      QPainter::RasterOp_NotSourceXorDestination,     // R2_NOTXORPEN
      QPainter::CompositionMode_SourceOver,           // R2_NOP (not drawn)
      QPainter::RasterOp_NotSourceOrDestination,      // R2_MERGENOTPEN
      QPainter::CompositionMode_SourceOver,           // R2_COPYPEN
      QPainter::RasterOp_SourceOrNotDestination,      // R2_MERGEPENNOT
      QPainter::RasterOp_SourceOrDestination,         // R2_MERGEPEN
      QPainter::CompositionMode_SourceOver,           // R2_WHITE (white source)
  };
  painter_.setCompositionMode(rop2 >= 1 && rop2 <= 16 ? kModes[rop2]
                                                      : QPainter::CompositionMode_SourceOver);
}

QBrush Gdi::MakeBrush(const LogBrush& brush) const {
  QColor color = ToQColor(brush.color);
  // The black and white raster ops override the brush style entirely with a solid colour.
  if (dc_.rop2 == 1) return QBrush(Qt::black);
  if (dc_.rop2 == 16) return QBrush(Qt::white);
  switch (brush.style) {
    case 2: {  // BS_HATCHED: lines in the brush colour, the rest the background colour or clear
      QImage tile(8, 8, QImage::Format_ARGB32);
      // The background is the background colour in opaque mode; otherwise it is transparent, so
      // the existing pixels show through the gaps.
      const QRgb back = dc_.bkMode == kOpaque ? ToQColor(dc_.bkColor).rgb() : qRgba(0, 0, 0, 0);
      // An out-of-range hatch index falls back to the first pattern.
      const int hatch = brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // Shifting by 7 - x reads the leftmost pixel from the highest bit, so a row of 0x08 sets
          // only x = 4.
          tile.setPixel(x, y, (kHatches[hatch][y] >> (7 - x)) & 1 ? color.rgb() : back);
        }
      }
      return QBrush(tile);
    }
    // These styles use the brush's image when it is present and non-null, and otherwise fill solid
    // in the brush colour.
    case 3:
    case 5:
    case 6:
      if (brush.pattern && !brush.pattern->isNull()) return QBrush(*brush.pattern);
      return QBrush(color);
    default:
      return QBrush(color);
  }
}

// The low nibble of the style picks the dash. Cosmetic pens have zero width, Qt's one-pixel line,
// while geometric pens take PenWidthPixels and read cap and join from the higher style bits.
QPen Gdi::MakePen() const {
  const LogPen& p = dc_.pen;
  QColor color = ToQColor(p.color);
  if (dc_.rop2 == 1) color = Qt::black;
  if (dc_.rop2 == 16) color = Qt::white;
  QPen pen(color);
  const int style = p.style & 0xF;
  if (p.cosmetic) {
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (style) {
      case 1:
        // With a zero width, Qt counts these lengths in pixels, so this pattern is 18 on and 6
        // off.
        pen.setDashPattern({18, 6});
        break;
      case 2:
        pen.setDashPattern({3, 3});
        break;
      case 3:
        pen.setDashPattern({9, 6, 3, 6});
        break;
      case 4:
        pen.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
      case 8:
        pen.setDashPattern({1, 1});
        break;
      default:
        break;
    }
    return pen;
  }
  const double width = PenWidthPixels();
  pen.setWidthF(width);
  // The cap bits choose square, flat, or round for any other value.
  switch (p.style & 0xF00) {
    case 0x100:
      pen.setCapStyle(Qt::SquareCap);
      break;
    case 0x200:
      pen.setCapStyle(Qt::FlatCap);
      break;
    default:
      pen.setCapStyle(Qt::RoundCap);
      break;
  }
  switch (p.style & 0xF000) {
    case 0x1000:
      pen.setJoinStyle(Qt::BevelJoin);
      break;
    case 0x2000:
      pen.setJoinStyle(Qt::MiterJoin);
      // The miter limit is held to 1 through 100 so that extreme recorded values stay drawable.
      pen.setMiterLimit(std::clamp(dc_.miterLimit, 1.0, 100.0));
      break;
    default:
      pen.setJoinStyle(Qt::RoundJoin);
      break;
  }
  // Geometric dashes are counted in pen widths.
  switch (style) {
    case 1:
      pen.setDashPattern({3, 1});
      break;
    case 2:
      pen.setDashPattern({1, 1});
      break;
    case 3:
      pen.setDashPattern({3, 1, 1, 1});
      break;
    case 4:
      pen.setDashPattern({3, 1, 1, 1, 1, 1});
      break;
    // d * scale / width reduces to d / p.width, turning logical dash lengths into pen widths: with
    // pen width 4, a dash of 8 becomes 2. Qt needs on/off pairs, so an odd list repeats its last
    // entry.
    case 7: {
      QList<qreal> dashes;
      const double scale = width / std::max(p.width, 1e-9);
      for (double d : p.userDashes) dashes.append(std::clamp(d * scale / width, 0.01, 1e4));
      if (dashes.size() % 2 == 1) dashes.append(dashes.back());
      if (!dashes.isEmpty()) pen.setDashPattern(dashes);
      break;
    }
    default:
      break;
  }
  return pen;
}

// The path is already in device pixels. The fill rule is set on a copy so that the caller's path
// keeps its own rule.
void Gdi::FillDevicePath(const QPainterPath& path, const LogBrush& brush, Qt::FillRule rule) {
  if (brush.style == 1 || dc_.rop2 == 11) return;  // BS_NULL, R2_NOP
  QPainterPath filled = path;
  filled.setFillRule(rule);
  ApplyClip();
  ApplyRop2(dc_.rop2);
  painter_.fillPath(filled, MakeBrush(brush));
}

// For styled one-pixel pens in opaque mode, a solid background-colour stroke goes down first and
// the dashed pen is drawn over it, so the gaps show the background colour.
void Gdi::StrokeDevicePath(const QPainterPath& path) {
  const int style = dc_.pen.style & 0xF;
  if (style == 5 || dc_.rop2 == 11) return;  // PS_NULL, R2_NOP
  ApplyClip();
  ApplyRop2(dc_.rop2);
  const QPen pen = MakePen();
  // Gaps of a styled one-pixel line show the background colour in the opaque mode.
  if (dc_.pen.cosmetic && style >= 1 && style <= 4 && dc_.bkMode == kOpaque) {
    QPen gaps(ToQColor(dc_.bkColor), 0);
    gaps.setCapStyle(Qt::FlatCap);
    painter_.strokePath(path, gaps);
  }
  painter_.strokePath(path, pen);
}

// While a path is being recorded, the shape is only appended: nothing is charged or drawn.
// Otherwise the fill comes before the stroke so the outline sits on top.
void Gdi::Figure(const QPainterPath& devicePath, bool fill, bool stroke) {
  if (pathOpen_) {
    path_.addPath(devicePath);
    return;
  }
  // The pixels the figure covers: a fill ends before the path's right and bottom edges, a
  // one-pixel outline runs through them, a wider one reaches half its width beyond.
  QRectF bounds = devicePath.controlPointRect();
  // For example, a 5-pixel geometric pen around a box from 0 to 10 charges from -2.5 to 13.5 on
  // each axis.
  if (stroke && (dc_.pen.style & 0xF) != 5) {
    const double half = dc_.pen.cosmetic ? 0 : PenWidthPixels() / 2;
    bounds.adjust(-half, -half, half + 1, half + 1);
  }
  Charge(bounds);
  if (fill) {
    FillDevicePath(devicePath, dc_.brush,
                   dc_.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  }
  if (stroke) StrokeDevicePath(devicePath);
}

// ---- lines and figures -------------------------------------------------------------------

void Gdi::AddPolyline(QPainterPath& path, std::span<const QPointF> points, bool moveFirst) const {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF p = Map(points[i]);
    if (i == 0 && moveFirst) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
  }
}

// The position stays in logical units. While a path is being recorded, moving also starts a new
// subpath in path_.
void Gdi::MoveTo(QPointF p) {
  dc_.position = p;
  if (pathOpen_) path_.moveTo(Map(p));
}

void Gdi::LineTo(QPointF p) {
  PolylineTo(std::span<const QPointF>(&p, 1));
}

// A fast route for a polygon already in device pixels. It returns false to send the caller through
// Figure while a path is recorded, for the no-op raster op, and for styled one-pixel pens whose
// gaps need the background pass.
bool Gdi::DrawPolygonDirectly(const QPolygonF& polygon, bool closed) {
  const int style = dc_.pen.style & 0xF;
  const bool penVisible = style != 5;
  const bool brushVisible = closed && dc_.brush.style != 1;
  // Styled one-pixel lines on an opaque background draw their gaps too: the path route.
  if (pathOpen_ || dc_.rop2 == 11 || (dc_.pen.cosmetic && style >= 1 && style <= 4)) {
    return false;
  }
  QRectF bounds = polygon.boundingRect();
  if (penVisible) {
    const double half = dc_.pen.cosmetic ? 0 : PenWidthPixels() / 2;
    bounds.adjust(-half, -half, half + 1, half + 1);
  }
  Charge(bounds);
  ApplyClip();
  ApplyRop2(dc_.rop2);
  painter_.setPen(penVisible ? MakePen() : QPen(Qt::NoPen));
  if (closed) {
    painter_.setBrush(brushVisible ? MakeBrush(dc_.brush) : QBrush(Qt::NoBrush));
    painter_.drawPolygon(polygon, dc_.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  } else {
    painter_.drawPolyline(polygon);
  }
  return true;
}

// A polyline with fewer than two points draws nothing.
void Gdi::Polyline(std::span<const QPointF> points) {
  if (points.size() < 2) return;
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const QPointF& p : points) polygon.append(Map(p));
  if (DrawPolygonDirectly(polygon, false)) return;
  QPainterPath path;
  path.addPolygon(polygon);
  Figure(path, false, true);
}

// Starts at the current position. When recording, a move is added only if path_ is empty or ends
// elsewhere, so consecutive calls stay in one subpath. The position then becomes the last point,
// in logical units.
void Gdi::PolylineTo(std::span<const QPointF> points) {
  if (points.empty()) return;
  if (pathOpen_) {
    if (path_.elementCount() == 0 || path_.currentPosition() != Map(dc_.position)) {
      path_.moveTo(Map(dc_.position));
    }
    AddPolyline(path_, points, false);
  } else {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size() + 1));
    polygon.append(Map(dc_.position));
    for (const QPointF& p : points) polygon.append(Map(p));
    if (!DrawPolygonDirectly(polygon, false)) {
      QPainterPath path;
      path.addPolygon(polygon);
      Figure(path, false, true);
    }
  }
  dc_.position = points.back();
}

// The first point is the start, followed by groups of three; points that do not fill a group are
// ignored, so 6 points give one curve. Outside a path, the current position stays at the first
// point.
void Gdi::PolyBezier(std::span<const QPointF> points) {
  if (points.size() < 4) return;
  MoveTo(points[0]);
  if (!pathOpen_) {
    QPainterPath path;
    path.moveTo(Map(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
      path.cubicTo(Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
    }
    Figure(path, false, true);
    return;
  }
  PolyBezierTo(points.subspan(1));
}

// The loop stops at three times the number of whole groups, so points[i - 1] is the last endpoint
// used. For example, 7 points give two curves and the position becomes points[5].
void Gdi::PolyBezierTo(std::span<const QPointF> points) {
  if (points.size() < 3) return;
  QPainterPath local;
  QPainterPath& path = pathOpen_ ? path_ : local;
  if (path.elementCount() == 0 || path.currentPosition() != Map(dc_.position)) {
    path.moveTo(Map(dc_.position));
  }
  std::size_t i = 0;
  for (; i + 2 < points.size(); i += 3) {
    path.cubicTo(Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
  }
  dc_.position = points[i - 1];
  if (!pathOpen_) Figure(local, false, true);
}

// Types are masked to their move and curve bits. A curve needs three points left and otherwise is
// drawn as a line, and the close bit is read from the last point consumed.
void Gdi::PolyDraw(std::span<const QPointF> points, std::span<const std::uint8_t> types) {
  QPainterPath local;
  QPainterPath& path = pathOpen_ ? path_ : local;
  if (path.elementCount() == 0 || path.currentPosition() != Map(dc_.position)) {
    path.moveTo(Map(dc_.position));
  }
  const std::size_t n = std::min(points.size(), types.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = types[i] & 0x6;
    if (type == 6) {  // PT_MOVETO
      path.moveTo(Map(points[i]));
    } else if (type == 4 && i + 2 < n) {  // PT_BEZIERTO, three points
      path.cubicTo(Map(points[i]), Map(points[i + 1]), Map(points[i + 2]));
      i += 2;
    } else {
      path.lineTo(Map(points[i]));
    }
    if (types[std::min(i, n - 1)] & 1) path.closeSubpath();  // PT_CLOSEFIGURE
    dc_.position = points[std::min(i, n - 1)];
  }
  if (!pathOpen_) Figure(local, false, true);
}

// A single polygon tries the direct route first. Otherwise all polygons of two or more points form
// one closed path, filled at once so the fill mode decides how overlaps and holes fill.
void Gdi::PolyPolygon(std::span<const std::vector<QPointF>> polygons) {
  if (polygons.size() == 1 && polygons[0].size() >= 2) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(polygons[0].size()));
    for (const QPointF& p : polygons[0]) polygon.append(Map(p));
    if (DrawPolygonDirectly(polygon, true)) return;
  }
  QPainterPath path;
  for (const auto& polygon : polygons) {
    if (polygon.size() < 2) continue;
    AddPolyline(path, polygon, true);
    path.closeSubpath();
  }
  if (path.elementCount() > 0) Figure(path, true, true);
}

// Each line becomes its own subpath, and all of them are stroked and charged as one figure.
void Gdi::PolyPolyline(std::span<const std::vector<QPointF>> lines) {
  QPainterPath path;
  for (const auto& line : lines) {
    if (line.size() >= 2) AddPolyline(path, line, true);
  }
  if (path.elementCount() > 0) Figure(path, false, true);
}

// When axis-aligned, the corners are mapped and sorted and the path runs from l to r - 1, so a box
// mapped from 0 to 10 gives a path 9 pixels wide. A box under a pixel yields an empty path.
// Otherwise the shape is built in logical units and mapped with MapPath.
QPainterPath Gdi::BoxPath(QRectF box, Shape shape, QSizeF corner) const {
  QPainterPath path;
  auto add = [&](QRectF r, QSizeF c) {
    switch (shape) {
      case Shape::kRect:
        path.addRect(r);
        break;
      case Shape::kEllipse:
        path.addEllipse(r);
        break;
      case Shape::kRoundRect:
        path.addRoundedRect(r, std::min(std::abs(c.width()) / 2, r.width() / 2),
                            std::min(std::abs(c.height()) / 2, r.height() / 2));
        break;
    }
  };
  if (AxisAligned()) {
    const QPointF a = Map(box.topLeft());
    const QPointF b = Map(box.bottomRight());
    double l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    double t = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    // With an inside-frame pen of width 5, l and t move in by 2 and r and bottom by 2, so the
    // stroke stays within the box.
    if ((dc_.pen.style & 0xF) == 6 && !dc_.pen.cosmetic) {  // PS_INSIDEFRAME
      const double w = std::floor(PenWidthPixels());
      l += std::floor(w / 2);
      t += std::floor(w / 2);
      r -= std::floor((w - 1) / 2);
      bottom -= std::floor((w - 1) / 2);
    }
    if (r - l < 1 || bottom - t < 1) return path;
    const QTransform t0 = Transform();
    add(QRectF(l, t, r - 1 - l, bottom - 1 - t),
        QSizeF(corner.width() * std::abs(t0.m11()), corner.height() * std::abs(t0.m22())));
    return path;
  }
  QPainterPath logical;
  // add always writes into path, so swapping makes it build the logical shape, which is then
  // swapped back out and mapped.
  std::swap(path, logical);
  add(box.normalized(), corner);
  std::swap(path, logical);
  return MapPath(logical);
}

// Rectangles, rounded rectangles and ellipses are all filled and then stroked through Figure.
void Gdi::Rectangle(QRectF box) {
  Figure(BoxPath(box, Shape::kRect), true, true);
}

void Gdi::RoundRect(QRectF box, QSizeF corner) {
  Figure(BoxPath(box, Shape::kRoundRect, corner), true, true);
}

void Gdi::Ellipse(QRectF box) {
  Figure(BoxPath(box, Shape::kEllipse), true, true);
}

// Angles are taken on the ellipse stretched to a unit circle, with y negated: a point right of the
// centre is 0 degrees and one above it is 90. The sweep is forced into (0, 360] or [-360, 0), so
// equal start and end give a full ellipse. center and to are returned in device pixels.
QPainterPath Gdi::ArcPath(QRectF box, QPointF start, QPointF end, QPointF& center,
                          QPointF& to) const {
  // Worked out in device space when the mapping keeps axes, else in logical space and mapped.
  const bool device = AxisAligned();
  QRectF r;
  QPointF s = start, e = end;
  bool counterClockwise = !dc_.clockwise;
  if (device) {
    const QPointF a = Map(box.topLeft()), b = Map(box.bottomRight());
    r = QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPointF(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
    s = Map(start);
    e = Map(end);
  } else {
    r = box.normalized();
    const QTransform t = Transform();
    // A mirroring mapping reverses the drawing direction once the arc is mapped, so it is flipped
    // here.
    if (t.m11() * t.m22() - t.m12() * t.m21() < 0) counterClockwise = !counterClockwise;
  }
  QPainterPath path;
  // A degenerate box gives an empty path, and Arc then draws nothing.
  if (r.width() <= 0 || r.height() <= 0) return path;
  const QPointF c = r.center();
  auto angle = [&](QPointF p) {
    return std::atan2(-(p.y() - c.y()) / (r.height() / 2), (p.x() - c.x()) / (r.width() / 2)) *
           180 / std::numbers::pi;
  };
  const double a0 = angle(s);
  double sweep = angle(e) - a0;
  if (counterClockwise) {
    while (sweep <= 0) sweep += 360;
  } else {
    while (sweep >= 0) sweep -= 360;
  }
  path.arcMoveTo(r, a0);
  path.arcTo(r, a0, sweep);
  center = device ? c : Transform().map(c);
  if (!device) path = MapPath(path);
  to = path.currentPosition();
  return path;
}

// A chord closes the arc with a straight line. A pie runs from the centre to the arc's start and
// back. ArcTo draws a line from the current position to the arc, and while recording it joins
// path_ instead of being drawn.
void Gdi::Arc(ArcKind kind, QRectF box, QPointF start, QPointF end) {
  QPointF center, to;
  QPainterPath arc = ArcPath(box, start, end, center, to);
  if (arc.elementCount() == 0) return;
  switch (kind) {
    case ArcKind::kArc:
      Figure(arc, false, true);
      break;
    case ArcKind::kChord:
      arc.closeSubpath();
      Figure(arc, true, true);
      break;
    case ArcKind::kPie: {
      QPainterPath pie;
      // (connectPath would take a path holding just a move as empty and drop it.)
      pie.moveTo(center);
      // Element 0 is the arc's start point, placed by arcMoveTo.
      pie.lineTo(QPointF(arc.elementAt(0)));
      pie.connectPath(arc);
      pie.closeSubpath();
      Figure(pie, true, true);
      break;
    }
    case ArcKind::kArcTo: {
      QPainterPath path;
      path.moveTo(Map(dc_.position));
      path.lineTo(QPointF(arc.elementAt(0)));
      path.connectPath(arc);
      if (pathOpen_) {
        path_.connectPath(path);
      } else {
        Figure(path, false, true);
      }
      // The new position is the arc's end, back in logical units.
      bool invertible = false;
      const QTransform inverse = Transform().inverted(&invertible);
      // The end is a rounded device point, so the position may differ slightly from the exact
      // logical end.
      if (invertible) dc_.position = inverse.map(to);
      break;
    }
  }
}

// A negative radius or non-finite angles are ignored. The sweep is held to ten turns to bound the
// path size. arcTo adds a line from the current position to the arc's start, and the position ends
// at the arc's logical end.
void Gdi::AngleArc(QPointF center, double radius, double startDeg, double sweepDeg) {
  if (!std::isfinite(startDeg) || !std::isfinite(sweepDeg) || radius < 0) return;
  sweepDeg = std::clamp(sweepDeg, -3600.0, 3600.0);
  const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
  QPainterPath logical;
  logical.moveTo(dc_.position);
  logical.arcTo(box, startDeg, sweepDeg);
  const QPointF end = logical.currentPosition();
  QPainterPath path = MapPath(logical);
  if (pathOpen_) {
    path_.connectPath(path);
  } else {
    Figure(path, false, true);
  }
  dc_.position = end;
}

// One whole pixel at the rounded point, always drawn with SourceOver whatever the raster op; the
// colour is used as given.
void Gdi::SetPixel(QPointF p, TColor color) {
  const QPointF d = Map(p);
  Charge(QRectF(d, QSizeF(1, 1)));
  ApplyClip();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRectF(d, QSizeF(1, 1)), ToQColor(color));
}

// ---- paths -------------------------------------------------------------------------------

void Gdi::BeginPath() {
  // Any unfinished path is discarded.
  path_ = QPainterPath();
  pathOpen_ = true;
}

void Gdi::AbortPath() {
  path_ = QPainterPath();
  pathOpen_ = false;
}

void Gdi::CloseFigure() {
  if (pathOpen_) path_.closeSubpath();
}

void Gdi::FillPath() {
  // Recording stops before Figure, or the path would be appended to itself; std::exchange leaves
  // path_ empty.
  pathOpen_ = false;
  Figure(std::exchange(path_, QPainterPath()), true, false);
}

void Gdi::StrokePath() {
  pathOpen_ = false;
  Figure(std::exchange(path_, QPainterPath()), false, true);
}

void Gdi::StrokeAndFillPath() {
  pathOpen_ = false;
  Figure(std::exchange(path_, QPainterPath()), true, true);
}

// Replaces the recorded path by its outline at the current pen width, and recording stays open. A
// null pen leaves the path unchanged.
void Gdi::WidenPath() {
  if ((dc_.pen.style & 0xF) == 5) return;
  QPainterPathStroker stroker(MakePen());
  stroker.setWidth(PenWidthPixels());
  path_ = stroker.createStroke(path_);
}

QRegion Gdi::RegionOfPath(const QPainterPath& path) {
  // The pixels a fill of the path covers, one rectangle a run (QRegion's own polygon
  // constructor leaks memory on some shapes).
  const QRect area = path.controlPointRect().toAlignedRect() & target_.rect();
  if (area.isEmpty()) return {};
  Charge(area);
  QImage mask(area.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    // The shift makes mask pixel (0, 0) match the area's top-left corner.
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::white);
  }
  std::vector<QRect> runs;
  for (int y = 0; y < mask.height(); ++y) {
    const std::uint8_t* row = mask.constScanLine(y);
    for (int x = 0; x < mask.width();) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width() && row[x] != 0) ++x;
      runs.emplace_back(area.x() + start, area.y() + y, x - start, 1);
    }
  }
  QRegion region;
  region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

// Ends recording and takes the path with the current fill rule, charging 64 units per element
// before rasterising it.
void Gdi::SelectClipPath(int mode) {
  pathOpen_ = false;
  QPainterPath path = std::exchange(path_, QPainterPath());
  path.setFillRule(dc_.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  ChargeRecord(path.elementCount() * 64);
  CombineClip(RegionOfPath(path), mode);
}

// ---- clipping and regions ----------------------------------------------------------------

void Gdi::CombineClip(const QRegion& region, int mode) {
  // A missing clip counts as the whole image, and copy mode keeps the new clip within the image.
  // An unknown mode leaves both the clip and clipApplied_ unchanged.
  const QRegion whole(target_.rect());
  const QRegion base = dc_.clip ? *dc_.clip : whole;
  switch (mode) {
    case kRgnAnd:
      dc_.clip = base & region;
      break;
    case kRgnOr:
      dc_.clip = base | region;
      break;
    case kRgnXor:
      dc_.clip = base ^ region;
      break;
    case kRgnDiff:
      dc_.clip = base - region;
      break;
    case kRgnCopy:
      dc_.clip = region & whole;
      break;
    default:
      return;
  }
  clipApplied_ = false;
}

QRect Gdi::BoxToPixels(QRectF box, bool deviceUnits) const {
  // Device-unit boxes skip the world and page mappings and use only the playback mapping. Edges
  // are rounded as in Map, right and bottom exclusive, so a box mapped from 0 to 10 is 10 pixels
  // wide; anything under a pixel gives an empty QRect.
  const QTransform t = deviceUnits ? playback_ : Transform();
  const QPointF a = t.map(box.topLeft());
  const QPointF b = t.map(box.bottomRight());
  auto round = [](double v) { return int(ClampCoordinate(std::floor(v + 0.5))); };
  const int l = round(std::min(a.x(), b.x())), r = round(std::max(a.x(), b.x()));
  const int top = round(std::min(a.y(), b.y())), bottom = round(std::max(a.y(), b.y()));
  return r > l && bottom > top ? QRect(l, top, r - l, bottom - top) : QRect();
}

void Gdi::IntersectClipRect(QRectF r) {
  // An empty box gives an empty region, so the AND leaves nothing visible.
  CombineClip(QRegion(BoxToPixels(r, false)), kRgnAnd);
}

void Gdi::ExcludeClipRect(QRectF r) {
  CombineClip(QRegion(BoxToPixels(r, false)), kRgnDiff);
}

QRegion Gdi::RegionToPixels(const GdiRegion& region) const {
  // Joined pairwise, so a region of many rectangles costs n log n, not n squared.
  std::vector<QRegion> parts;
  parts.reserve(region.rects.size());
  for (const QRectF& rect : region.rects) {
    const QRect pixels = BoxToPixels(rect, region.deviceUnits);
    if (!pixels.isEmpty()) parts.emplace_back(pixels);
  }
  if (parts.empty()) return {};
  // With 5 parts, the first pass joins 0 with 1 and 2 with 3, the second joins 0 with 2, and the
  // third joins 0 with 4, leaving the union in parts[0].
  for (std::size_t step = 1; step < parts.size(); step *= 2) {
    for (std::size_t i = 0; i + step < parts.size(); i += 2 * step) {
      parts[i] |= parts[i + step];
    }
  }
  return parts[0];
}

// A null region removes the clip in copy mode and is ignored in any other mode. Real regions cost
// 64 units per rectangle before conversion.
void Gdi::SelectClipRegion(const GdiRegion* region, int mode) {
  if (region == nullptr) {
    if (mode == kRgnCopy) {
      dc_.clip.reset();
      clipApplied_ = false;
    }
    return;
  }
  ChargeRecord(static_cast<std::int64_t>(region->rects.size()) * 64);
  CombineClip(RegionToPixels(*region), mode);
}

void Gdi::OffsetClipRegion(QPointF offset) {
  if (!dc_.clip) return;
  const QTransform t = Transform();
  // Subtracting the mapped origin turns the offset into a vector, so translations in the mapping
  // cancel out; it is then rounded as Map does.
  const QPointF d = t.map(offset) - t.map(QPointF(0, 0));
  dc_.clip->translate(int(ClampCoordinate(std::floor(d.x() + 0.5))),
                      int(ClampCoordinate(std::floor(d.y() + 0.5))));
  clipApplied_ = false;
}

// The region is charged over its bounding box and filled through the same brush, raster-op and
// clip path as other fills.
void Gdi::FillRegion(const GdiRegion& region, const LogBrush& brush) {
  const QRegion pixels = RegionToPixels(region);
  Charge(pixels.boundingRect());
  QPainterPath path;
  path.addRegion(pixels);
  FillDevicePath(path, brush, Qt::WindingFill);
}

void Gdi::FrameRegion(const GdiRegion& region, const LogBrush& brush, QSizeF size) {
  const QRegion pixels = RegionToPixels(region);
  const QTransform t = Transform();
  // The frame size is scaled per axis and held to 1 through 65536 pixels.
  const int w = std::clamp(int(std::abs(size.width() * t.m11())), 1, 1 << 16);
  const int h = std::clamp(int(std::abs(size.height() * t.m22())), 1, 1 << 16);
  // The frame: the region less the region shrunk by the frame's size on every side.
  QRegion inner = pixels;
  // A pixel stays inner only if the pixels w across and h up and down are also in the region: for
  // a 10 by 10 region with w = h = 2, inner is 6 by 6 and the frame is a 2-pixel ring.
  inner &= pixels.translated(w, 0);
  inner &= pixels.translated(-w, 0);
  inner &= pixels.translated(0, h);
  inner &= pixels.translated(0, -h);
  Charge(pixels.boundingRect());
  QPainterPath path;
  path.addRegion(pixels - inner);
  FillDevicePath(path, brush, Qt::WindingFill);
}

void Gdi::InvertRegion(const GdiRegion& region) {
  const QRegion pixels = RegionToPixels(region);
  Charge(pixels.boundingRect());
  ApplyClip();
  // Every pixel is inverted whatever the brush or raster op, so the black source is ignored. Later
  // draws set their own mode through ApplyRop2, or directly in SetPixel.
  painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  for (const QRect& r : pixels) painter_.fillRect(r, Qt::black);
}

}  // namespace quillo::metafile
