// Enhanced metafile (EMF) records. Record boundaries and each record's own consistency are
// checked before a field is used: the size against the data (in 64 bits), then libuemf's
// U_emf_record_safe, then every count and offset again through RecordReader, because
// libuemf adds offsets and counts in 32 bits where a hostile file can make them wrap.
#include <uemf.h>
#include <uemf_safe.h>

#include <QTransform>
#include <algorithm>
#include <cmath>

#include "pictures/metafile/MetafileDib.h"
#include "pictures/metafile/Players.h"
#include "pictures/metafile/RecordReader.h"
#include "platform/Exception.h"

namespace quillo::metafile {
namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kMinHeader = 88;               // through szlMillimeters

// Ends playback: a record whose contents do not fit its size.
struct BadRecord {};

// The rectangle is built from its two corners and is not normalised, so a right edge left of the
// left edge gives a negative width.
QRectF RectAt(RecordReader& r, std::size_t at) {
  const double l = r.I32(at), t = r.I32(at + 4), right = r.I32(at + 8), b = r.I32(at + 12);
  return QRectF(QPointF(l, t), QPointF(right, b));
}

QPointF PointAt(RecordReader& r, std::size_t at) {
  return QPointF(r.I32(at), r.I32(at + 4));
}

// `count` points of 32 bits (POINTL) or 16 bits (POINTS) a coordinate at `at`.
std::vector<QPointF> Points(RecordReader& r, std::size_t at, std::uint64_t count, bool small) {
  // Fits is checked before reserve, so a huge count taken from the file cannot reserve memory. For
  // example, 3 POINTS need 12 bytes.
  const std::size_t size = small ? 4 : 8;
  if (!r.Fits(at, count, size)) throw BadRecord{};
  std::vector<QPointF> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t p = at + static_cast<std::size_t>(i) * size;
    points.emplace_back(small ? r.I16(p) : r.I32(p), small ? r.I16(p + 2) : r.I32(p + 4));
  }
  return points;
}

LogBrush StockBrush(TColor color) {
  LogBrush b;
  b.color = color;
  return b;
}

LogPen StockPen(TColor color, int style = 0) {
  LogPen p;
  p.color = color;
  p.style = style;
  return p;
}

LogFont StockFont(const char* face, int height, int pitchAndFamily) {
  LogFont f;
  f.face = QString::fromLatin1(face);
  f.height = height;
  f.pitchAndFamily = pitchAndFamily;
  return f;
}

// The objects GetStockObject gives, by their index.
GdiObject StockObject(std::uint32_t index) {
  // Any index without a case below yields std::monostate.
  switch (index) {
    case 0:
      return StockBrush(clWhite);
    case 1:
      return StockBrush(0xC0C0C0);
    case 2:
      return StockBrush(0x808080);
    case 3:
      return StockBrush(0x404040);
    case 4:
      return StockBrush(clBlack);
    case 5: {
      LogBrush b;
      b.style = 1;
      return b;
    }
    case 6:
      return StockPen(clWhite);
    case 7:
      return StockPen(clBlack);
    case 8:
      return StockPen(clBlack, 5);
    case 10:
    case 11:
    case 16:
      return StockFont("Courier New", 16, 0x31);
    case 12:
      return StockFont("Arial", 16, 0x22);
    case 13:
    case 14:
      return StockFont("Arial", 16, 0x22);
    case 15:
      return LogPalette{};
    case 17:
      return StockFont("Arial", -11, 0x22);
    case 18:
      return StockBrush(clWhite);
    case 19:
      return StockPen(clBlack);
    default:
      return std::monostate{};
  }
}

// Plays the records of one metafile against a Gdi. objects_ is the handle table the create, select
// and delete records use, sized from the header's handle count. decoder_ keeps its iconv
// converters across every text record in the file.
class EmfPlayer {
 public:
  EmfPlayer(const EmfHeader& header, Gdi& gdi) : gdi_(gdi), objects_(header.handles) {}

