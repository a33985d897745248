/*
 * Round-trips pictures through EncodePng at levels 0, kPngFastLevel and 9 and reads them back with
 * ReadPng. 24-bit and 32-bit pictures must come back in their own format, and an 8-bit one as
 * 24-bit RGB equal to its conversion. An empty picture must be refused with Exception.
 */
#include "pictures/PngWrite.h"

#include <gtest/gtest.h>

#include <random>

#include "pictures/PngRead.h"
#include "platform/Exception.h"
#include "tests/support/Pictures.h"

namespace quillo {
namespace {

Bitmap Noise(int width, int height, PixelFormat format, unsigned seed) {
  Bitmap picture(width, height, format);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (std::size_t i = 0; i < picture.Stride(); ++i) row[i] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

TEST(PngWrite, EveryFormatReadsBackExactly) {
  struct Case {
    const char* name;
    Bitmap picture;
    PixelFormat readAs;
  } cases[] = {
      {"24 bits, odd width", Noise(7, 5, PixelFormat::pf24bit, 1), PixelFormat::pf24bit},
      {"32 bits keeps alpha", Noise(9, 4, PixelFormat::pf32bit, 2), PixelFormat::pf32bit},
      {"8 bits as RGB", Noise(6, 3, PixelFormat::pf8bit, 3), PixelFormat::pf24bit},
      {"one pixel", Bitmap::Filled(1, 1, RGB(1, 2, 3)), PixelFormat::pf24bit},
  };
  for (const Case& c : cases) {
    for (int level : {0, kPngFastLevel, 9}) {
      const Bitmap read = ReadPng(EncodePng(c.picture, level));
      EXPECT_EQ(read.Format(), c.readAs) << c.name;
      const Bitmap want =
          c.readAs == c.picture.Format() ? c.picture : c.picture.ConvertedTo(c.readAs);
      // An empty difference string stands for equal pictures; any other text is printed with the
      // failure.
      EXPECT_EQ(test::PictureDifference(read, want), "") << c.name << " level " << level;
    }
  }
}

TEST(PngWrite, AnEmptyPictureIsRefused) {
  EXPECT_THROW(EncodePng(Bitmap()), Exception);
}

}  // namespace
}  // namespace quillo
