/*
 * Tests ReadPng by round-tripping random pictures through the test encoder, and by feeding it
 * damaged, truncated and oversized files to check its exact error messages. Crc and WithSize
 * rewrite the IHDR width and height with a matching checksum, so the size checks are reached
 * without tripping the checksum check first.
 */
#include "pictures/PngRead.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/Exception.h"
#include "tests/support/Pictures.h"

namespace quillo {
namespace {

using test::Bytes;

// Random bytes fill the whole stride, alpha included for 32-bit pictures, so a reader that dropped
// or moved alpha would fail the comparison.
Bitmap RandomPicture(std::mt19937& rng, int width, int height, PixelFormat format) {
  Bitmap b(width, height, format);
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < b.Stride(); ++i) b.Row(y)[i] = static_cast<std::uint8_t>(rng());
  return b;
}

TEST(PngRead, PicturesReadBackWithTheirAlpha) {
  const struct {
    const char* name;
    PixelFormat format;
    bool interlaced;
  } cases[] = {{"RGB", PixelFormat::pf24bit, false},
               {"RGBA", PixelFormat::pf32bit, false},
               {"RGBA interlaced", PixelFormat::pf32bit, true}};
  std::mt19937 rng(11);
  for (const auto& c : cases) {
    for (int width : {1, 5, 13}) {
      const Bitmap picture = RandomPicture(rng, width, 9, c.format);
      const Bitmap back = ReadPng(test::EncodePng(picture, c.interlaced));
      EXPECT_EQ(back, picture) << c.name << ", width " << width;
    }
  }
}

// The standard CRC-32 that PNG uses: it starts from all ones, uses the reflected polynomial
// 0xEDB88320 and is inverted at the end. The value 0u - (crc & 1) is all ones only when the low
// bit is set, so the polynomial is XORed in only then.
std::uint32_t Crc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// The file with its IHDR width and height replaced, the chunk's CRC made right again.
Bytes WithSize(const std::vector<std::uint8_t>& png, std::uint32_t width, std::uint32_t height) {
  Bytes file;
  file.Append(png);
  auto& b = file.Vector();
  auto putBig = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // The offsets assume IHDR is the first chunk: 8 signature bytes, 4 length bytes and 4 type
  // bytes, then the width at 16 and the height at 20. Its 13 data bytes end at 29, where the CRC
  // goes.
  putBig(16, width);
  putBig(20, height);
  putBig(29, Crc(b.data() + 12, 17));  // over the type and the 13 data bytes
  return file;
}

TEST(PngRead, DamagedFilesGiveClearErrors) {
  std::mt19937 rng(5);
  const std::vector<std::uint8_t> png =
      test::EncodePng(RandomPicture(rng, 40, 30, PixelFormat::pf24bit));
  Bytes crcBroken;
  crcBroken.Append(png);
  // One flipped bit with the CRC left unchanged makes the checksum check fail first.
  crcBroken.Vector()[18] ^= 1;  // inside IHDR's width
  Bytes half;
  half.Append(png).Truncate(png.size() / 2);

  // A width of 70000 is over the size limit and is caught from the header alone. 16000 x 16000
  // passes that check and fails only when the pixel data runs out.
  const struct {
    const char* name;
    Bytes file;
    std::string error;
  } cases[] = {
      {"a bitmap", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}, "The file is not a PNG file."},
      {"cut in the pixels", half, "The PNG file is cut short."},
      {"header checksum wrong", crcBroken, "The PNG file is damaged."},
      {"too wide", WithSize(png, 70000, 30), "The picture is too large (70000 x 30 pixels)."},
      {"huge size in a tiny file", WithSize(png, 16000, 16000), "The PNG file is cut short."},
  };
  for (const auto& c : cases) {
    try {
      ReadPng(c.file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
}

TEST(PngRead, CutsFailCleanlyUnlessOnlyTheEndChunkIsMissing) {
  std::mt19937 rng(3);
  const Bitmap picture = RandomPicture(rng, 17, 11, PixelFormat::pf32bit);
  const std::vector<std::uint8_t> png = test::EncodePng(picture, true);
  // The final IEND chunk is 12 bytes: length, type and CRC, with no data.
  const std::size_t endChunk = 12;
  // Every shorter prefix, the empty one included, must throw; only the file missing just IEND
  // still reads, and it gives the whole picture.
  for (std::size_t size = 0; size < png.size() - endChunk; ++size) {
    EXPECT_THROW(ReadPng(std::span(png).first(size)), Exception) << size << " bytes";
  }
  EXPECT_EQ(ReadPng(std::span(png).first(png.size() - endChunk)), picture);
}

}  // namespace
}  // namespace quillo
