#pragma once
// A GDI-like device context that draws on a QImage with QPainter: the state the metafile
// records change (mapping, objects, colours, modes, clipping, the current position and path)
// and the drawing calls they make. Both players, WMF and EMF, drive one of these.
//
// Everything is drawn in picture pixels: logical coordinates go through the world transform
// (EMF), the window/viewport mapping and the playback transform that places the metafile's
// device space on the picture, and are rounded to whole pixels as GDI rounds device
// coordinates. Drawing is aliased; pixel rules follow GDI's: one-pixel pens leave out a line's
// end point, figures given by a box cover its pixels without the right and bottom edges.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "pictures/metafile/Charsets.h"
#include "platform/Color.h"

namespace quillo::metafile {

struct PixelFont;

// Bounds on the work one picture may cost, so a small file cannot keep the player busy for
// minutes: drawing calls, and pixels touched (each call's clipped bounds).
struct PlaybackLimits {
  std::int64_t maxPrimitives = 10'000'000;
  std::int64_t maxPixelWork = std::int64_t{1} << 34;
  std::int64_t maxBitmapPixels = std::int64_t{1} << 26;  // one bitmap in a record
};

// Thrown inside the player when a budget runs out; playback ends with what is drawn.
struct StopPlayback {};

// GDI constants the players share (values of the Windows headers).
enum MapMode {
  MM_TEXT = 1,
  MM_LOMETRIC,
  MM_HIMETRIC,
  MM_LOENGLISH,
  MM_HIENGLISH,
  MM_TWIPS,
  MM_ISOTROPIC,
  MM_ANISOTROPIC
};
inline constexpr int kTransparent = 1, kOpaque = 2;  // background modes
inline constexpr int kAlternate = 1, kWinding = 2;   // polygon fill modes
inline constexpr int kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;
inline constexpr int TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
inline constexpr unsigned ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10,
                          ETO_PDY = 0x2000;

struct LogPen {
  int style = 0;     // PS_* with end cap, join and type bits
  double width = 0;  // logical units; ignored for cosmetic pens
  TColor color = clBlack;
  bool cosmetic = true;            // one device pixel wide
  std::vector<double> userDashes;  // PS_USERSTYLE, in logical units
};

struct LogBrush {
  int style = 0;  // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3, BS_DIBPATTERN 5, 6
  TColor color = clWhite;
  int hatch = 0;
  std::shared_ptr<const QImage> pattern;  // BS_PATTERN, BS_DIBPATTERN
};

struct LogFont {
  int height = 0;  // logical units: < 0 character height, > 0 cell height, 0 default
  int width = 0;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 1;
  int pitchAndFamily = 0;
  QString face;
};

struct LogPalette {
  std::vector<TColor> entries;
};

// Rectangles of a region (right and bottom edges exclusive), in logical units, or in the
// metafile's device units when deviceUnits is set.
struct GdiRegion {
  std::vector<QRectF> rects;
  bool deviceUnits = false;
};

using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, LogPalette, GdiRegion>;

// A text output call's characters with their spacing.
struct TextRun {
  std::vector<TextChar> chars;
  std::vector<double> dx;  // logical advance per code unit, or empty
  std::vector<double> dy;  // with ETO_PDY
};

class Gdi {
 public:
  // `playback` maps the metafile's device space onto the picture; `deviceMm` is the size of one
  // device unit in millimetres (for the metric and English map modes).
  Gdi(QImage& target, const QTransform& playback, QSizeF deviceMm, const PlaybackLimits& limits);
  ~Gdi();
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;

  // Mapping.
  void SetMapMode(int mode);
  void SetWindowOrg(QPointF org) {
    dc_.windowOrg = org;
    MappingChanged();
  }
  void SetWindowExt(QSizeF ext);
  void SetViewportOrg(QPointF org) {
    dc_.viewportOrg = org;
    MappingChanged();
  }
  void SetViewportExt(QSizeF ext);
  void OffsetWindowOrg(QPointF d) {
    dc_.windowOrg += d;
    MappingChanged();
  }
  void OffsetViewportOrg(QPointF d) {
    dc_.viewportOrg += d;
    MappingChanged();
  }
  void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
  void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
  // EMF world transforms; a matrix that is not invertible or not finite is refused.
  void SetWorldTransform(const QTransform& t);
  void ModifyWorldTransform(const QTransform& t, int mode);
  QSizeF WindowExt() const { return dc_.windowExt; }
  const PlaybackLimits& Limits() const { return limits_; }

