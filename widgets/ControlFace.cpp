/*
 * Helpers for drawing control faces. TFace keeps a 24-bit bitmap that starts filled with a key
 * colour, and Image turns it into a premultiplied ARGB QImage with key pixels cleared. The free
 * functions choose a key that clashes with no property colour, make pictures transparent by their
 * bottom-left pixel, blend pictures into a bitmap with rounding, read palette colours as TColor,
 * draw a one-pixel sunken bevel and load program art through a process-wide cache.
 */
#include "widgets/ControlFace.h"

#include <algorithm>
#include <map>

#include <QPalette>
#include <QWidget>

namespace quillo {

TFace::TFace(int width, int height, TColor key)
    : Picture(Bitmap::Filled(std::max(width, 1), std::max(height, 1), key)), key_(key) {}

QImage TFace::Image() const {
  QImage image(Picture.Width(), Picture.Height(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < Picture.Height(); ++y) {
    const std::uint8_t* from = Picture.Row(y);
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Each pixel takes three bytes, passed to RGB in stored order, and the result is compared with
    // key_ as a whole colour.
    for (int x = 0; x < Picture.Width(); ++x, from += 3) {
      const TColor c = RGB(from[0], from[1], from[2]);
      // 0 is fully transparent in premultiplied form, and kept pixels have alpha 255, so
      // premultiplying leaves them unchanged.
      to[x] = c == key_ ? 0 : qRgb(from[0], from[1], from[2]);
    }
  }
  return image;
}

TColor UnusedColor(TColor preferred, std::initializer_list<TColor> used) {
  // Masking to 24 bits means a high byte in `preferred` never takes part in the comparison.
  TColor key = preferred & 0xFFFFFF;
  // At most used.size() steps: each step leaves one colour of the list behind.
  while (std::find(used.begin(), used.end(), key) != used.end()) key = (key + 0x010101) & 0xFFFFFF;
  return key;
}

QImage TransparentPicture(const QImage& picture) {
  if (picture.isNull()) return picture;
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, image.height() - 1);
  // If the bottom-left pixel is already transparent, the converted picture is returned with no
  // keying.
  if (qAlpha(key) == 0) return image;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Full ARGB values are compared, so only pixels whose colour and alpha both equal the key
      // are cleared.
      if (row[x] == key) row[x] = 0;
    }
  }
  return image;
}

void DrawPicture(Bitmap& face, int x, int y, const QImage& picture) {
  if (picture.isNull()) return;
  // Converting to ARGB32 gives pictures without alpha an alpha of 255 everywhere, so they cover
  // their whole rectangle.
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int py = 0; py < image.height(); ++py) {
    const int ty = y + py;
    if (ty < 0 || ty >= face.Height()) continue;
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(py));
    for (int px = 0; px < image.width(); ++px) {
      const int tx = x + px;
      if (tx < 0 || tx >= face.Width()) continue;
      const QRgb p = row[px];
      const int a = qAlpha(p);
      if (a == 0) continue;
      if (a == 255) {
        face.SetPixel(tx, ty, RGB(qRed(p), qGreen(p), qBlue(p)));
        continue;
      }
      const TColor under = face.Pixel(tx, ty);
      const auto mix = [a](int over, int below) {
        // Rounded integer blend. Example: a = 128, over = 255, below = 0 gives (32640 + 127) / 255
        // = 128.
        return static_cast<std::uint8_t>((over * a + below * (255 - a) + 127) / 255);
      };
      face.SetPixel(tx, ty,
                    RGB(mix(qRed(p), RedOf(under)), mix(qGreen(p), GreenOf(under)),
                        mix(qBlue(p), BlueOf(under))));
    }
  }
}

QColor ToQColor(TColor color) {
  // Alpha is not carried over; TColor holds only red, green and blue.
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

TColor ToTColor(const QColor& color) {
  return RGB(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
             static_cast<std::uint8_t>(color.blue()));
}

TColor ButtonShadow(const QWidget& control) {
  return ToTColor(control.palette().color(QPalette::Active, QPalette::Dark));
}

TColor ButtonHighlight(const QWidget& control) {
  return ToTColor(control.palette().color(QPalette::Active, QPalette::Light));
}

TColor ControlColor(const QWidget& control) {
  return ToTColor(control.palette().color(QPalette::Active, QPalette::Window));
}

TColor FontColor(const QWidget& control) {
  return ToTColor(control.palette().color(QPalette::Active, QPalette::WindowText));
}

void DrawSunkenBevel(Surface& canvas, const Rect& rect, TColor shadow, TColor highlight) {
  if (rect.Empty()) return;
  // The canvas brush is left solid and set to `highlight` when this returns.
  canvas.brush.Style = BrushStyle::bsSolid;
  canvas.brush.Color = shadow;
  // Top row and left column are in shadow. The highlight rows start one pixel in, so the top-right
  // and bottom-left corner pixels stay shadow. Example: rect {0, 0, 4, 3} has (3, 0) and (0, 2) in
  // shadow.
  canvas.FillRect({rect.left, rect.top, rect.right, rect.top + 1});
  canvas.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom});
  canvas.brush.Color = highlight;
  canvas.FillRect({rect.left + 1, rect.bottom - 1, rect.right, rect.bottom});
  canvas.FillRect({rect.right - 1, rect.top + 1, rect.right, rect.bottom});
}

QImage WidgetArt(const QString& name) {
  // Decoded once; QImage copies share the pixels.
  static std::map<QString, QImage> cache;
  const auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  // A missing resource gives a null image, which is cached as well, so later calls return it
  // without trying to load again.
  QImage art(QStringLiteral(":/widgets/%1.png").arg(name));
  cache.emplace(name, art);
  return art;
}

}  // namespace quillo