  void Play(std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    // The size test below keeps at no greater than data.size(), so this subtraction cannot wrap.
    while (data.size() - at >= 8) {
      const std::uint32_t type = Load32(data, at);
      const std::uint32_t size = Load32(data, at + 4);
      // The check is written as size > data.size() - at, which avoids overflowing at + size. A
      // size under 8, a size that is not a multiple of 4, or a size that runs past the data ends
      // all playback, not just this record.
      if (size < 8 || size % 4 != 0 || size > data.size() - at) return;  // leaves the data
      const auto record = data.subspan(at, size);
      at += size;
      if (type == U_EMR_EOF) return;
      // Charged in 32-bit words before the Handles test, so skipped records count as well.
      gdi_.ChargeRecord(size / 4);
      try {
        if (!Handles(type)) continue;
        RecordReader r(record);
        // CheckOffsets runs before U_emf_record_safe so that libuemf never adds offsets that lie
        // outside the record.
        CheckOffsets(type, r);
        if (U_emf_record_safe(reinterpret_cast<const char*>(record.data())) == 0) return;
        Play(type, r);
        // A read outside the record, or a non-finite float, leaves r not Ok and ends playback
        // after this record.
        if (!r.Ok()) return;
      } catch (const BadRecord&) {
        return;
      }
    }
  }

 private:
  static std::uint32_t Load32(std::span<const std::uint8_t> d, std::size_t at) {
    // The top byte is widened to uint32 first; shifting a promoted int left by 24 could reach its
    // sign bit.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t{d[at + 3]} << 24;
  }

  // The records the player draws or keeps state from; the rest are skipped unread.
  static bool Handles(std::uint32_t type) {
    // The types listed here return false even though some lie inside the drawing range tested
    // below.
    switch (type) {
      case U_EMR_HEADER:
      case U_EMR_SETBRUSHORGEX:
      case U_EMR_SETMAPPERFLAGS:
      case U_EMR_SETCOLORADJUSTMENT:
      case U_EMR_SETMETARGN:
      case U_EMR_EXTFLOODFILL:
      case U_EMR_UNDEF69:
      case U_EMR_COMMENT:
      case U_EMR_MASKBLT:
      case U_EMR_PLGBLT:
        return false;
      default:
        return (type >= U_EMR_POLYBEZIER && type <= U_EMR_POLYDRAW16) ||
               type == U_EMR_CREATEMONOBRUSH || type == U_EMR_CREATEDIBPATTERNBRUSHPT ||
               type == U_EMR_EXTCREATEPEN || type == U_EMR_ALPHABLEND ||
               type == U_EMR_TRANSPARENTBLT;
    }
  }

  // Offsets to bitmaps must lie in the record before libuemf adds them up.
  static void CheckDib(RecordReader& r, std::size_t offBmiAt) {
    // The four fields sit consecutively: header offset and size, then bits offset and size. They
    // are held in 64 bits so that Fits can never see a wrapped sum.
    const std::uint64_t offBmi = r.U32(offBmiAt), cbBmi = r.U32(offBmiAt + 4);
    const std::uint64_t offBits = r.U32(offBmiAt + 8), cbBits = r.U32(offBmiAt + 12);
    if (!r.Ok() || !r.Fits(offBmi, cbBmi, 1) || !r.Fits(offBits, cbBits, 1)) throw BadRecord{};
  }

  static void CheckOffsets(std::uint32_t type, RecordReader& r) {
    // Each size guard is the DIB fields' offset plus 16. For example, 84 + 16 = 100 for the blits.
    // A smaller record skips the check and later fails through r.Ok().
    switch (type) {
      case U_EMR_BITBLT:
      case U_EMR_STRETCHBLT:
      case U_EMR_ALPHABLEND:
      case U_EMR_TRANSPARENTBLT:
        if (r.Size() >= 100) CheckDib(r, 84);
        break;
      case U_EMR_SETDIBITSTODEVICE:
      case U_EMR_STRETCHDIBITS:
        if (r.Size() >= 64) CheckDib(r, 48);
        break;
      case U_EMR_CREATEMONOBRUSH:
      case U_EMR_CREATEDIBPATTERNBRUSHPT:
        if (r.Size() >= 32) CheckDib(r, 16);
        break;
      case U_EMR_EXTCREATEPEN:
        if (r.Size() >= 28) CheckDib(r, 12);
        break;
      default:
        break;
    }
  }

  GdiObject* Object(std::uint32_t index) {
    // Index 0 and any index at or beyond the header's handle count name no slot.
    if (index == 0 || index >= objects_.size()) return nullptr;
    return &objects_[index];
  }

  void Store(std::uint32_t index, GdiObject object) {
    // Stores into an index outside the table are dropped without error.
    if (GdiObject* slot = Object(index)) *slot = std::move(object);
  }

