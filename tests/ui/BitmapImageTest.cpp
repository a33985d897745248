/*
 * Checks the bridge between Bitmap and QImage. ImageView is read over the bitmap's own memory for
 * 24-, 1-, 4- and 8-bit formats, MutableImageView's painting lands in the bitmap, and
 * BitmapFromImage picks pf32bit or pf24bit by whether the image has alpha.
 */
#include "platform/qt/BitmapImage.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace quillo {
namespace {

TEST(BitmapImage, ViewsShareThePixelsOfEveryFormat) {
  Bitmap rgb = Bitmap::Filled(5, 3, clWhite);
  rgb.SetPixel(4, 2, RGB(10, 20, 30));
  QImage view = ImageView(rgb);
  // The same address shows the view wraps the bitmap's pixels and does not copy them.
  EXPECT_EQ(view.constBits(), rgb.Bits());
  EXPECT_EQ(view.pixel(4, 2), qRgb(10, 20, 30));
  EXPECT_EQ(view.pixel(0, 0), qRgb(255, 255, 255));

  Bitmap mono(9, 2, PixelFormat::pf1bit);
  mono.SetPixel(8, 1, clWhite);
  // In a 9-wide 1-bit row, x = 8 is the first pixel of the second byte, and its neighbour x = 7
  // was never set.
  EXPECT_EQ(ImageView(mono).pixel(8, 1), qRgb(255, 255, 255));
  EXPECT_EQ(ImageView(mono).pixel(7, 1), qRgb(0, 0, 0));

  Bitmap nibbles(3, 1, PixelFormat::pf4bit);
  nibbles.SetIndex(2, 0, 9);  // red in the standard 16-colour table
  EXPECT_EQ(ImageView(nibbles).pixel(2, 0), qRgb(255, 0, 0));

  Bitmap indexed(2, 1, PixelFormat::pf8bit);
  indexed.Palette() = {{1, 2, 3}};  // index 1 lies beyond this short palette
  indexed.SetIndex(1, 0, 1);
  // Index 0 was never set and reads the palette's only entry.
  EXPECT_EQ(ImageView(indexed).pixel(0, 0), qRgb(1, 2, 3));
  // An index past the palette reads black rather than out of range.
  EXPECT_EQ(ImageView(indexed).pixel(1, 0), qRgb(0, 0, 0));
}

TEST(BitmapImage, PaintingThroughAMutableViewChangesTheBitmap) {
  Bitmap b = Bitmap::Filled(4, 4, clWhite);
  QImage view = MutableImageView(b);
  {
    // The painter lives in its own scope so painting has ended before the bitmap is read.
    QPainter p(&view);
    p.fillRect(1, 1, 2, 2, QColor(255, 0, 0));
  }
  EXPECT_EQ(b.Pixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(0, 0), clWhite);
}

TEST(BitmapImage, ImagesComeBackWithTheirAlpha) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 128));
  image.setPixel(1, 0, qRgba(0, 0, 255, 255));
  const Bitmap b = BitmapFromImage(image);
  ASSERT_EQ(b.Format(), PixelFormat::pf32bit);
  // The alpha 128 is kept as the fourth byte of the row's first pixel.
  EXPECT_EQ(b.Row(0)[3], 128);
  EXPECT_EQ(b.Pixel(1, 0), RGB(0, 0, 255));

  QImage opaque(1, 1, QImage::Format_RGB32);
  opaque.fill(qRgb(1, 2, 3));
  // An image without alpha comes back as pf24bit, with its colour unchanged.
  EXPECT_EQ(BitmapFromImage(opaque).Format(), PixelFormat::pf24bit);
  EXPECT_EQ(BitmapFromImage(opaque).Pixel(0, 0), RGB(1, 2, 3));
}

}  // namespace
}  // namespace quillo
