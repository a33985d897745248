/*
 * Checks ReadIcon against icon files built byte by byte in memory. InfoHeader, AndMask and the two
 * entry builders lay out a bitmap entry as a header, an optional palette, colour rows bottom first
 * and then the AND mask. PngEntry makes a PNG entry instead, and IconFile puts a directory in
 * front whose offsets point at the entries stored one after another. Results are read through
 * test::Grid with kLegend and kColors, and the expected rows show '_' wherever a mask bit was set.
 */
#include "pictures/IconRead.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "tests/support/Pictures.h"

namespace quillo {
namespace {

using test::Bytes;
using test::Grid;
using Rows = std::vector<std::string>;

constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kGreen = RGB(0, 255, 0);
// kLegend's letters pair with kColors by position: '.' is black, '#' white, then R, G and B.
const std::vector<TColor> kColors = {clBlack, clWhite, kRed, kGreen, kBlue};
constexpr char kLegend[] = ".#RGB";

Bytes InfoHeader(int width, int height, int bits, std::uint32_t colorsUsed = 0) {
  Bytes h;
  // The height field holds twice the picture height because an entry stores colour rows and then
  // mask rows; after it come one plane, the bit depth, no compression, zero sizes and resolutions,
  // and the colours used.
  h.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(2 * height));
  h.U16(1).U16(bits).U32(0).U32(0).U32(0).U32(0).U32(colorsUsed).U32(0);
  return h;
}

// The AND mask from rows drawn top first, 'x' for a masked pixel.
Bytes AndMask(const Rows& mask) {
  Bytes bytes;
  // Mask rows are padded to whole 32-bit words: width 4 gives (4 + 31) / 32 * 4 = 4 bytes, and
  // width 33 gives 8.
  const std::size_t stride = (mask[0].size() + 31) / 32 * 4;
  // Rows are written bottom first, so the last drawn row comes first in the bytes.
  for (auto row = mask.rbegin(); row != mask.rend(); ++row) {
    std::vector<std::uint8_t> bits(stride, 0);
    for (std::size_t x = 0; x < row->size(); ++x) {
      // The leftmost pixel takes a byte's top bit: x = 0 sets 0x80, and x = 9 sets 0x40 of the
      // second byte.
      if ((*row)[x] == 'x') bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    bytes.Append(bits);
  }
  return bytes;
}

// A 4-bit entry from rows of hexadecimal colour indices, top first.
Bytes FourBitEntry(const std::vector<std::uint32_t>& palette, const Rows& pixels,
                   const Rows& mask) {
  const int width = static_cast<int>(pixels[0].size());
  const int height = static_cast<int>(pixels.size());
  // The palette length goes in the colours-used field, which tells the reader how many 4-byte
  // palette entries follow the header.
  Bytes entry = InfoHeader(width, height, 4, static_cast<std::uint32_t>(palette.size()));
  for (std::uint32_t c : palette) entry.U32(c);  // 0x00RRGGBB is blue, green, red, 0 in order
  // Two pixels per byte, padded to 32 bits: width 3 needs 12 bits and still takes 4 bytes per row.
  const std::size_t stride = (static_cast<std::size_t>(width) * 4 + 31) / 32 * 4;
  for (auto row = pixels.rbegin(); row != pixels.rend(); ++row) {
    std::vector<std::uint8_t> bytes(stride, 0);
    for (std::size_t x = 0; x < row->size(); ++x) {
      const int index = std::stoi(std::string(1, (*row)[x]), nullptr, 16);
      // Even columns fill the high nibble and odd ones the low: "0120" gives the bytes 0x01 and
      // 0x20.
      bytes[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
    }
    entry.Append(bytes);
  }
  return entry.Append(AndMask(mask));
}

// A 32-bit entry of one colour, the alpha of pixel (x, y) given by `alpha`, and a mask.
template <class Alpha>
Bytes ThirtyTwoBitEntry(int width, int height, TColor color, Alpha alpha, const Rows& mask) {
  Bytes entry = InfoHeader(width, height, 32);
  // y runs from the bottom row up, so alpha(x, y) receives the top-first y that the tests use.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel is written as blue, green, red, alpha.
      entry.U8(BlueOf(color)).U8(GreenOf(color)).U8(RedOf(color)).U8(alpha(x, y));
    }
  }
  return entry.Append(AndMask(mask));
}

Rows Blank(int width, int height) {
  return Rows(height, std::string(width, '.'));
}

Bytes PngEntry(int width, int height, TColor color, std::uint8_t alpha) {
  Bitmap b(width, height, PixelFormat::pf32bit);
  b.Fill(color);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.Row(y)[4 * x + 3] = alpha;
  Bytes entry;
  entry.Append(test::EncodePng(b));
  return entry;
}

// One directory record plus its data; the directory fields are written as given, so they can
// disagree with the entry's own header.
struct Entry {
  Bytes data;
  int directoryWidth = 0;  // what the directory claims; 0 stands for 256
  int directoryHeight = 0;
  int directoryBits = 0;
};

Bytes IconFile(const std::vector<Entry>& entries) {
  Bytes file;
  file.U16(0).U16(1).U16(static_cast<int>(entries.size()));
  // Data begins after the 6-byte header and 16 directory bytes per entry: with two entries the
  // first one starts at 38.
  std::size_t offset = 6 + 16 * entries.size();
  for (const Entry& e : entries) {
    // Width, height, a colour count of 0, a reserved 0, one plane and the bit depth; the size and
    // offset follow.
    file.U8(e.directoryWidth).U8(e.directoryHeight).U8(0).U8(0).U16(1).U16(e.directoryBits);
    file.U32(static_cast<std::uint32_t>(e.data.Size())).U32(static_cast<std::uint32_t>(offset));
    offset += e.data.Size();
  }
  for (const Entry& e : entries) file.Append(e.data);
  return file;
}

auto Opaque() {
  return [](int, int) { return 255; };
}

// Row 0 "0120" maps to black, white, red, black, and the mask "x..x" clears both ends, giving
// "_#R_"; unmasked pixels stay fully opaque.
TEST(IconRead, MaskedPixelsBecomeTransparent) {
  const Bytes file =
      IconFile({{FourBitEntry({0x000000, 0xFFFFFF, 0xFF0000}, {"0120", "2211", "1100"},  //
                              {"x..x", "....", "xx.."}),
                 4, 3, 4}});
  const Bitmap icon = ReadIcon(file);
  EXPECT_EQ(icon.Format(), PixelFormat::pf32bit);
  EXPECT_EQ(Grid(icon, kLegend, kColors), (Rows{"_#R_", "RR##", "__.."}));
  EXPECT_EQ(test::RgbaAt(icon, 1, 0).a, 255);
}

TEST(IconRead, AlphaOfThirtyTwoBitEntriesOverridesTheMaskUnlessAllZero) {
  const Rows mask = {"x.", ".x"};
  // The left column has alpha 0x80 and the right 0xFF; since some alpha is non-zero the mask is
  // ignored and every pixel shows.
  auto halfOnTheLeft = [](int x, int) { return x == 0 ? 0x80 : 0xFF; };
  const Bitmap withAlpha =
      ReadIcon(IconFile({{ThirtyTwoBitEntry(2, 2, kBlue, halfOnTheLeft, mask), 2, 2, 32}}));
  EXPECT_EQ(Grid(withAlpha, kLegend, kColors), (Rows{"BB", "BB"}));
  EXPECT_EQ(test::RgbaAt(withAlpha, 0, 0).a, 0x80);
  EXPECT_EQ(test::RgbaAt(withAlpha, 1, 1).a, 0xFF);

  // Every alpha is zero here, so the mask decides instead and the 'x' pixels at (0, 0) and (1, 1)
  // vanish.
  const Bitmap allZero = ReadIcon(IconFile({{ThirtyTwoBitEntry(
                                                 2, 2, kBlue, [](int, int) { return 0; }, mask),
                                             2, 2, 32}}));
  EXPECT_EQ(Grid(allZero, kLegend, kColors), (Rows{"_B", "B_"}));

  const Bitmap allOpaque =
      ReadIcon(IconFile({{ThirtyTwoBitEntry(2, 2, kBlue, Opaque(), mask), 2, 2, 32}}));
  EXPECT_EQ(Grid(allOpaque, kLegend, kColors), (Rows{"BB", "BB"}));
}

TEST(IconRead, TheLargestEntryWinsThenTheDeepest) {
  const std::vector<std::uint32_t> palette = {0x00FF00};
  // Two entries are 3 x 3 once the second is measured by its own header; of those, the 32-bit blue
  // one is deeper than the 4-bit green one, so the result is all blue.
  const Bytes file = IconFile({
      {ThirtyTwoBitEntry(2, 2, kRed, Opaque(), Blank(2, 2)), 2, 2, 32},
      // The directory says 1 x 1; the entry's own header is believed.
      {FourBitEntry(palette, Rows(3, "000"), Blank(3, 3)), 1, 1, 4},
      {ThirtyTwoBitEntry(3, 3, kBlue, Opaque(), Blank(3, 3)), 3, 3, 32},
      {FourBitEntry(palette, Rows(2, "00"), Blank(2, 2)), 2, 2, 4},
  });
  const Bitmap icon = ReadIcon(file);
  EXPECT_EQ(Grid(icon, kLegend, kColors), (Rows{"BBB", "BBB", "BBB"}));
}

TEST(IconRead, PngEntriesKeepTheirAlpha) {
  // The 4 x 4 PNG is larger than the 2 x 2 bitmap and is chosen; its partial alpha 0x40 is kept,
  // not made opaque.
  const Bytes file = IconFile({
      {FourBitEntry({0xFFFFFF}, Rows(2, "00"), Blank(2, 2)), 2, 2, 4},
      {PngEntry(4, 4, kGreen, 0x40), 4, 4, 32},
  });
  const Bitmap icon = ReadIcon(file);
  EXPECT_EQ(icon.Format(), PixelFormat::pf32bit);
  EXPECT_EQ(Grid(icon, kLegend, kColors), Rows(4, "GGGG"));
  EXPECT_EQ(test::RgbaAt(icon, 3, 3).a, 0x40);
}

TEST(IconRead, AMaskCutShortLeavesTheRestOpaque) {
  Bytes entry = FourBitEntry({0xFFFFFF}, Rows(2, "00"), {"xx", "xx"});
  // A 2-wide mask row is 4 bytes and rows run bottom first, so dropping the last 4 bytes removes
  // the top row: that row reads as opaque white and the bottom row stays masked.
  entry.Truncate(entry.Size() - 4);  // the mask's top row is gone
  EXPECT_EQ(Grid(ReadIcon(IconFile({{entry, 2, 2, 4}})), kLegend, kColors), (Rows{"##", "__"}));
}

TEST(IconRead, DamagedFilesGiveClearErrors) {
  const Bytes good = IconFile({{FourBitEntry({0xFFFFFF}, Rows(2, "00"), Blank(2, 2)), 2, 2, 4}});
  Bytes cutPixels = good;
  // Keeps the 6-byte header, the 16-byte record, the 40-byte info header, the 4-byte palette entry
  // and 2 of the 8 pixel bytes.
  cutPixels.Truncate(6 + 16 + 40 + 4 + 2);
  // The cases cover a file starting with 'BM', a count of 0, a count of 2 with 26 bytes where 38
  // are needed, the offset field (record bytes 12 to 15) moved to 5000, the entry's header-size
  // field set to 77, and the cut pixels.
  const struct {
    const char* name;
    Bytes file;
    std::string error;
  } cases[] = {
      {"a bitmap", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}, "The file is not an icon file."},
      {"no entries", Bytes{0, 0, 1, 0, 0, 0}, "The file is not an icon file."},
      {"directory cut short", Bytes{0, 0, 1, 0, 2, 0}.Zeros(20), "The icon file is cut short."},
      {"entry beyond the end", Bytes(good).PutU32(6 + 12, 5000),
       "The icon file holds no picture that can be read."},
      {"entry of nonsense", Bytes(good).PutU32(6 + 16, 77),
       "The icon file holds no picture that can be read."},
      {"pixels cut short", cutPixels, "The icon file is cut short."},
  };
  // Each case must throw Exception with exactly its message; a normal return records a failure and
  // the loop goes on.
  for (const auto& c : cases) {
    try {
      ReadIcon(c.file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
}

}  // namespace
}  // namespace quillo