  static std::span<const std::uint8_t> DibInfo(RecordReader& r, std::size_t offBmiAt) {
    return r.Bytes(r.U32(offBmiAt), r.U32(offBmiAt + 4));
  }

  QImage Dib(RecordReader& r, std::size_t offBmiAt, std::uint32_t usage, bool alpha) {
    const std::uint32_t offBmi = r.U32(offBmiAt), cbBmi = r.U32(offBmiAt + 4);
    const std::uint32_t offBits = r.U32(offBmiAt + 8), cbBits = r.U32(offBmiAt + 12);
    // An empty bitmap header gives a null QImage, which Bitmap treats as having no source.
    if (cbBmi == 0) return {};
    return DecodeDib(r.Bytes(offBmi, cbBmi), r.Bytes(offBits, cbBits), int(usage), gdi_.Palette(),
                     alpha, gdi_.Limits().maxBitmapPixels);
  }

  GdiRegion Region(RecordReader& r, std::size_t at, std::uint64_t bytes, bool device) {
    GdiRegion region;
    region.deviceUnits = device;
    // The region's 32-byte header must fit inside both the record and its declared byte count.
    if (!r.Fits(at, bytes, 1) || bytes < 32) throw BadRecord{};
    const std::uint64_t headerSize = r.U32(at);
    const std::uint64_t count = r.U32(at + 8);
    const std::uint64_t first = at + std::max<std::uint64_t>(headerSize, 32);
    // The rectangles must end within the declared byte count. For example, at = 32, bytes = 64 and
    // headerSize = 32 give first = 64: count 2 ends at 96 = at + bytes, while count 3 ends at 112
    // and throws.
    if (!r.Fits(first, count, 16) || first + count * 16 > at + bytes) throw BadRecord{};
    region.rects.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      region.rects.push_back(RectAt(r, static_cast<std::size_t>(first + 16 * i)));
    }
    // Each rectangle is charged as 16 more units, in addition to the record's own charge.
    gdi_.ChargeRecord(static_cast<std::int64_t>(count) * 16);
    return region;
  }

  LogFont Font(RecordReader& r, std::size_t at) {
    LogFont f;
    f.height = r.I32(at);
    f.width = r.I32(at + 4);
    f.escapement = r.I32(at + 8);
    f.weight = r.I32(at + 16);
    f.italic = r.U8(at + 20) != 0;
    f.underline = r.U8(at + 21) != 0;
    f.strikeOut = r.U8(at + 22) != 0;
    f.charset = r.U8(at + 23);
    f.pitchAndFamily = r.U8(at + 27);
    // At most 32 UTF-16 units of face name are read, stopping at a NUL or at the end of the
    // record.
    for (std::size_t i = 0; i < 32 && r.Fits(at + 28 + 2 * i, 1, 2); ++i) {
      const char16_t c = r.U16(at + 28 + 2 * i);
      if (c == 0) break;
      f.face += QChar(c);
    }
    return f;
  }

  void Text(RecordReader& r, bool wide) {
    const QPointF reference = PointAt(r, 36);
    const std::uint32_t count = r.U32(44);
    const std::uint32_t offString = r.U32(48);
    const std::uint32_t options = r.U32(52);
    std::optional<QRectF> rect;
    std::size_t offDxAt = 56;
    // Without ETO_NO_RECT, a 16-byte rectangle sits at 56 and pushes the dx offset field to 72.
    if (!(options & 0x100)) {  // ETO_NO_RECT
      const QRectF box = RectAt(r, 56);
      // A rectangle with zero width or height is treated as no rectangle.
      if (box.width() != 0 && box.height() != 0) rect = box;
      offDxAt = 72;
    }
    const std::uint32_t offDx = r.U32(offDxAt);
    if (!r.Ok()) throw BadRecord{};
    const std::uint64_t bytes = std::uint64_t{count} * (wide ? 2 : 1);
    if (!r.Fits(offString, bytes, 1)) throw BadRecord{};
    TextRun run;
    const auto text = r.Bytes(offString, bytes);
    // Byte strings are decoded in the code page of the currently selected font's charset.
    run.chars = wide ? DecodeUtf16(text) : decoder_.Decode(text, gdi_.Font().charset);
    const bool pdy = options & ETO_PDY;
    const std::uint64_t dxCount = std::uint64_t{count} * (pdy ? 2 : 1);
    // dx values are read only when every entry fits. Otherwise run.dx stays empty. With ETO_PDY
    // each entry is a dx, dy pair of 8 bytes.
    if (offDx != 0 && r.Fits(offDx, dxCount, 4)) {
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = offDx + static_cast<std::size_t>(i) * (pdy ? 8 : 4);
        run.dx.push_back(r.I32(at));
        if (pdy) run.dy.push_back(r.I32(at + 4));
      }
    }
    gdi_.TextOut(reference, run, options, rect);
  }

  void Bitmap(RecordReader& r, std::uint32_t type) {
    switch (type) {
      case U_EMR_BITBLT:
      case U_EMR_STRETCHBLT: {
        // The BITBLT layout is: destination x, y, cx, cy at 24 to 36, rop at 40, source origin at
        // 44 and 48, usage at 80 and DIB fields from 84. STRETCHBLT adds the source size at 100
        // and 104.
        const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
        const std::uint32_t rop = r.U32(40);
        const QImage image = Dib(r, 84, r.U32(80), false);
        const bool stretch = type == U_EMR_STRETCHBLT;
        const QRectF src(r.I32(44), r.I32(48), stretch ? r.I32(100) : dest.width(),
                         stretch ? r.I32(104) : dest.height());
        if (image.isNull()) {
          // This record has no bitmap, so only the raster operation is applied over dest.
          gdi_.PatBlt(dest, rop);  // no source bitmap: a pattern operation
        } else {
          gdi_.StretchBitmap(dest, image, src, rop);
        }
        break;
      }
      case U_EMR_STRETCHDIBITS: {
        const QImage image = Dib(r, 48, r.U32(64), false);
        const QRectF dest(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
        const double cy = r.I32(44);
        // The source rectangle is cx at 40 and cy at 44. Its top comes from SourceTop, using the
        // bitmap header and the decoded image height.
        const QRectF src(r.I32(32), SourceTop(DibInfo(r, 48), image.height(), r.I32(36), cy),
                         r.I32(40), cy);
        if (!image.isNull()) gdi_.StretchBitmap(dest, image, src, r.U32(68));
        break;
      }
      case U_EMR_SETDIBITSTODEVICE: {
        const QImage image = Dib(r, 48, r.U32(64), false);
        const double cx = r.I32(40), cy = r.I32(44);
        const QRectF dest(r.I32(24), r.I32(28), cx, cy);
        const QRectF src(r.I32(32), SourceTop(DibInfo(r, 48), image.height(), r.I32(36), cy), cx,
                         cy);
        // SETDIBITSTODEVICE has no raster-operation field, so the source and destination sizes are
        // equal and a fixed operation is passed.
        if (!image.isNull()) gdi_.StretchBitmap(dest, image, src, 0x00CC0020);
        break;
      }
      case U_EMR_ALPHABLEND:
      case U_EMR_TRANSPARENTBLT: {
        const QRectF dest(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
        const std::uint32_t blend = r.U32(40);
        const QRectF src(r.I32(44), r.I32(48), r.I32(100), r.I32(104));
        if (type == U_EMR_ALPHABLEND) {
          // For example, blend 0x01FF0000 sets the flag bit in the top byte and gives a constant
          // alpha of 255 from byte 2.
          const bool perPixel = (blend >> 24) & 1;  // AC_SRC_ALPHA
          const QImage image = Dib(r, 84, r.U32(80), perPixel);
          if (!image.isNull()) gdi_.AlphaBlend(dest, image, src, int((blend >> 16) & 0xFF));
        } else {
          QImage image = Dib(r, 84, r.U32(80), false);
          if (image.isNull()) break;
          // Pixels of the transparent colour leave the picture as it was.
          image = image.convertToFormat(QImage::Format_ARGB32);
          const QRgb key = qRgb(RedOf(blend), GreenOf(blend), BlueOf(blend));
          for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
              // Only the RGB parts are compared. A matching pixel becomes 0, fully transparent,
              // and the other pixels are blended below at full alpha.
              if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
            }
          }
          gdi_.AlphaBlend(dest, image, src, 255);
        }
        break;
      }
      default:
        break;
    }
  }

  void Play(std::uint32_t type, RecordReader& r) {
    switch (type) {
      case U_EMR_POLYBEZIER:
      case U_EMR_POLYGON:
      case U_EMR_POLYLINE:
      case U_EMR_POLYBEZIERTO:
      case U_EMR_POLYLINETO:
      case U_EMR_POLYBEZIER16:
      case U_EMR_POLYGON16:
      case U_EMR_POLYLINE16:
      case U_EMR_POLYBEZIERTO16:
      case U_EMR_POLYLINETO16: {
        // The 16-bit types must follow the 32-bit ones, in the same order of five, because the
        // type is mapped back by its distance from U_EMR_POLYBEZIER16.
        const bool small = type >= U_EMR_POLYBEZIER16;
        // The count is at 24 and the points start at 28; the bounds rectangle before them is not
        // read.
        const auto points = Points(r, 28, r.U32(24), small);
        switch (small ? type - U_EMR_POLYBEZIER16 + U_EMR_POLYBEZIER : type) {
          case U_EMR_POLYBEZIER:
            gdi_.PolyBezier(points);
            break;
          case U_EMR_POLYGON:
            gdi_.PolyPolygon(std::span(&points, 1));
            break;
          case U_EMR_POLYLINE:
            gdi_.Polyline(points);
            break;
          case U_EMR_POLYBEZIERTO:
            gdi_.PolyBezierTo(points);
            break;
          default:
            gdi_.PolylineTo(points);
            break;
        }
        break;
      }
      case U_EMR_POLYPOLYLINE:
      case U_EMR_POLYPOLYGON:
      case U_EMR_POLYPOLYLINE16:
      case U_EMR_POLYPOLYGON16: {
        const bool small = type >= U_EMR_POLYPOLYLINE16;
        const std::uint64_t polys = r.U32(24), total = r.U32(28);
        // The per-polygon counts occupy polys × 4 bytes from 32, and the points follow them.
        if (!r.Fits(32, polys, 4)) throw BadRecord{};
        const auto all = Points(r, 32 + static_cast<std::size_t>(polys) * 4, total, small);
        std::vector<std::vector<QPointF>> shapes;
        std::uint64_t used = 0;
        for (std::uint64_t i = 0; i < polys; ++i) {
          const std::uint64_t n = r.U32(32 + static_cast<std::size_t>(i) * 4);
          // Checked against the points still unused. For example, total 5 with counts 3 and 3
          // throws at the second polygon. Counts that sum below total leave the remaining points
          // undrawn.
          if (n > total - used) throw BadRecord{};
          shapes.emplace_back(all.begin() + std::ptrdiff_t(used),
                              all.begin() + std::ptrdiff_t(used + n));
          used += n;
        }
        if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16) {
          gdi_.PolyPolygon(shapes);
        } else {
          gdi_.PolyPolyline(shapes);
        }
        break;
      }
      case U_EMR_POLYDRAW:
      case U_EMR_POLYDRAW16: {
        const bool small = type == U_EMR_POLYDRAW16;
        const std::uint64_t count = r.U32(24);
        const auto points = Points(r, 28, count, small);
        // The type bytes follow the points. A range past the record is caught through r.Ok()
        // before anything is drawn.
        const auto types = r.Bytes(28 + count * (small ? 4 : 8), count);
        if (!r.Ok()) throw BadRecord{};
        gdi_.PolyDraw(points, types);
        break;
      }
      case U_EMR_SETWINDOWEXTEX:
        gdi_.SetWindowExt(QSizeF(r.I32(8), r.I32(12)));
        break;
      case U_EMR_SETWINDOWORGEX:
        gdi_.SetWindowOrg(PointAt(r, 8));
        break;
      case U_EMR_SETVIEWPORTEXTEX:
        gdi_.SetViewportExt(QSizeF(r.I32(8), r.I32(12)));
        break;
      case U_EMR_SETVIEWPORTORGEX:
        gdi_.SetViewportOrg(PointAt(r, 8));
        break;
      case U_EMR_SCALEVIEWPORTEXTEX:
        gdi_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
      case U_EMR_SCALEWINDOWEXTEX:
        gdi_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20));
        break;
      case U_EMR_SETPIXELV:
        gdi_.SetPixel(PointAt(r, 8), gdi_.ResolveColor(r.U32(16)));
        break;
      case U_EMR_SETMAPMODE:
        gdi_.SetMapMode(r.I32(8));
        break;
      case U_EMR_SETBKMODE:
        gdi_.SetBkMode(r.I32(8));
        break;
      case U_EMR_SETPOLYFILLMODE:
        gdi_.SetPolyFillMode(r.I32(8));
        break;
      case U_EMR_SETROP2:
        gdi_.SetRop2(r.I32(8));
        break;
      case U_EMR_SETSTRETCHBLTMODE:
        gdi_.SetStretchBltMode(r.I32(8));
        break;
      case U_EMR_SETTEXTALIGN:
        gdi_.SetTextAlign(r.I32(8));
        break;
      case U_EMR_SETTEXTCOLOR:
        gdi_.SetTextColor(gdi_.ResolveColor(r.U32(8)));
        break;
      case U_EMR_SETBKCOLOR:
        gdi_.SetBkColor(gdi_.ResolveColor(r.U32(8)));
        break;
      case U_EMR_OFFSETCLIPRGN:
        gdi_.OffsetClipRegion(PointAt(r, 8));
        break;
      case U_EMR_MOVETOEX:
        gdi_.MoveTo(PointAt(r, 8));
        break;
      case U_EMR_EXCLUDECLIPRECT:
        gdi_.ExcludeClipRect(RectAt(r, 8));
        break;
      case U_EMR_INTERSECTCLIPRECT:
        gdi_.IntersectClipRect(RectAt(r, 8));
        break;
      case U_EMR_SAVEDC:
        gdi_.SaveDC();
        break;
      case U_EMR_RESTOREDC:
        gdi_.RestoreDC(r.I32(8));
        break;
      case U_EMR_SETWORLDTRANSFORM:
      case U_EMR_MODIFYWORLDTRANSFORM: {
        const QTransform t(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
        if (!r.Ok()) return;  // not finite: the record is ignored, as GDI refuses it
        if (type == U_EMR_SETWORLDTRANSFORM) {
          gdi_.SetWorldTransform(t);
        } else {
          // The mode follows the six floats, at 32.
          gdi_.ModifyWorldTransform(t, r.I32(32));
        }
        break;
      }
      case U_EMR_SELECTOBJECT: {
        const std::uint32_t index = r.U32(8);
        // A set top bit marks a stock object, looked up by the remaining bits. An unknown table
        // index selects nothing.
        if (index & 0x80000000) {
          gdi_.Select(StockObject(index & 0x7FFFFFFF));
        } else if (const GdiObject* object = Object(index)) {
          gdi_.Select(*object);
        }
        break;
      }
      case U_EMR_DELETEOBJECT:
        // Empties the slot, so a later select of this index no longer sees the deleted object.
        Store(r.U32(8), std::monostate{});
        break;
      case U_EMR_CREATEPEN: {
        LogPen pen;
        pen.style = r.I32(12);
        pen.width = std::abs(r.I32(16));
        // A width of 0 or 1 is treated as cosmetic.
        pen.cosmetic = pen.width <= 1;
        pen.color = gdi_.ResolveColor(r.U32(24));
        Store(r.U32(8), pen);
        break;
      }
      case U_EMR_EXTCREATEPEN: {
        LogPen pen;
        pen.style = r.I32(28);
        pen.width = r.U32(32);
        pen.cosmetic = (pen.style & 0xF0000) == 0 || pen.width <= 1;
        pen.color = gdi_.ResolveColor(r.U32(40));
        const std::uint64_t entries = r.U32(48);
        if ((pen.style & 0xF) == 7) {  // PS_USERSTYLE
          if (!r.Fits(52, entries, 4)) throw BadRecord{};
          // Every dash entry must fit in the record, but at most 16 are kept.
          for (std::uint64_t i = 0; i < std::min<std::uint64_t>(entries, 16); ++i) {
            pen.userDashes.push_back(r.U32(52 + static_cast<std::size_t>(i) * 4));
          }
        }
        Store(r.U32(8), pen);
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT: {
        LogBrush brush;
        brush.style = r.I32(12);
        brush.color = gdi_.ResolveColor(r.U32(16));
        brush.hatch = r.I32(20);
        // Any other style falls back to 0.
        if (brush.style != 0 && brush.style != 1 && brush.style != 2) brush.style = 0;
        Store(r.U32(8), brush);
        break;
      }
      case U_EMR_CREATEMONOBRUSH:
      case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        LogBrush brush;
        brush.style = 5;
        const QImage pattern = Dib(r, 16, r.U32(12), false);
        // A bitmap that does not decode leaves the brush's pattern unset.
        if (!pattern.isNull()) brush.pattern = std::make_shared<const QImage>(pattern);
        Store(r.U32(8), brush);
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW:
        Store(r.U32(8), Font(r, 12));
        break;
      case U_EMR_CREATEPALETTE:
      case U_EMR_SETPALETTEENTRIES: {
        const bool create = type == U_EMR_CREATEPALETTE;
        // CREATEPALETTE reads a 16-bit count at 14 with entries from 16. SETPALETTEENTRIES reads a
        // start at 12 and a count at 16, with entries from 20.
        const std::uint64_t start = create ? 0 : r.U32(12);
        const std::uint64_t count = create ? r.U16(14) : r.U32(16);
        const std::size_t at = create ? 16 : 20;
        if (!r.Fits(at, count, 4)) throw BadRecord{};
        GdiObject* slot = Object(r.U32(8));
        if (slot == nullptr) break;
        if (create) *slot = LogPalette{};
        auto* palette = std::get_if<LogPalette>(slot);
        // Setting entries only works on a slot that already holds a palette.
        if (palette == nullptr || start > 65535) break;
        // Indexes stop at 65535, and the vector grows as needed. For example, start 10 with count
        // 3 on an empty palette resizes it to 13. Each entry's fourth byte is ignored.
        for (std::uint64_t i = 0; i < count && start + i < 65536; ++i) {
          const std::size_t p = at + static_cast<std::size_t>(i) * 4;
          if (palette->entries.size() <= start + i) palette->entries.resize(start + i + 1);
          palette->entries[start + i] = RGB(r.U8(p), r.U8(p + 1), r.U8(p + 2));
        }
        break;
      }
      case U_EMR_SELECTPALETTE: {
        const std::uint32_t index = r.U32(8);
        // Any stock index selects an empty palette. A table slot is selected only if it holds a
        // palette.
        if (index & 0x80000000) {
          gdi_.Select(LogPalette{});
        } else if (const GdiObject* object = Object(index)) {
          if (std::holds_alternative<LogPalette>(*object)) gdi_.Select(*object);
        }
        break;
      }
      case U_EMR_RESIZEPALETTE:
      case U_EMR_REALIZEPALETTE:
        break;
      case U_EMR_ANGLEARC:
        gdi_.AngleArc(PointAt(r, 8), r.U32(16), r.F32(20), r.F32(24));
        break;
      case U_EMR_ELLIPSE:
        gdi_.Ellipse(RectAt(r, 8));
        break;
      case U_EMR_RECTANGLE:
        gdi_.Rectangle(RectAt(r, 8));
        break;
      case U_EMR_ROUNDRECT:
        gdi_.RoundRect(RectAt(r, 8), QSizeF(r.I32(24), r.I32(28)));
        break;
      case U_EMR_ARC:
      case U_EMR_CHORD:
      case U_EMR_PIE:
      case U_EMR_ARCTO: {
        const Gdi::ArcKind kind = type == U_EMR_ARC     ? Gdi::ArcKind::kArc
                                  : type == U_EMR_CHORD ? Gdi::ArcKind::kChord
                                  : type == U_EMR_PIE   ? Gdi::ArcKind::kPie
                                                        : Gdi::ArcKind::kArcTo;
        // The bounding rectangle is at 8, followed by the start point at 24 and the end point at
        // 32.
        gdi_.Arc(kind, RectAt(r, 8), PointAt(r, 24), PointAt(r, 32));
        break;
      }
      case U_EMR_LINETO:
        gdi_.LineTo(PointAt(r, 8));
        break;
      case U_EMR_SETARCDIRECTION:
        gdi_.SetArcDirection(r.I32(8));
        break;
      case U_EMR_SETMITERLIMIT:
        gdi_.SetMiterLimit(r.U32(8));
        break;
      case U_EMR_BEGINPATH:
        gdi_.BeginPath();
        break;
      case U_EMR_ENDPATH:
        gdi_.EndPath();
        break;
      case U_EMR_CLOSEFIGURE:
        gdi_.CloseFigure();
        break;
      case U_EMR_FILLPATH:
        gdi_.FillPath();
        break;
      case U_EMR_STROKEANDFILLPATH:
        gdi_.StrokeAndFillPath();
        break;
      case U_EMR_STROKEPATH:
        gdi_.StrokePath();
        break;
      case U_EMR_FLATTENPATH:
        break;  // curves are drawn flat anyway
      case U_EMR_WIDENPATH:
        gdi_.WidenPath();
        break;
      case U_EMR_SELECTCLIPPATH:
        gdi_.SelectClipPath(r.I32(8));
        break;
      case U_EMR_ABORTPATH:
        gdi_.AbortPath();
        break;
      case U_EMR_FILLRGN: {
        // The region's byte count is at 24, the brush index at 28 and the region data from 32. A
        // set top bit on the brush index selects a stock brush.
        const GdiRegion region = Region(r, 32, r.U32(24), false);
        const GdiObject* brush = Object(r.U32(28));
        if (r.U32(28) & 0x80000000) {
          const GdiObject stock = StockObject(r.U32(28) & 0x7FFFFFFF);
          if (const auto* b = std::get_if<LogBrush>(&stock)) gdi_.FillRegion(region, *b);
        } else if (brush != nullptr) {
          if (const auto* b = std::get_if<LogBrush>(brush)) gdi_.FillRegion(region, *b);
        }
        break;
      }
      case U_EMR_FRAMERGN: {
        // The frame's width and height sit at 32 and 36, so the region data starts at 40.
        const GdiRegion region = Region(r, 40, r.U32(24), false);
        if (const GdiObject* brush = Object(r.U32(28))) {
          if (const auto* b = std::get_if<LogBrush>(brush)) {
            gdi_.FrameRegion(region, *b, QSizeF(r.I32(32), r.I32(36)));
          }
        }
        break;
      }
      case U_EMR_INVERTRGN:
        gdi_.InvertRegion(Region(r, 28, r.U32(24), false));
        break;
      case U_EMR_PAINTRGN:
        gdi_.PaintRegion(Region(r, 28, r.U32(24), false));
        break;
      case U_EMR_EXTSELECTCLIPRGN: {
        const std::uint32_t bytes = r.U32(8);
        const int mode = r.I32(12);
        // A byte count of 0 passes no region, leaving SelectClipRegion to act on the mode alone. A
        // region here is in device units.
        if (bytes == 0) {
          gdi_.SelectClipRegion(nullptr, mode);
        } else {
          const GdiRegion region = Region(r, 16, bytes, true);
          gdi_.SelectClipRegion(&region, mode);
        }
        break;
      }
      case U_EMR_EXTTEXTOUTA:
        Text(r, false);
        break;
      case U_EMR_EXTTEXTOUTW:
        Text(r, true);
        break;
      case U_EMR_BITBLT:
      case U_EMR_STRETCHBLT:
      case U_EMR_STRETCHDIBITS:
      case U_EMR_SETDIBITSTODEVICE:
      case U_EMR_ALPHABLEND:
      case U_EMR_TRANSPARENTBLT:
        Bitmap(r, type);
        break;
      default:
        break;
    }
  }

  Gdi& gdi_;
  std::vector<GdiObject> objects_;
  TextDecoder decoder_;
};

}  // namespace

