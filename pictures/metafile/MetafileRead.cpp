/*
 * Draws a WMF or EMF file into a 24-bit Bitmap. ReadMetafile copies the input into a zero-padded,
 * 4-byte aligned buffer, tries the EMF header first and then the WMF header, and derives a Layout
 * from it. The Layout holds the picture size, the transform from record device space, and the
 * mapping that playback starts with. After the size check against the limits, a white QImage is
 * filled through a Gdi by the matching player and converted to a Bitmap. A plain WMF that sets no
 * window first needs one extra measuring playback on a one-pixel image. RegisterMetafileReader
 * installs ReadMetafile for both extensions.
 */
#include "pictures/metafile/MetafileRead.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "pictures/PictureFile.h"
#include "pictures/metafile/Players.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

using metafile::Gdi;

// At 96 pixels per inch, one pixel is 25.4 / 96 ≈ 0.2646 mm, the default deviceMm.
constexpr double kPixelsPerInch = 96;

// Where the records' device space lands on the picture, and the state playback starts in.
struct Layout {
  // width and height are the picture size in pixels. playback maps record device space onto the
  // picture. start, when set, runs on the Gdi before the first record; only WmfLayout sets it.
  std::int64_t width = 0;
  std::int64_t height = 0;
  QTransform playback;
  QSizeF deviceMm{25.4 / kPixelsPerInch, 25.4 / kPixelsPerInch};
  std::function<void(Gdi&)> start;
};

std::int64_t Round(double v) {
  return static_cast<std::int64_t>(std::llround(v));
}

// An Exception from Bitmap::CheckSize is rethrown as DamagedPicture, so callers treat an
// impossible size as an unshowable metafile. The pixel limit is checked afterwards.
void CheckPictureSize(std::int64_t width, std::int64_t height, const MetafileLimits& limits) {
  try {
    Bitmap::CheckSize(width, height);
  } catch (const Exception& e) {
    throw DamagedPicture(e.what());
  }
  if (width * height > limits.maxPixels) {
    throw DamagedPicture("The metafile's picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels is too large.");
  }
}

Layout EmfLayout(const metafile::EmfHeader& h) {
  Layout layout;
  layout.deviceMm = h.deviceMm;
  const QRect& f = h.frame;
  // The frame is in hundredths of a millimetre, so its pixel size at 96 per inch is frameW * 96 /
  // 2540. A frame 5080 wide gives 192 pixels, and any nonzero frame gives at least 1.
  const double frameW = double(f.right()) - f.left(), frameH = double(f.bottom()) - f.top();
  if (frameW > 0 && frameH > 0) {
    layout.width = std::max<std::int64_t>(1, Round(frameW * kPixelsPerInch / 2540));
    layout.height = std::max<std::int64_t>(1, Round(frameH * kPixelsPerInch / 2540));
    // The frame in reference-device pixels fills the picture.
    const double x0 = f.left() / 100.0 / h.deviceMm.width();
    const double y0 = f.top() / 100.0 / h.deviceMm.height();
    const double sx = double(layout.width) / (frameW / 100.0 / h.deviceMm.width());
    const double sy = double(layout.height) / (frameH / 100.0 / h.deviceMm.height());
    layout.playback = QTransform(sx, 0, 0, sy, -x0 * sx, -y0 * sy);
    return layout;
  }
  // With an empty frame, the inclusive bounds give the size: left 0 and right 99 make 100 pixels,
  // drawn unscaled and shifted so the bounds start at 0, 0.
  const QRect& b = h.bounds;
  const std::int64_t w = std::int64_t{b.right()} - b.left() + 1;
  const std::int64_t hgt = std::int64_t{b.bottom()} - b.top() + 1;
  // Reversed or empty bounds leave no size, so the file is refused.
  if (w <= 0 || hgt <= 0) throw DamagedPicture("The metafile does not say how large it is.");
  layout.width = w;
  layout.height = hgt;
  layout.playback = QTransform::fromTranslate(-double(b.left()), -double(b.top()));
  return layout;
}

// A window (logical) mapped onto the whole picture.
std::function<void(Gdi&)> WindowOnPicture(QRectF window, std::int64_t width, std::int64_t height) {
  // The anisotropic mapping stretches the window onto 0, 0 to width, height independently on each
  // axis. Records may still change the mapping afterwards.
  return [=](Gdi& gdi) {
    gdi.SetMapMode(metafile::MM_ANISOTROPIC);
    gdi.SetWindowOrg(window.topLeft());
    gdi.SetWindowExt(window.size());
    gdi.SetViewportOrg({0, 0});
    gdi.SetViewportExt(QSizeF(double(width), double(height)));
  };
}

// The extent of what a plain WMF without a window draws, found by playing it unmapped on a
// one-pixel picture.
QRectF MeasureDrawing(std::span<const std::uint8_t> data, const metafile::WmfHeader& header,
                      const MetafileLimits& limits) {
  // Only the extent is wanted, so a one-pixel image suffices. The identity transform keeps the
  // measured extent in the records' own logical units, the same units WindowOnPicture later maps.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QRectF extent;
  {
    Gdi gdi(scratch, QTransform(), QSizeF(25.4 / kPixelsPerInch, 25.4 / kPixelsPerInch),
            limits.playback);
    gdi.MeasureInto(&extent);
    metafile::PlayWmf(data, header, gdi);
  }
  return extent;
}

