/*
 * Checks that DrawOverColor blends a 32-bit picture onto a background colour by alpha into 24
 * bits, and only converts pictures without alpha.
 */
#include "imaging/DrawOverColor.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(DrawOverColor, BlendsByAlpha) {
  Bitmap picture(4, 1, PixelFormat::pf32bit);
  const std::uint8_t pixels[] = {10,  20,  30,  255,  // opaque: itself
                                 10,  20,  30,  0,    // transparent: the background
                                 255, 255, 255, 128, 0, 0, 0, 1};
  std::copy(std::begin(pixels), std::end(pixels), picture.Row(0));
  const Bitmap flat = DrawOverColor(picture, RGB(200, 0, 100));
  ASSERT_EQ(flat.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(flat.Pixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(flat.Pixel(1, 0), RGB(200, 0, 100));
  EXPECT_EQ(flat.Pixel(2, 0), RGB(228, 128, 178));  // (255 * 128 + v * 127) / 255, rounded
  // Alpha 1 leaves almost all background: 200 * 254 / 255 is 199.2, giving 199, and 100 * 254 /
  // 255 is 99.6, giving 100.
  EXPECT_EQ(flat.Pixel(3, 0), RGB(199, 0, 100));
}

TEST(DrawOverColor, PicturesWithoutAlphaAreOnlyConverted) {
  Bitmap mono(3, 2, PixelFormat::pf1bit);
  mono.SetIndex(1, 1, 1);
  const Bitmap flat = DrawOverColor(mono, RGB(1, 2, 3));
  // A 1-bit picture has no alpha, so the background colour plays no part.
  EXPECT_EQ(flat, mono.ConvertedTo(PixelFormat::pf24bit));
}

}  // namespace
}  // namespace quillo
