// Windows metafile (WMF) records, with or without the placeable header. Each record's size is
// checked against the data (libuemf's U_WMRRECSAFE_get and the same sum in 64 bits), then
// every field is read through RecordReader, which refuses anything outside the record.
#include <uwmf.h>

#include <algorithm>

#include "pictures/metafile/MetafileDib.h"
#include "pictures/metafile/Players.h"
#include "pictures/metafile/RecordReader.h"
#include "platform/Exception.h"

namespace quillo::metafile {
namespace {

// The placeable key is compared with the file's first 32-bit word. The placeable header is 22
// bytes, and the standard header that follows it, or starts a plain file, is 18 bytes.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;

// Thrown when a record's counts do not fit inside it. Record catches it and ends playback.
struct BadRecord {};

// A record: its function number and its bytes (the six-byte record header included).
struct WmfRecord {
  std::uint16_t function;
  std::span<const std::uint8_t> bytes;
};

// Calls visit for each record after the header, until META_EOF, the end of the data, or a
// record that does not fit the data; visit returns false to stop.
template <typename Visit>
void ForEachRecord(std::span<const std::uint8_t> data, const WmfHeader& header, Visit visit) {
  // The loop needs six bytes left for a record header. The record size is a little-endian 32-bit
  // count of 16-bit words, so 5 words is 10 bytes. A size below six or past the data stops the
  // walk.
  std::size_t at = header.recordsAt;
  while (data.size() - at >= 6) {
    const std::uint64_t words = std::uint64_t{data[at]} | std::uint64_t{data[at + 1]} << 8 |
                                std::uint64_t{data[at + 2]} << 16 |
                                std::uint64_t{data[at + 3]} << 24;
    const std::uint64_t size = 2 * words;
    if (size < 6 || size > data.size() - at) return;
    const char* record = reinterpret_cast<const char*>(data.data() + at);
    // libuemf's own size reading must agree with the 64-bit sum before the record is used.
    if (U_WMRRECSAFE_get(record, reinterpret_cast<const char*>(data.data() + data.size())) !=
        size) {
      return;
    }
    const std::uint16_t function = static_cast<std::uint16_t>(data[at + 4] | data[at + 5] << 8);
    if (function == 0) return;  // META_EOF
    // visit receives the whole record including its header, and the next record starts right after
    // it.
    if (!visit(WmfRecord{function, data.subspan(at, static_cast<std::size_t>(size))})) return;
    at += static_cast<std::size_t>(size);
  }
}

QRectF BoxAt(RecordReader& r, std::size_t at) {  // bottom, right, top, left
  return QRectF(QPointF(r.I16(at + 6), r.I16(at + 4)), QPointF(r.I16(at + 2), r.I16(at)));
}

QPointF PointAt(RecordReader& r, std::size_t at) {  // y, x
  return QPointF(r.I16(at + 2), r.I16(at));
}

// The whole array is checked before reserve, so a large count in a short record throws BadRecord
// instead of allocating. Each point is an x then a y, as 16-bit values.
std::vector<QPointF> Points(RecordReader& r, std::size_t at, std::uint64_t count) {
  if (!r.Fits(at, count, 4)) throw BadRecord{};
  std::vector<QPointF> points;
  points.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t p = at + static_cast<std::size_t>(i) * 4;
    points.emplace_back(r.I16(p), r.I16(p + 2));
  }
  return points;
}

std::uint32_t ColorRefAt(RecordReader& r, std::size_t at) {
  return r.U32(at);
}

// A device-dependent bitmap (Bitmap16): 1, 24 or 32 bits a pixel, rows top to bottom. A mono
// bitmap shows its 0 bits in the text colour and its 1 bits in the background colour.
QImage Bitmap16(RecordReader& r, std::size_t at, TColor text, TColor back) {
  // The header fields are read as follows: width at +2, height at +4, bytes per row at +6, bits
  // per pixel at +9, and pixels from +10. Each side is limited to 8192.
  const int width = r.I16(at + 2), height = r.I16(at + 4), stride = r.I16(at + 6);
  const int bits = r.U8(at + 9);
  if (!r.Ok() || width <= 0 || height <= 0 || stride <= 0 || width > 8192 || height > 8192) {
    return {};
  }
  const std::size_t pixelsAt = at + 10;
  // The rows must fit in the record, and stride * 8 must hold width * bits. For example, 10 pixels
  // at 24 bits need a stride of at least 30 bytes.
  if (!r.Fits(pixelsAt, std::uint64_t(stride) * std::uint64_t(height), 1)) return {};
  if (std::int64_t{stride} * 8 < std::int64_t{width} * bits) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const std::size_t row = pixelsAt + std::size_t(y) * std::size_t(stride);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bits) {
        case 1: {
          // Mono pixels take the most significant bit first: pixel 9 is bit 6 of byte 1.
          const bool set = (r.U8(row + std::size_t(x) / 8) >> (7 - x % 8)) & 1;
          const TColor c = set ? back : text;
          out[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
          break;
        }
        case 24: {
          const std::size_t p = row + std::size_t(x) * 3;
          // Pixel bytes are stored blue, green, red, and the fourth byte of a 32-bit pixel is not
          // read.
          out[x] = qRgb(r.U8(p + 2), r.U8(p + 1), r.U8(p));
          break;
        }
        case 32: {
          const std::size_t p = row + std::size_t(x) * 4;
          out[x] = qRgb(r.U8(p + 2), r.U8(p + 1), r.U8(p));
          break;
        }
        default:
          // Any other bit count gives a null image, which callers skip.
          return {};
      }
    }
  }
  return image;
}