  // State.
  void SaveDC();
  void RestoreDC(int which);
  void Select(const GdiObject& object);
  void SetTextColor(TColor c) { dc_.textColor = c; }
  void SetBkColor(TColor c) { dc_.bkColor = c; }
  void SetBkMode(int mode) { dc_.bkMode = mode; }
  void SetRop2(int rop) { dc_.rop2 = rop; }
  void SetPolyFillMode(int mode) { dc_.polyFillMode = mode; }
  void SetTextAlign(int align) { dc_.textAlign = align; }
  void SetStretchBltMode(int mode) { dc_.stretchMode = mode; }
  void SetArcDirection(int direction) { dc_.clockwise = direction == 2; }
  void SetMiterLimit(double limit) { dc_.miterLimit = limit; }
  void SetTextCharExtra(int extra) { dc_.charExtra = extra; }
  void RealizePalette() {}
  const LogFont& Font() const { return dc_.font; }
  // A COLORREF as stored in records: explicit RGB, or an index into the selected palette.
  TColor ResolveColor(std::uint32_t colorRef) const;
  const LogPalette* Palette() const { return dc_.palette.get(); }

  // Lines and figures (logical coordinates).
  void MoveTo(QPointF p);
  void LineTo(QPointF p);
  void Polyline(std::span<const QPointF> points);
  void PolylineTo(std::span<const QPointF> points);
  void PolyBezier(std::span<const QPointF> points);
  void PolyBezierTo(std::span<const QPointF> points);
  void PolyDraw(std::span<const QPointF> points, std::span<const std::uint8_t> types);
  void PolyPolygon(std::span<const std::vector<QPointF>> polygons);
  void PolyPolyline(std::span<const std::vector<QPointF>> lines);
  void Rectangle(QRectF box);
  void RoundRect(QRectF box, QSizeF corner);
  void Ellipse(QRectF box);
  enum class ArcKind { kArc, kChord, kPie, kArcTo };
  void Arc(ArcKind kind, QRectF box, QPointF start, QPointF end);
  void AngleArc(QPointF center, double radius, double startDeg, double sweepDeg);
  void SetPixel(QPointF p, TColor color);