Layout WmfLayout(std::span<const std::uint8_t> data, const metafile::WmfHeader& h,
                 const MetafileLimits& limits) {
  Layout layout;
  QRectF window;
  // The placeable box is converted at its own units per inch: 0 to 1440 at 1440 units per inch
  // gives 96 pixels. A zero unitsPerInch is refused before it could divide.
  if (h.placeable) {
    if (h.unitsPerInch == 0) throw DamagedPicture("The metafile is damaged.");
    window = QRectF(QPointF(h.box.left(), h.box.top()), QPointF(h.box.right(), h.box.bottom()));
    // The sizes take the absolute value, but the window keeps its sign, so a reversed box or
    // extent flips the picture instead of failing.
    layout.width = Round(std::abs(window.width()) * kPixelsPerInch / h.unitsPerInch);
    layout.height = Round(std::abs(window.height()) * kPixelsPerInch / h.unitsPerInch);
  } else if (const auto set = metafile::WmfWindow(data, h)) {
    window = *set;
    layout.width = Round(std::abs(window.width()));
    layout.height = Round(std::abs(window.height()));
  } else {
    window = MeasureDrawing(data, h, limits);
    // The measured extent is rounded outward to whole units so no drawing is cut off: 0.3 to 10.2
    // becomes 0 to 11, 11 pixels wide.
    window.setCoords(std::floor(window.left()), std::floor(window.top()), std::ceil(window.right()),
                     std::ceil(window.bottom()));
    layout.width = Round(window.width());
    layout.height = Round(window.height());
  }
  // The check covers a zero-size window and a size that rounds to no pixels.
  if (window.width() == 0 || window.height() == 0 || layout.width <= 0 || layout.height <= 0) {
    throw DamagedPicture("The metafile does not say how large it is.");
  }
  layout.start = WindowOnPicture(window, layout.width, layout.height);
  return layout;
}

// Each RGB32 pixel becomes three bytes in red, green, blue order, and the alpha byte is dropped.
Bitmap ToBitmap(const QImage& image) {
  // QImage's size getters are calls into Qt: asked once, not for every pixel.
  const int width = image.width();
  const int height = image.height();
  Bitmap out(width, height, PixelFormat::pf24bit);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* row = out.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(qRed(in[x]));
      row[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
      row[3 * x + 2] = static_cast<std::uint8_t>(qBlue(in[x]));
    }
  }
  return out;
}

}  // namespace

Bitmap ReadMetafile(std::span<const std::uint8_t> input, const MetafileLimits& limits) {
  // Fonts need the application object, so the file is refused before any work is done.
  if (QGuiApplication::instance() == nullptr) {
    throw UnsupportedPicture("Metafile pictures need the program's drawing system.");
  }
  // A 4-byte aligned copy with zeros after the end: libuemf reads records as structures and
  // may look a few bytes past a record while it checks it.
  std::vector<std::uint32_t> buffer((input.size() + 3) / 4 + 8, 0);
  // The copy is skipped for empty input, whose data pointer may be null. The span keeps
  // input.size(), so the zero padding is readable past the end but is not part of the data.
  if (!input.empty()) std::memcpy(buffer.data(), input.data(), input.size());
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                           input.size());

  Layout layout;
  std::optional<metafile::EmfHeader> emf;
  std::optional<metafile::WmfHeader> wmf;
  // A DamagedPicture from the header parsers passes unchanged, and any other Exception, such as a
  // header cut short, is turned into DamagedPicture.
  try {
    emf = metafile::ParseEmfHeader(data);
    if (!emf) wmf = metafile::ParseWmfHeader(data);
  } catch (const DamagedPicture&) {
    throw;
  } catch (const Exception& e) {
    throw DamagedPicture(e.what());
  }
  if (emf) {
    layout = EmfLayout(*emf);
  } else if (wmf) {
    layout = WmfLayout(data, *wmf, limits);
  } else if (input.size() >= 4 && std::memcmp(input.data(), "GIF8", 4) == 0) {
    throw Exception("The file is a GIF file, not a metafile.");
  } else {
    throw DamagedPicture("The file is not a Windows metafile.");
  }
  CheckPictureSize(layout.width, layout.height, limits);

  // The int casts are bounded because CheckPictureSize has already passed. A null image means Qt
  // could not allocate the pixels.
  QImage image(int(layout.width), int(layout.height), QImage::Format_RGB32);
  if (image.isNull()) throw Exception("There is not enough memory for the metafile's picture.");
  image.fill(Qt::white);
  {
    // layout.start runs before any record, so mapping records in the file override it. The Gdi's
    // scope closes before ToBitmap reads the image.
    Gdi gdi(image, layout.playback, layout.deviceMm, limits.playback);
    if (layout.start) layout.start(gdi);
    if (emf) {
      metafile::PlayEmf(data, *emf, gdi);
    } else {
      metafile::PlayWmf(data, *wmf, gdi);
    }
  }
  return ToBitmap(image);
}

void RegisterMetafileReader(std::function<void()> prepare) {
  // std::function copies the lambda, so the once_flag is shared through a shared_ptr. That way
  // every copy, for both extensions, runs prepare at most once.
  auto once = std::make_shared<std::once_flag>();
  const PictureReader reader = [prepare = std::move(prepare),
                                once](std::span<const std::uint8_t> data) {
    // If prepare throws, std::call_once does not mark the flag done, and the next read tries
    // again.
    if (prepare) std::call_once(*once, prepare);
    return ReadMetafile(data);
  };
  RegisterPictureReader("wmf", reader);
  RegisterPictureReader("emf", reader);
}

}  // namespace quillo