class WmfPlayer {
 public:
  // The object table has one slot per object the header declares, capped at 65535. Object records
  // refer to slots by these indices.
  WmfPlayer(const WmfHeader& header, Gdi& gdi)
      : gdi_(gdi), objects_(std::min<std::uint32_t>(header.objects, 65535)) {}

  bool Record(const WmfRecord& record) {
    // The budget is charged with the record's size in words before anything is read.
    gdi_.ChargeRecord(static_cast<std::int64_t>(record.bytes.size() / 2));
    RecordReader r(record.bytes);
    try {
      Play(record.function, r);
    } catch (const BadRecord&) {
      return false;
    }
    // A field read past the record returns false, which makes ForEachRecord stop after this
    // record.
    return r.Ok();
  }

 private:
  QImage PackedDib(std::span<const std::uint8_t> dib, int usage) const {
    // Uses the currently selected palette for usage 1 and the playback limit on bitmap size.
    return DecodePackedDib(dib, usage, gdi_.Palette(), gdi_.Limits().maxBitmapPixels);
  }

  // A new object takes the lowest free slot; with none free it is dropped, as GDI fails it.
  void Create(GdiObject object) {
    // The search resumes at firstFree_. If slots 0 and 1 are used and 2 was deleted, the new
    // object goes to 2. When the table is full, later references to the dropped object find
    // nothing.
    while (firstFree_ < objects_.size() &&
           !std::holds_alternative<std::monostate>(objects_[firstFree_])) {
      ++firstFree_;
    }
    if (firstFree_ < objects_.size()) objects_[firstFree_++] = std::move(object);
  }

  void Delete(std::size_t index) {
    // An out-of-range index is ignored. Lowering firstFree_ lets the freed slot be the next one
    // taken.
    if (index >= objects_.size()) return;
    objects_[index] = std::monostate{};
    firstFree_ = std::min(firstFree_, index);
  }

  const GdiObject* Object(std::uint32_t index) const {
    // An out-of-range or empty slot gives nullptr, and every caller then skips its drawing.
    if (index >= objects_.size()) return nullptr;
    const GdiObject& object = objects_[index];
    return std::holds_alternative<std::monostate>(object) ? nullptr : &object;
  }

  LogFont Font(RecordReader& r) {
    LogFont f;
    // The font fields sit at fixed offsets after the six-byte record header.
    f.height = r.I16(6);
    f.width = r.I16(8);
    f.escapement = r.I16(10);
    f.weight = r.I16(14);
    f.italic = r.U8(16) != 0;
    f.underline = r.U8(17) != 0;
    f.strikeOut = r.U8(18) != 0;
    f.charset = r.U8(19);
    f.pitchAndFamily = r.U8(23);
    // The face name runs up to 32 bytes from offset 24 and ends at the first zero or at the
    // record's end. Fits keeps the indexing inside the record.
    std::size_t length = 0;
    while (length < 32 && r.Fits(24 + length, 1, 1) && r.Rest(24)[length] != 0) ++length;
    // The face name is written in the font's own code page ("ＭＳ ゴシック" in Shift-JIS).
    for (const TextChar& c : decoder_.Decode(r.Rest(24).first(length), f.charset)) {
      f.face += c.text;
    }
    return f;
  }