std::optional<EmfHeader> ParseEmfHeader(std::span<const std::uint8_t> data) {
  RecordReader r(data);
  // Data that is too short, has the wrong first record type or lacks the signature is reported as
  // not an EMF, rather than as an error.
  if (data.size() < 44 || r.U32(0) != U_EMR_HEADER || r.U32(40) != kEmfSignature) {
    return std::nullopt;
  }
  const std::uint32_t size = r.U32(4);
  // Once the signature matches, a header shorter than 88 bytes, or one whose size runs past the
  // data, is an error.
  if (data.size() < kMinHeader || size < kMinHeader || size > data.size()) {
    throw Exception("The metafile is cut short.");
  }
  EmfHeader h;
  auto rect = [&](std::size_t at) {
    return QRect(QPoint(r.I32(at), r.I32(at + 4)), QPoint(r.I32(at + 8), r.I32(at + 12)));
  };
  h.bounds = rect(8);
  h.frame = rect(24);
  h.handles = r.U16(56);
  const double devW = r.I32(72), devH = r.I32(76), mmW = r.I32(80), mmH = r.I32(84);
  // The reference device's millimetres per pixel; 96 dots per inch when the header is odd.
  const double fallback = 25.4 / 96;
  // For example, 1024 pixels across 320 mm gives 0.3125 mm per pixel. A zero or negative value on
  // either side falls back for that axis only.
  h.deviceMm = QSizeF(devW > 0 && mmW > 0 ? mmW / devW : fallback,
                      devH > 0 && mmH > 0 ? mmH / devH : fallback);
  return h;
}

void PlayEmf(std::span<const std::uint8_t> data, const EmfHeader& header, Gdi& gdi) {
  EmfPlayer player(header, gdi);
  try {
    // A StopPlayback raised during playback ends it quietly, and whatever was drawn before it
    // stays.
    player.Play(data);
  } catch (const StopPlayback&) {
  }
}

}  // namespace quillo::metafile