  // Paths.
  void BeginPath();
  void EndPath() { pathOpen_ = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void WidenPath();
  void SelectClipPath(int mode);

  // Clipping (logical rectangles; regions as their units say).
  void IntersectClipRect(QRectF r);
  void ExcludeClipRect(QRectF r);
  void SelectClipRegion(const GdiRegion* region, int mode);
  void OffsetClipRegion(QPointF offset);

  // Regions drawn with a brush.
  void FillRegion(const GdiRegion& region, const LogBrush& brush);
  void FrameRegion(const GdiRegion& region, const LogBrush& brush, QSizeF size);
  void InvertRegion(const GdiRegion& region);
  void PaintRegion(const GdiRegion& region) { FillRegion(region, dc_.brush); }

  // Text at a logical reference point; `clip` is the record's rectangle (logical).
  void TextOut(QPointF reference, const TextRun& run, unsigned options,
               const std::optional<QRectF>& rect);

  // Bitmaps. dest is logical; src is in the bitmap's pixels (top-down rows). rop is the
  // ternary raster operation; `pattern` operations use the selected brush.
  void StretchBitmap(QRectF dest, const QImage& bitmap, QRectF src, std::uint32_t rop);
  void PatBlt(QRectF dest, std::uint32_t rop);
  // Per-pixel alpha (premultiplied bitmap) and constant alpha.
  void AlphaBlend(QRectF dest, const QImage& bitmap, QRectF src, int constantAlpha);

  // Work accounting for the players: counts one record of `units` items.
  void ChargeRecord(std::int64_t units);
  // From now on the bounds of everything drawn (picture pixels, unclipped) are added to
  // *extent, for sizing a metafile that does not say its size.
  void MeasureInto(QRectF* extent) { measure_ = extent; }

 private:
  struct DcState {
    int mapMode = MM_TEXT;
    QPointF windowOrg{0, 0};
    QSizeF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QSizeF viewportExt{1, 1};
    QTransform world;
    LogPen pen;
    LogBrush brush;
    LogFont font;
    std::shared_ptr<const LogPalette> palette;
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = kOpaque;
    int rop2 = 13;  // R2_COPYPEN
    int polyFillMode = kAlternate;
    int textAlign = 0;
    int stretchMode = 1;
    bool clockwise = false;
    double miterLimit = 10;
    int charExtra = 0;
    QPointF position;             // logical
    std::optional<QRegion> clip;  // picture pixels; none: the whole picture
  };

  const QTransform& Transform() const;  // logical -> picture pixels
  void MappingChanged() { transformValid_ = false; }
  // Polylines and polygons of straight segments go straight to QPainter, which draws them
  // faster than paths; false when they must take the path route.
  bool DrawPolygonDirectly(const QPolygonF& polygon, bool closed);
  QPointF Map(QPointF p) const;  // rounded to whole pixels
  QPainterPath MapPath(const QPainterPath& logical) const;
  enum class Shape { kRect, kEllipse, kRoundRect };
  // A figure given by a logical box: with an axis-aligned mapping, its device box without the
  // right and bottom edges (kept inside by a PS_INSIDEFRAME pen); otherwise the mapped shape.
  QPainterPath BoxPath(QRectF box, Shape shape, QSizeF corner = {}) const;
  // The arc part of Arc, Chord, Pie and ArcTo, its ellipse's centre and where it ends
  // (device).
  QPainterPath ArcPath(QRectF box, QPointF start, QPointF end, QPointF& center, QPointF& to) const;
  bool AxisAligned() const;
  double PenWidthPixels() const;

  // Drawing a device-space path with the current objects, or adding it to the open path.
  void Figure(const QPainterPath& devicePath, bool fill, bool stroke);
  void FillDevicePath(const QPainterPath& path, const LogBrush& brush, Qt::FillRule rule);
  void StrokeDevicePath(const QPainterPath& path);
  QBrush MakeBrush(const LogBrush& brush) const;
  QPen MakePen() const;
  void ApplyRop2(int rop2);
  void Charge(const QRectF& deviceBounds);
  void ApplyClip();
  void CombineClip(const QRegion& region, int mode);
  QRegion RegionToPixels(const GdiRegion& region) const;
  QRegion RegionOfPath(const QPainterPath& path);
  // A box with exclusive right and bottom edges, in picture pixels.
  QRect BoxToPixels(QRectF box, bool deviceUnits) const;
  void AddPolyline(QPainterPath& path, std::span<const QPointF> points, bool moveFirst) const;

  struct FontCache;
  // The font for the selected LOGFONT at its size on the picture.
  const PixelFont& PixelFontFor(const LogFont& font, double pixelHeight, double pixelWidth);
  void DrawImage(QRectF dest, const QImage& bitmap, QRectF src, QPainter::CompositionMode mode,
                 double opacity);

  QImage& target_;
  std::unique_ptr<FontCache> fonts_;
  QPainter painter_;
  QTransform playback_;
  QSizeF deviceMm_;
  PlaybackLimits limits_;
  std::int64_t primitives_ = 0;
  std::int64_t work_ = 0;
  DcState dc_;
  std::vector<DcState> saved_;
  QPainterPath path_;  // device space
  bool pathOpen_ = false;
  bool clipApplied_ = false;
  QRectF* measure_ = nullptr;
  mutable QTransform transform_;
  mutable bool transformValid_ = false;
  const PixelFont* painterFont_ = nullptr;  // the font last given to the painter
};

}  // namespace quillo::metafile