  GdiRegion Region(RecordReader& r) {
    GdiRegion region;
    // The scan count is at 16 and the scans start at 28. Each scan holds a value count, top,
    // bottom, the x values, and one more trailing word. A scan with 4 values adds two rectangles
    // and advances 6 + 8 + 2 = 16 bytes. An odd last value is ignored.
    const std::uint64_t scans = r.U16(16);
    std::size_t at = 28;
    for (std::uint64_t i = 0; i < scans; ++i) {
      const std::uint64_t count = r.U16(at);
      const double top = r.I16(at + 2), bottom = r.I16(at + 4);
      if (!r.Ok() || !r.Fits(at + 6, count, 2)) throw BadRecord{};
      for (std::uint64_t k = 0; k + 1 < count; k += 2) {
        const std::size_t p = at + 6 + static_cast<std::size_t>(k) * 2;
        region.rects.emplace_back(QPointF(r.I16(p), top), QPointF(r.I16(p + 2), bottom));
      }
      at += 6 + static_cast<std::size_t>(count) * 2 + 2;
    }
    // The budget is charged 16 units for each rectangle the region holds.
    gdi_.ChargeRecord(static_cast<std::int64_t>(region.rects.size()) * 16);
    return region;
  }

  void Text(RecordReader& r, bool extended) {
    QPointF reference;
    std::uint64_t length;
    unsigned options = 0;
    std::optional<QRectF> rect;
    std::size_t stringAt;
    // In the extended form, the point is at 6, the length at 10, the options at 12, an optional
    // rectangle at 14 when opaque or clipped, and the string at 14 or 22. In the plain form, the
    // length is at 6 and the string at 8, with the point after it.
    if (extended) {
      reference = PointAt(r, 6);
      length = static_cast<std::uint16_t>(r.I16(10));
      options = r.U16(12);
      stringAt = 14;
      if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        rect = QRectF(QPointF(r.I16(14), r.I16(16)), QPointF(r.I16(18), r.I16(20)));
        stringAt = 22;
      }
    } else {
      length = r.U16(6);
      stringAt = 8;
    }
    const auto bytes = r.Bytes(stringAt, length);
    if (!r.Ok()) throw BadRecord{};
    // The string is padded to an even length: 5 bytes take 6, so the next field starts at stringAt
    // + 6.
    const std::size_t after = stringAt + static_cast<std::size_t>((length + 1) & ~std::uint64_t{1});
    if (!extended) reference = PointAt(r, after);
    TextRun run;
    run.chars = decoder_.Decode(bytes, gdi_.Font().charset);
    // Spacing values are used only when all length of them fit. Otherwise run.dx stays empty and
    // no explicit spacing is passed.
    if (extended && r.Fits(after, length, 2)) {
      for (std::uint64_t i = 0; i < length; ++i) run.dx.push_back(r.I16(after + 2 * i));
    }
    if (!r.Ok()) throw BadRecord{};
    gdi_.TextOut(reference, run, options, rect);
  }

  // BITBLT and STRETCHBLT (a device bitmap) and DIBBITBLT and DIBSTRETCHBLT (a DIB): with
  // the bitmap, or without one as pattern operations (a reserved word instead).
  void Blt(RecordReader& r, std::uint16_t function) {
    // The high byte 0x0B marks the stretching forms, and a low byte of 0x40 or more marks the DIB
    // forms. A record without a bitmap is exactly (high byte + 3) words: for 0x0940 that is 12
    // words.
    const bool stretch = (function & 0xFF00) == 0x0B00;
    const bool dib = (function & 0xFF) >= 0x40;
    const bool hasBitmap = r.Size() / 2 != std::size_t(function >> 8) + 3;
    const std::uint32_t rop = r.U32(6);
    std::size_t at = 10;
    QRectF src;
    if (stretch) {
      // Stored as height, width, y, x, and read back into x, y, width, height order.
      src = QRectF(r.I16(at + 6), r.I16(at + 4), r.I16(at + 2), r.I16(at));
      at += 8;
    } else {
      src = QRectF(r.I16(at + 2), r.I16(at), 0, 0);
      at += 4;
    }
    // The form without a bitmap carries one reserved word before the destination.
    if (!hasBitmap) at += 2;
    const QRectF dest(r.I16(at + 6), r.I16(at + 4), r.I16(at + 2), r.I16(at));
    at += 8;
    // The non-stretching forms carry no source size, so the source takes the destination's size.
    if (!stretch) src.setSize(dest.size());
    if (!r.Ok()) throw BadRecord{};
    if (!hasBitmap) {
      gdi_.PatBlt(dest, rop);
      return;
    }
    // DIB forms are packed DIBs with an RGB colour table (usage 0). Device bitmaps are coloured
    // with the current text and background colours. A bitmap that cannot be read draws nothing.
    const QImage image = dib ? PackedDib(r.Rest(at), 0) : Bitmap16(r, at, textColor_, bkColor_);
    if (!image.isNull()) gdi_.StretchBitmap(dest, image, src, rop);
  }

  void Play(std::uint16_t function, RecordReader& r) {
    // Parameters start at offset 6, after the record header, and most appear in reverse order of
    // the Gdi call's arguments.
    switch (function) {
      case 0x0201:
        // The background and text colours are also kept here, because mono Bitmap16 images are
        // coloured when they are decoded.
        bkColor_ = gdi_.ResolveColor(ColorRefAt(r, 6));
        gdi_.SetBkColor(bkColor_);
        break;
      case 0x0102:
        gdi_.SetBkMode(r.U16(6));
        break;
      case 0x0103:
        gdi_.SetMapMode(r.U16(6));
        break;
      case 0x0104:
        gdi_.SetRop2(r.U16(6));
        break;
      case 0x0106:
        gdi_.SetPolyFillMode(r.U16(6));
        break;
      case 0x0107:
        gdi_.SetStretchBltMode(r.U16(6));
        break;
      case 0x0108:
        gdi_.SetTextCharExtra(r.I16(6));
        break;
      case 0x0209:
        textColor_ = gdi_.ResolveColor(ColorRefAt(r, 6));
        gdi_.SetTextColor(textColor_);
        break;
      case 0x020B:
        gdi_.SetWindowOrg(PointAt(r, 6));
        break;
      case 0x020C:
        // The y extent is stored before the x extent.
        gdi_.SetWindowExt(QSizeF(r.I16(8), r.I16(6)));
        break;
      case 0x020D:
        gdi_.SetViewportOrg(PointAt(r, 6));
        break;
      case 0x020E:
        gdi_.SetViewportExt(QSizeF(r.I16(8), r.I16(6)));
        break;
      case 0x020F:
        gdi_.OffsetWindowOrg(PointAt(r, 6));
        break;
      case 0x0211:
        gdi_.OffsetViewportOrg(PointAt(r, 6));
        break;
      case 0x0410:
        gdi_.ScaleWindowExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6));
        break;
      case 0x0412:
        gdi_.ScaleViewportExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6));
        break;
      case 0x0213:
        gdi_.LineTo(PointAt(r, 6));
        break;
      case 0x0214:
        gdi_.MoveTo(PointAt(r, 6));
        break;
      case 0x0415:
        gdi_.ExcludeClipRect(BoxAt(r, 6));
        break;
      case 0x0416:
        gdi_.IntersectClipRect(BoxAt(r, 6));
        break;
      case 0x0817:
      case 0x081A:
      case 0x0830: {
        const Gdi::ArcKind kind = function == 0x0817   ? Gdi::ArcKind::kArc
                                  : function == 0x081A ? Gdi::ArcKind::kPie
                                                       : Gdi::ArcKind::kChord;
        // The box is at 14, and the two points are at 10 and 6, stored in reverse order of the
        // arguments.
        gdi_.Arc(kind, BoxAt(r, 14), PointAt(r, 10), PointAt(r, 6));
        break;
      }
      case 0x0418:
        gdi_.Ellipse(BoxAt(r, 6));
        break;
      case 0x041B:
        gdi_.Rectangle(BoxAt(r, 6));
        break;
      case 0x061C:
        // The corner size is at 8 and 6, and the box is at 10.
        gdi_.RoundRect(BoxAt(r, 10), QSizeF(r.I16(8), r.I16(6)));
        break;
      case 0x061D:
        // The 32-bit operation is at 6, and the rectangle, stored as height, width, y, x, is at 10
        // to 16.
        gdi_.PatBlt(QRectF(r.I16(16), r.I16(14), r.I16(12), r.I16(10)), r.U32(6));
        break;
      case 0x001E:
        gdi_.SaveDC();
        break;
      case 0x041F:
        gdi_.SetPixel(PointAt(r, 10), gdi_.ResolveColor(ColorRefAt(r, 6)));
        break;
      case 0x0220:
        gdi_.OffsetClipRegion(PointAt(r, 6));
        break;
      case 0x0521:
        Text(r, false);
        break;
      case 0x0A32:
        Text(r, true);
        break;
      case 0x0324:
      case 0x0325: {
        // The point count is at 6 and the points at 8. A single polygon goes through PolyPolygon
        // as a one-element span.
        const auto points = Points(r, 8, r.U16(6));
        if (function == 0x0324) {
          gdi_.PolyPolygon(std::span(&points, 1));
        } else {
          gdi_.Polyline(points);
        }
        break;
      }
      case 0x0538: {
        const std::uint64_t polys = r.U16(6);
        // The per-polygon counts are at 8, and the points follow them, one polygon after another.
        // Polygons of 3 and 4 points have counts at 8 and 10 and points from 12 and 24. Points
        // throws when one runs past the record.
        if (!r.Fits(8, polys, 2)) throw BadRecord{};
        std::vector<std::vector<QPointF>> shapes;
        std::size_t at = 8 + static_cast<std::size_t>(polys) * 2;
        for (std::uint64_t i = 0; i < polys; ++i) {
          const std::uint64_t n = r.U16(8 + static_cast<std::size_t>(i) * 2);
          shapes.push_back(Points(r, at, n));
          at += static_cast<std::size_t>(n) * 4;
        }
        gdi_.PolyPolygon(shapes);
        break;
      }
      case 0x0127:
        gdi_.RestoreDC(r.I16(6));
        break;
      case 0x0228:
      case 0x0429: {
        // The region index is at 6 and the brush index at 8, and a frame also reads its size at 12
        // and 10. A missing object, or one of the wrong kind, skips the record.
        const GdiObject* region = Object(r.U16(6));
        const GdiObject* brush = Object(r.U16(8));
        if (region == nullptr || brush == nullptr) break;
        const auto* rg = std::get_if<GdiRegion>(region);
        const auto* b = std::get_if<LogBrush>(brush);
        if (rg == nullptr || b == nullptr) break;
        if (function == 0x0228) {
          gdi_.FillRegion(*rg, *b);
        } else {
          gdi_.FrameRegion(*rg, *b, QSizeF(r.I16(12), r.I16(10)));
        }
        break;
      }
      case 0x012A:
      case 0x012B: {
        const GdiObject* region = Object(r.U16(6));
        if (region == nullptr) break;
        if (const auto* rg = std::get_if<GdiRegion>(region)) {
          if (function == 0x012A) {
            gdi_.InvertRegion(*rg);
          } else {
            gdi_.PaintRegion(*rg);
          }
        }
        break;
      }
      case 0x012C: {
        const GdiObject* region = Object(r.U16(6));
        const auto* rg = region != nullptr ? std::get_if<GdiRegion>(region) : nullptr;
        // An index that names no region passes a null region.
        gdi_.SelectClipRegion(rg, kRgnCopy);
        break;
      }
      case 0x012D:
      case 0x0234:
        // Two function numbers share this path, and Gdi::Select acts on whatever kind of object
        // the slot holds.
        if (const GdiObject* object = Object(r.U16(6))) gdi_.Select(*object);
        break;
      case 0x012E:
        gdi_.SetTextAlign(r.U16(6));
        break;
      case 0x0035:
        gdi_.RealizePalette();
        break;
      case 0x00F7: {
        // The entry count is at 8 and four-byte entries start at 10. Only the first three bytes of
        // each entry are read.
        const std::uint64_t count = r.U16(8);
        if (!r.Fits(10, count, 4)) throw BadRecord{};
        LogPalette palette;
        for (std::uint64_t i = 0; i < count; ++i) {
          const std::size_t p = 10 + static_cast<std::size_t>(i) * 4;
          palette.entries.push_back(RGB(r.U8(p), r.U8(p + 1), r.U8(p + 2)));
        }
        Create(std::move(palette));
        break;
      }
      case 0x01F0:
        Delete(r.U16(6));
        break;
      case 0x02FA: {
        LogPen pen;
        pen.style = r.U16(6);
        // A negative width counts by its magnitude, and widths 0 and 1 make a cosmetic pen. The
        // colour is read from 12.
        pen.width = std::abs(r.I16(8));
        pen.cosmetic = pen.width <= 1;
        pen.color = gdi_.ResolveColor(ColorRefAt(r, 12));
        Create(pen);
        break;
      }
      case 0x02FB:
        Create(Font(r));
        break;
      case 0x02FC: {
        LogBrush brush;
        brush.style = r.U16(6);
        brush.color = gdi_.ResolveColor(ColorRefAt(r, 8));
        brush.hatch = r.U16(12);
        // Styles above 2 are replaced by style 0.
        if (brush.style > 2) brush.style = 0;
        Create(brush);
        break;
      }
      case 0x0142: {  // DIBCREATEPATTERNBRUSH
        LogBrush brush;
        brush.style = 5;
        const int style = r.U16(6);
        // Style 3 reads a Bitmap16 at 10, and any other style reads a packed DIB using the usage
        // at 8.
        const QImage pattern =
            style == 3 ? Bitmap16(r, 10, textColor_, bkColor_) : PackedDib(r.Rest(10), r.U16(8));
        if (!pattern.isNull()) brush.pattern = std::make_shared<const QImage>(pattern);
        // The brush is created even when its pattern cannot be read, so the slot indices of later
        // objects still match the file.
        Create(brush);
        break;
      }
      case 0x01F9: {  // CREATEPATTERNBRUSH: a Bitmap16 header, 18 unused bytes, the bits
        LogBrush brush;
        brush.style = 3;
        const QImage pattern = Bitmap16Split(r);
        if (!pattern.isNull()) brush.pattern = std::make_shared<const QImage>(pattern);
        // As with the DIB pattern brush, a missing pattern still takes a slot.
        Create(brush);
        break;
      }
      case 0x06FF:
        Create(Region(r));
        break;
      case 0x0922:
      case 0x0B23:
      case 0x0940:
      case 0x0B41:
        Blt(r, function);
        break;
      case 0x0F43: {  // STRETCHDIB
        // The operation is at 6 and the usage at 10. The source is height at 12, width at 14, y at
        // 16 and x at 18, the destination is at 20 to 26, and the DIB starts at 28.
        const std::uint32_t rop = r.U32(6);
        const int usage = r.U16(10);
        const QRectF dest(r.I16(26), r.I16(24), r.I16(22), r.I16(20));
        const double cy = r.I16(12);
        const QImage image = PackedDib(r.Rest(28), usage);
        if (!r.Ok()) throw BadRecord{};
        if (image.isNull()) break;
        // The source y is measured in the file from the last row of a bottom-up DIB. SourceTop
        // converts it with the source height cy.
        const QRectF src(r.I16(18), SourceTop(r.Rest(28), image.height(), r.I16(16), cy), r.I16(14),
                         cy);
        gdi_.StretchBitmap(dest, image, src, rop);
        break;
      }
      case 0x0D33: {  // SETDIBTODEV
        const int usage = r.U16(6);
        // There is no stretching here: the destination takes the source size cx by cy, and the
        // copy uses a fixed operation.
        const double cx = r.I16(18), cy = r.I16(16);
        const QRectF dest(r.I16(22), r.I16(20), cx, cy);
        const QImage image = PackedDib(r.Rest(24), usage);
        if (!r.Ok()) throw BadRecord{};
        if (image.isNull()) break;
        const QRectF src(r.I16(14), SourceTop(r.Rest(24), image.height(), r.I16(12), cy), cx, cy);
        gdi_.StretchBitmap(dest, image, src, 0x00CC0020);
        break;
      }
      default:
        break;  // escapes, flood fills and the rest: skipped
    }
  }

  // The pattern of CREATEPATTERNBRUSH: its Bitmap16 header lacks the bits, which follow 18
  // unused bytes.
  QImage Bitmap16Split(RecordReader& r) {
    std::vector<std::uint8_t> joined;
    // The 10-byte Bitmap16 header at 6 is joined with the bits that start at 6 + 14 + 18 = 38.
    // Bitmap16 can then read the joined buffer at offset 0, with its pixels at 10. An empty rest
    // fails Bitmap16's own fit check.
    const auto head = r.Bytes(6, 10);
    const auto rest = r.Rest(6 + 14 + 18);
    if (head.size() != 10) return {};
    joined.assign(head.begin(), head.end());
    joined.insert(joined.end(), rest.begin(), rest.end());
    RecordReader bitmap(joined);
    return Bitmap16(bitmap, 0, textColor_, bkColor_);
  }

  Gdi& gdi_;
  std::vector<GdiObject> objects_;
  // Every slot below firstFree_ is occupied, so searches start here.
  std::size_t firstFree_ = 0;  // no free slot below this one
  TextDecoder decoder_;
  // These defaults apply until the file sets its own colours.
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
};

}  // namespace

