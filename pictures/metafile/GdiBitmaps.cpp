// Bitmap output of the metafile device context: stretched copies with the common raster
// operations, pattern fills and alpha blending.
#include <algorithm>
#include <cmath>

#include "pictures/metafile/Gdi.h"

namespace quillo::metafile {
namespace {

// The ternary raster operations by their index byte (bits 16..23 of the code).
enum Rop3 : std::uint8_t {
  kBlackness = 0x00,
  kNotSrcErase = 0x11,
  kNotSrcCopy = 0x33,
  kSrcErase = 0x44,
  kDstInvert = 0x55,
  kPatInvert = 0x5A,
  kSrcInvert = 0x66,
  kSrcAnd = 0x88,
  kMergePaint = 0xBB,
  kMergeCopy = 0xC0,
  kSrcCopy = 0xCC,
  kSrcPaint = 0xEE,
  kPatCopy = 0xF0,
  kWhiteness = 0xFF,
};

bool UsesSource(std::uint8_t rop) {
  // A raster operation uses the source when its result depends on the source bits.
  return ((rop >> 2) & 0x33) != (rop & 0x33);
}

}  // namespace

void Gdi::DrawImage(QRectF dest, const QImage& bitmap, QRectF src, QPainter::CompositionMode mode,
                    double opacity) {
  if (bitmap.isNull() || src.width() == 0 || src.height() == 0 || dest.width() == 0 ||
      dest.height() == 0) {
    return;
  }
  // Bitmap pixels -> logical units -> picture pixels; a negative size mirrors that axis.
  const QTransform toLogical =
      QTransform::fromTranslate(-src.x(), -src.y()) *
      QTransform::fromScale(dest.width() / src.width(), dest.height() / src.height()) *
      QTransform::fromTranslate(dest.x(), dest.y());
  const QTransform toPicture = toLogical * Transform();
  if (!toPicture.isInvertible()) return;
  const QRectF bounds = toPicture.mapRect(src);
  if (!(std::abs(bounds.left()) < 1e7 && std::abs(bounds.right()) < 1e7 &&
        std::abs(bounds.top()) < 1e7 && std::abs(bounds.bottom()) < 1e7)) {
    return;
  }
  Charge(bounds);
  ApplyClip();
  painter_.setCompositionMode(mode);
  painter_.setOpacity(opacity);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, dc_.stretchMode == 4);  // HALFTONE
  painter_.setTransform(toPicture);
  painter_.drawImage(src, bitmap, src);
  painter_.resetTransform();
  painter_.setOpacity(1);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void Gdi::StretchBitmap(QRectF dest, const QImage& bitmap, QRectF src, std::uint32_t rop) {
  const auto index = static_cast<std::uint8_t>(rop >> 16);
  if (!UsesSource(index)) {
    PatBlt(dest, rop);
    return;
  }
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  switch (index) {
    case kSrcPaint:
      mode = QPainter::RasterOp_SourceOrDestination;
      break;
    case kSrcAnd:
      mode = QPainter::RasterOp_SourceAndDestination;
      break;
    case kSrcInvert:
      mode = QPainter::RasterOp_SourceXorDestination;
      break;
    case kSrcErase:
      mode = QPainter::RasterOp_SourceAndNotDestination;
      break;
    case kNotSrcCopy:
      mode = QPainter::RasterOp_NotSource;
      break;
    case kNotSrcErase:
      mode = QPainter::RasterOp_NotSourceAndNotDestination;
      break;
    case kMergePaint:
      mode = QPainter::RasterOp_NotSourceOrDestination;
      break;
    default:
      break;  // SRCCOPY, MERGECOPY and the rest: a plain copy
  }
  // Raster operations combine colour bits; an opaque copy keeps them exact.
  const QImage opaque =
      bitmap.hasAlphaChannel() ? bitmap.convertToFormat(QImage::Format_RGB32) : bitmap;
  DrawImage(dest, opaque, src, mode, 1.0);
}

void Gdi::PatBlt(QRectF dest, std::uint32_t rop) {
  const QRect box = BoxToPixels(dest.normalized(), false);
  if (box.isEmpty()) return;
  Charge(box);
  ApplyClip();
  const auto index = static_cast<std::uint8_t>(rop >> 16);
  switch (index) {
    case kBlackness:
      painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter_.fillRect(box, Qt::black);
      break;
    case kWhiteness:
      painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter_.fillRect(box, Qt::white);
      break;
    case kDstInvert:
      painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
      painter_.fillRect(box, Qt::black);
      break;
    case kPatInvert:
      if (dc_.brush.style == 1) return;
      painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter_.fillRect(box, MakeBrush(dc_.brush));
      break;
    default:  // PATCOPY and the rest
      if (dc_.brush.style == 1) return;
      painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
      painter_.fillRect(box, MakeBrush(dc_.brush));
      break;
  }
}

void Gdi::AlphaBlend(QRectF dest, const QImage& bitmap, QRectF src, int constantAlpha) {
  DrawImage(dest, bitmap, src, QPainter::CompositionMode_SourceOver,
            std::clamp(constantAlpha, 0, 255) / 255.0);
}

}  // namespace quillo::metafile
