/*
 * Tests the picture buffer: row padding to four-byte strides in every pixel format, where
 * channels, bits and nibbles sit in memory, that writes outside the picture are dropped, that
 * format conversions round-trip, that absurd sizes are refused before allocating, and that Reset
 * keeps the buffer while copies get their own. The checks look at raw bytes through Row and Bits
 * as well as at colours through Pixel.
 */
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"

namespace quillo {
namespace {

TEST(Bitmap, RowsArePaddedToFourBytes) {
  // Worked strides: 33 one-bit pixels need 5 bytes, padded to 8; 5 pixels of 24 bits need 15
  // bytes, padded to 16; 1 pixel of 24 bits needs 3, padded to 4.
  struct {
    int width;
    PixelFormat format;
    std::size_t stride;
  } cases[] = {{1, PixelFormat::pf1bit, 4},   {33, PixelFormat::pf1bit, 8},
               {9, PixelFormat::pf4bit, 8},   {5, PixelFormat::pf8bit, 8},
               {1, PixelFormat::pf24bit, 4},  {3, PixelFormat::pf24bit, 12},
               {5, PixelFormat::pf24bit, 16}, {3, PixelFormat::pf32bit, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(Bitmap(c.width, 2, c.format).Stride(), c.stride)
        << c.width << " pixels of " << BitsOf(c.format) << " bits";
  }
}

TEST(Bitmap, PixelsKeepTheirChannelsInEveryFormat) {
  Bitmap rgb(4, 3);
  rgb.SetPixel(1, 2, RGB(10, 20, 30));
  // Pixel 1 of a 24-bit row starts at byte 3, so bytes 3 to 5 hold its red, green and blue.
  EXPECT_EQ(rgb.Pixel(1, 2), RGB(10, 20, 30));
  EXPECT_EQ(rgb.Row(2)[3], 10);  // red first in memory
  EXPECT_EQ(rgb.Row(2)[5], 30);

  Bitmap rgba(2, 2, PixelFormat::pf32bit);
  rgba.SetPixel(1, 1, RGB(1, 2, 3));
  EXPECT_EQ(rgba.Pixel(1, 1), RGB(1, 2, 3));
  // Pixel 1 of a 32-bit row takes bytes 4 to 7, the last being alpha.
  EXPECT_EQ(rgba.Row(1)[7], 255);  // set pixels are opaque

  Bitmap mono(10, 1, PixelFormat::pf1bit);
  mono.SetPixel(0, 0, clWhite);
  mono.SetPixel(9, 0, RGB(200, 200, 200));  // nearer to white
  EXPECT_EQ(mono.Row(0)[0], 0x80);          // leftmost pixel in the high bit
  // Pixel 9 falls in the second byte at bit 1 from the top, hence 0x40.
  EXPECT_EQ(mono.Row(0)[1], 0x40);
  EXPECT_EQ(mono.Pixel(9, 0), clWhite);

  Bitmap nibbles(3, 1, PixelFormat::pf4bit);
  nibbles.SetIndex(0, 0, 0xA);
  nibbles.SetIndex(1, 0, 0x5);
  // The first pixel takes the high nibble and the second the low one: 0xA and 0x5 make 0xA5.
  EXPECT_EQ(nibbles.Row(0)[0], 0xA5);
}

TEST(Bitmap, OutsideWritesAreIgnored) {
  Bitmap b = Bitmap::Filled(2, 2, clWhite);
  b.SetPixel(-1, 0, clBlack);
  b.SetPixel(2, 1, clBlack);
  b.SetPixel(0, 2, clBlack);
  EXPECT_EQ(b, Bitmap::Filled(2, 2, clWhite));
}

TEST(Bitmap, ConversionsRoundTrip) {
  Bitmap b = Bitmap::Filled(3, 2, clWhite);
  b.SetPixel(0, 0, RGB(255, 0, 0));
  b.SetPixel(2, 1, RGB(0, 0, 255));
  EXPECT_EQ(b.ConvertedTo(PixelFormat::pf32bit).ConvertedTo(PixelFormat::pf24bit), b);
  EXPECT_EQ(b.ConvertedTo(PixelFormat::pf4bit).ConvertedTo(PixelFormat::pf24bit), b);
  EXPECT_EQ(b.ConvertedTo(PixelFormat::pf8bit).ConvertedTo(PixelFormat::pf24bit), b);

  const Bitmap mono = b.ConvertedTo(PixelFormat::pf1bit);
  EXPECT_EQ(mono.Pixel(0, 0), clBlack);  // pure red is nearer to black than to white
  EXPECT_EQ(mono.Pixel(1, 0), clWhite);
}

TEST(Bitmap, RefusesAbsurdSizesBeforeAllocating) {
  EXPECT_THROW(Bitmap(70000, 1), Exception);
  EXPECT_THROW(Bitmap(-1, 1), Exception);
  EXPECT_THROW(Bitmap(65535, 65535), Exception);  // beyond 2^28 pixels
  // 16384 x 16384 is exactly 2^28 pixels and is accepted; one more column crosses the limit.
  EXPECT_NO_THROW(Bitmap::CheckSize(16384, 16384));
  EXPECT_THROW(Bitmap::CheckSize(16385, 16384), Exception);
}

TEST(Bitmap, ResetReusesTheBufferAndCopiesAreDeep) {
  Bitmap b(100, 100);
  const std::uint8_t* before = b.Bits();
  b.Reset(50, 50);
  // Shrinking with Reset keeps the same allocation.
  EXPECT_EQ(b.Bits(), before);
  EXPECT_EQ(b.Width(), 50);

  Bitmap copy = b;
  copy.SetPixel(0, 0, clWhite);
  // A copy owns its own pixels, so writing to it leaves the source unchanged.
  EXPECT_NE(copy.Bits(), b.Bits());
  EXPECT_FALSE(copy == b);
}

}  // namespace
}  // namespace quillo