std::optional<WmfHeader> ParseWmfHeader(std::span<const std::uint8_t> data) {
  RecordReader r(data);
  WmfHeader h;
  // A placeable file must hold both headers, at least 40 bytes. Its box is at 6 to 12 and its
  // units per inch at 14, and the standard header follows at 22.
  if (data.size() >= 4 && r.U32(0) == kPlaceableKey) {
    if (data.size() < kPlaceableSize + kHeaderSize) throw Exception("The metafile is cut short.");
    h.placeable = true;
    h.box = QRect(QPoint(r.I16(6), r.I16(8)), QPoint(r.I16(10), r.I16(12)));
    h.unitsPerInch = r.U16(14);
    h.recordsAt = kPlaceableSize;
  } else {
    // A plain metafile: type 1 (memory) or 2 (disk), a nine-word header, version 1 or 3.
    if (data.size() < 6) return std::nullopt;
    const int type = r.U16(0), headerWords = r.U16(2), version = r.U16(4);
    // Anything else is not a WMF, and nullopt lets the caller try other formats.
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300)) {
      return std::nullopt;
    }
    if (data.size() < kHeaderSize) throw Exception("The metafile is cut short.");
  }
  RecordReader header(data.subspan(h.recordsAt));
  // Both forms check the standard header's size word. The object count is at 10, and the records
  // start 18 bytes after the header: at 40 in a placeable file, at 18 in a plain one.
  if (header.U16(2) != 9) throw Exception("The metafile is damaged.");
  h.objects = header.U16(10);
  h.recordsAt += kHeaderSize;
  return h;
}

