/*
 * Builds the test picture and checks a rendered page against it. ComparePrinted walks a rectangle
 * three pixels wider than the target on every side, expects white outside the target and the
 * block-scaled picture pixel inside, and returns a text only when something differs.
 */
#include "tests/print/PrintedPage.h"

#include <sstream>

namespace quillo::test {

QImage FramedChecker(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      // Red and blue alternate, so neighbouring pixels always differ and any smoothing or
      // one-pixel shift shows.
      image.setPixel(x, y, frame ? qRgb(0, 0, 0) : (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
  }
  return image;
}

std::string ComparePrinted(const QImage& page, const QImage& picture, const QRect& target) {
  int mismatches = 0;
  std::ostringstream first;
  const QRect ring = target.adjusted(-3, -3, 3, 3);
  for (int y = ring.top(); y <= ring.bottom(); ++y) {
    for (int x = ring.left(); x <= ring.right(); ++x) {
      QRgb expected = qRgb(255, 255, 255);
      if (target.contains(x, y)) {
        // Integer scaling maps page to picture: with width 600 for 120 pixels, offsets 0–4 give
        // pixel 0 and offset 5 gives pixel 1.
        const int px = static_cast<int>(static_cast<long long>(x - target.left()) *
                                        picture.width() / target.width());
        const int py = static_cast<int>(static_cast<long long>(y - target.top()) *
                                        picture.height() / target.height());
        expected = picture.pixel(px, py);
      }
      // Points off the page read as black, so a target too close to the edge fails against the
      // white band.
      const QRgb got = page.valid(x, y) ? page.pixel(x, y) : 0;
      if ((got & 0xFFFFFF) == (expected & 0xFFFFFF)) continue;
      if (mismatches++ == 0) {
        first << "at (" << x << ", " << y << ") expected " << std::hex << (expected & 0xFFFFFF)
              << " got " << (got & 0xFFFFFF) << std::dec;
      }
    }
  }
  if (mismatches == 0) return {};
  first << "; " << mismatches << " pixels differ";
  return first.str();
}

}  // namespace quillo::test
