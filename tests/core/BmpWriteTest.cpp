/*
 * Checks the BMP encoder in four ways. Random pictures of every depth go through EncodeBmp and
 * back through ReadBmp and must come back equal. A tiny 4-bit picture has its header, palette and
 * first pixel bytes read field by field. Padding, 32-bit input and empty input get their own
 * cases, and WriteBmpFile must put on disk exactly what EncodeBmp returns.
 */
#include "pictures/BmpWrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "pictures/BmpRead.h"
#include "platform/Exception.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

// Reads four bytes as a little-endian number, so bytes 3E 00 00 00 give 62. The top byte is
// widened to 32 bits before its shift of 24, because a plain byte is promoted to int, where that
// shift could reach the sign bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// A picture of random pixels; paletted ones get a random table of `paletteSize` entries and
// use only indices inside it.
Bitmap RandomPicture(std::mt19937& rng, int width, int height, PixelFormat format,
                     std::size_t paletteSize) {
  Bitmap b(width, height, format);
  std::uniform_int_distribution<int> byte(0, 255);
  if (IsPaletted(format)) {
    b.Palette().resize(paletteSize);
    for (auto& e : b.Palette()) {
      e = {std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng))};
    }
    // Indices run from 0 to paletteSize - 1, so every pixel names an entry that was just filled.
    std::uniform_int_distribution<int> index(0, static_cast<int>(paletteSize) - 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) b.SetIndex(x, y, index(rng));
  } else {
    // Direct-colour pictures get random bytes written straight into all Stride() bytes of each
    // row, rather than colours set pixel by pixel.
    for (int y = 0; y < height; ++y)
      for (std::size_t i = 0; i < b.Stride(); ++i) b.Row(y)[i] = std::uint8_t(byte(rng));
  }
  return b;
}

TEST(BmpWrite, EveryDepthReadsBackUnchanged) {
  const struct {
    PixelFormat format;
    std::size_t paletteSize;
  } depths[] = {{PixelFormat::pf1bit, 2},   {PixelFormat::pf4bit, 16}, {PixelFormat::pf4bit, 12},
                {PixelFormat::pf8bit, 256}, {PixelFormat::pf8bit, 3},  {PixelFormat::pf24bit, 0}};
  // A fresh seed each run; it goes into every failure message so the failing picture can be
  // reproduced.
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> file;
  for (const auto& depth : depths) {
    // For 1 bit per pixel, 8 and 9 sit on either side of a byte and 31 and 33 on either side of a
    // four-byte row.
    for (int width : {1, 2, 3, 5, 7, 8, 9, 31, 33}) {
      const int height = 1 + width % 4;
      const Bitmap picture = RandomPicture(rng, width, height, depth.format, depth.paletteSize);
      // One buffer is reused for every picture, so the size check below also catches bytes left
      // over from a longer earlier file.
      EncodeBmp(picture, file);
      const Bitmap back = ReadBmp(file);
      EXPECT_EQ(back, picture) << "seed " << seed << ", " << BitsOf(depth.format) << " bits, "
                               << depth.paletteSize << " colours, width " << width;
      // Bytes 2 to 5 of a BMP hold the whole file's size.
      EXPECT_EQ(U32At(file, 2), file.size());
    }
  }
}

TEST(BmpWrite, HeaderFieldsOfASmallFile) {
  Bitmap picture(3, 2, PixelFormat::pf4bit);
  picture.Palette() = {{255, 0, 0}, {0, 0, 255}};
  picture.SetIndex(0, 1, 1);  // bottom-left: the first pixel in the file
  const std::vector<std::uint8_t> file = EncodeBmp(picture);
  // A 14-byte file header, a 40-byte info header, 2 palette entries of 4 bytes, and 2 rows of 4
  // bytes: three 4-bit pixels take 2 bytes, padded to 4.
  EXPECT_EQ(file.size(), 14u + 40 + 2 * 4 + 2 * 4);
  EXPECT_EQ(U32At(file, 10), 14u + 40 + 8) << "pixel offset";
  EXPECT_EQ(U32At(file, 14), 40u) << "info header size";
  EXPECT_EQ(U32At(file, 18), 3u);
  EXPECT_EQ(U32At(file, 22), 2u) << "positive height: bottom-up rows";
  EXPECT_EQ(file[28], 4) << "bits per pixel";
  EXPECT_EQ(U32At(file, 30), 0u) << "uncompressed";
  EXPECT_EQ(U32At(file, 46), 2u) << "colours used";
  // Entries are written blue, green, red, then a zero byte, so red reads back little-endian as
  // 0x00FF0000.
  EXPECT_EQ(U32At(file, 54), 0xFF0000u) << "red, stored blue first";
  EXPECT_EQ(U32At(file, 58), 0x0000FFu);
  EXPECT_EQ(file[62], 0x10) << "bottom row, index 1 in the high nibble";
  // Byte 63 holds the third pixel in its high nibble and padding in the low one; the top row, all
  // index 0, starts at byte 66.
  EXPECT_EQ(file[63], 0x00);
  EXPECT_EQ(file[66], 0x00);
}

TEST(BmpWrite, PaddingAndUnusedBitsAreZeroWhateverTheMemoryHeld) {
  Bitmap picture(3, 1, PixelFormat::pf1bit);
  // Every byte, padding and unused low bits included, is set to 0xFF, so all three pixels are
  // index 1.
  std::memset(picture.Bits(), 0xFF, picture.SizeBytes());
  const std::vector<std::uint8_t> file = EncodeBmp(picture);
  const std::vector<std::uint8_t> row(file.end() - 4, file.end());
  // 0xE0 sets just the top three bits for the three pixels; the other five bits and the three
  // padding bytes must come out zero.
  EXPECT_EQ(row, (std::vector<std::uint8_t>{0xE0, 0, 0, 0}));
}

TEST(BmpWrite, TransparentPicturesAreWrittenWith24BitsAndNoAlpha) {
  Bitmap picture(2, 1, PixelFormat::pf32bit);
  picture.SetPixel(0, 0, RGB(1, 2, 3));
  picture.Row(0)[3] = 0;  // fully transparent: the colour is kept
  picture.SetPixel(1, 0, RGB(200, 100, 50));
  const Bitmap back = ReadBmp(EncodeBmp(picture));
  EXPECT_EQ(back.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(back.Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(back.Pixel(1, 0), RGB(200, 100, 50));
}

TEST(BmpWrite, EmptyPicturesAreRefused) {
  EXPECT_THROW(EncodeBmp(Bitmap()), Exception);
}

TEST(BmpWrite, FilesAreWrittenInChunksAndReadBack) {
  test::TempDir dir;
  std::mt19937 rng(7);
  // Tall enough for several chunks of rows.
  const Bitmap picture = RandomPicture(rng, 700, 1200, PixelFormat::pf24bit, 0);
  // 700 pixels at 3 bytes make 2100-byte rows, about 2.5 MB in all; the file must match the
  // in-memory encoding byte for byte.
  WriteBmpFile(dir / "out.bmp", picture);
  const std::string bytes = test::ReadFileBytes(dir / "out.bmp");
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), EncodeBmp(picture));
}

}  // namespace
}  // namespace quillo