std::optional<QRectF> WmfWindow(std::span<const std::uint8_t> data, const WmfHeader& header) {
  std::optional<QPointF> org;
  std::optional<QSizeF> ext;
  // The scan stops once both values are found or at a field read past its record. Later
  // SETWINDOWORG and SETWINDOWEXT records are ignored.
  ForEachRecord(data, header, [&](const WmfRecord& record) {
    RecordReader r(record.bytes);
    if (record.function == 0x020B && !org) org = PointAt(r, 6);
    if (record.function == 0x020C && !ext) ext = QSizeF(r.I16(8), r.I16(6));
    if (!r.Ok()) return false;
    return !(org && ext);
  });
  // A zero width or height counts as no extent, and the caller then measures the drawing instead.
  if (!ext || ext->width() == 0 || ext->height() == 0) return std::nullopt;
  return QRectF(org.value_or(QPointF(0, 0)), *ext);
}

void PlayWmf(std::span<const std::uint8_t> data, const WmfHeader& header, Gdi& gdi) {
  WmfPlayer player(header, gdi);
  // StopPlayback ends playback without an error, and the image keeps whatever the earlier records
  // drew.
  try {
    ForEachRecord(data, header, [&](const WmfRecord& record) { return player.Record(record); });
  } catch (const StopPlayback&) {
  }
}

}  // namespace quillo::metafile
