/*
 * Wraps a bitmap's pixel memory in a QImage by mapping each pixel format to a Qt format, and gives
 * paletted formats a colour table sized to their index range. pf4bit has no matching format and
 * goes through a pf8bit conversion instead. Copies in the other direction first convert the QImage
 * to a byte layout that matches pf24bit or pf32bit row for row.
 */
#include "platform/qt/BitmapImage.h"

#include <cstring>

namespace quillo {
namespace {

QImage::Format QtFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf1bit:
      return QImage::Format_Mono;
    case PixelFormat::pf8bit:
      return QImage::Format_Indexed8;
    case PixelFormat::pf24bit:
      return QImage::Format_RGB888;
    case PixelFormat::pf32bit:
      return QImage::Format_RGBA8888;
    default:
      return QImage::Format_Invalid;
  }
}

QList<QRgb> ColorTable(const Bitmap& bitmap) {
  // There is one entry per possible index, 2 for pf1bit and 256 for pf8bit; a shorter palette is
  // padded and a longer one is cut by the resize below.
  const qsizetype entries = qsizetype{1} << bitmap.BitsPerPixel();
  QList<QRgb> table;
  table.reserve(entries);
  for (const PaletteEntry& e : bitmap.Palette()) table.append(qRgb(e.r, e.g, e.b));
  // Indices beyond a short palette read as black, as Bitmap::Pixel has them.
  while (table.size() < entries) table.append(qRgb(0, 0, 0));
  table.resize(entries);
  return table;
}

}  // namespace

QImage ImageView(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  if (bitmap.Format() == PixelFormat::pf4bit) {
    // The copy detaches the image from the converted bitmap, which is destroyed when the function
    // returns.
    return ImageView(bitmap.ConvertedTo(PixelFormat::pf8bit)).copy();
  }
  QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(),
               static_cast<qsizetype>(bitmap.Stride()), QtFormat(bitmap.Format()));
  if (IsPaletted(bitmap.Format())) image.setColorTable(ColorTable(bitmap));
  return image;
}

QImage MutableImageView(Bitmap& bitmap) {
  if (bitmap.Empty() || IsPaletted(bitmap.Format())) return {};
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(),
                static_cast<qsizetype>(bitmap.Stride()), QtFormat(bitmap.Format()));
}

Bitmap BitmapFromImage(const QImage& image) {
  if (image.isNull()) return {};
  const bool alpha = image.hasAlphaChannel();
  const QImage source =
      image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  Bitmap result;
  result.Reset(source.width(), source.height(),
               alpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  // Only a row's pixel bytes are copied, because QImage pads each scanline and the bitmap's stride
  // can differ from it.
  const std::size_t rowBytes = static_cast<std::size_t>(source.width()) * (alpha ? 4 : 3);
  for (int y = 0; y < source.height(); ++y) {
    std::memcpy(result.Row(y), source.constScanLine(y), rowBytes);
  }
  return result;
}

}  // namespace quillo
