/*
 * Tests the BMP reader in two ways: against the public BMP Suite when the test data folder holds
 * it, comparing good and questionable files with their PNG or JPEG references and checking that
 * broken, foreign and cut files fail with a message; and against small files built field by field
 * through Dib, InfoHeader and BmpFile, which pin down row order, colour tables, bit fields, alpha,
 * run-length codes and exact error texts. The last tests check that ReadBmpFileRows, which reads
 * 24-bit files straight from disk, gives what ReadBmp gives, answers false for everything else and
 * copes with a file shrinking while it is read.
 */
#include "pictures/BmpRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <thread>

#include "pictures/BmpWrite.h"
#include "pictures/JpegCodec.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using test::AsBytes;
using test::Bytes;
using test::Grid;
using test::PictureDifference;

// ---------------------------------------------------------------------------------------------
// The BMP Suite: a public collection of bitmap files of every variety with PNG renderings of
// what each should show.

fs::path SuiteDir() {
  // An empty path here makes the fixture skip every suite test.
  const fs::path data = test::TestDataDir();
  return data.empty() ? fs::path{} : data / "bmpsuite";
}

// reference-map.json: {"g/pal1.bmp": ["pal1.png"], ...}
std::map<std::string, std::vector<std::string>> ReadReferenceMap(const fs::path& file) {
  const std::string text = test::ReadFileBytes(file);
  // Two patterns read this flat shape: each match of `entry` gives a key in group 1 and the text
  // between the brackets in group 2, and `name` then takes every quoted file from that text.
  const std::regex entry(R"re("([^"]+)"\s*:\s*\[([^\]]*)\])re");
  const std::regex name(R"re("([^"]+)")re");
  std::map<std::string, std::vector<std::string>> map;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
       it != std::sregex_iterator(); ++it) {
    const std::string list = (*it)[2];
    // The key is inserted even for an empty list, so such a file gets no references.
    auto& references = map[(*it)[1]];
    for (auto n = std::sregex_iterator(list.begin(), list.end(), name); n != std::sregex_iterator();
         ++n) {
      references.push_back((*n)[1]);
    }
  }
  return map;
}

std::vector<std::string> FilesOf(const fs::path& suite, const std::string& set) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(suite / set)) {
    files.push_back(set + "/" + entry.path().filename().string());
  }
  // Sorting gives a fixed order whatever order the directory listing has, so failures appear in
  // the same order on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Empty when the picture matches one of the file's references, else why not.
std::string MismatchWithReferences(const Bitmap& got, const fs::path& suite,
                                   const std::vector<std::string>& references, int tolerance = 0) {
  std::string why;
  // The first reference within tolerance ends the search with an empty answer; otherwise each
  // difference is collected, and an empty list gives "no reference".
  for (const std::string& reference : references) {
    const std::string bytes = test::ReadFileBytes(suite / "reference" / reference);
    const Bitmap want =
        reference.ends_with(".jpg") ? ReadJpeg(AsBytes(bytes)) : ReadPng(AsBytes(bytes));
    const std::string difference = PictureDifference(got, want, tolerance);
    if (difference.empty()) return {};
    why += reference + ": " + difference + "; ";
  }
  return why.empty() ? "no reference" : why;
}

class BmpSuite : public testing::Test {
 protected:
  void SetUp() override {
    suite_ = SuiteDir();
    if (suite_.empty() || !fs::exists(suite_ / "reference-map.json")) {
      GTEST_SKIP() << "BMP Suite not found: set QUILLO_TESTDATA to the folder holding bmpsuite/";
    }
    references_ = ReadReferenceMap(suite_ / "reference-map.json");
    // A map that parsed to nothing would make every file fail with "no reference", so it stops
    // here instead.
    ASSERT_FALSE(references_.empty());
  }
  std::string Bytes(const std::string& file) const { return test::ReadFileBytes(suite_ / file); }
  // Reads a file of the suite; false with the reader's message in `error` when it fails.
  bool Read(const std::string& file, Bitmap& picture, std::string& error) const {
    try {
      // Only Exception is caught; anything else thrown by the reader escapes and fails the test.
      picture = ReadBmp(AsBytes(Bytes(file)));
      return true;
    } catch (const Exception& e) {
      error = e.what();
      return false;
    }
  }

  fs::path suite_;
  std::map<std::string, std::vector<std::string>> references_;
};

TEST_F(BmpSuite, EveryGoodFileReadsLikeItsReference) {
  for (const std::string& file : FilesOf(suite_, "g")) {
    SCOPED_TRACE(file);
    Bitmap picture;
    std::string error;
    if (!Read(file, picture, error)) {
      ADD_FAILURE() << "refused: " << error;
      continue;
    }
    // A file missing from the map gets an empty list through operator[], which fails with "no
    // reference".
    EXPECT_EQ(MismatchWithReferences(picture, suite_, references_[file]), "");
  }
}

// Palette files keep an indexed format and their stored table size, the 2-bit file is widened to 4
// bits with its four entries, and 16- and 32-bit files become 24-bit without a palette unless they
// carry alpha.
TEST_F(BmpSuite, GoodFilesKeepTheirPaletteFormat) {
  const struct {
    const char* file;
    PixelFormat format;
    std::size_t paletteSize;
  } cases[] = {
      {"g/pal1.bmp", PixelFormat::pf1bit, 2},      {"g/pal4.bmp", PixelFormat::pf4bit, 12},
      {"g/pal4rle.bmp", PixelFormat::pf4bit, 12},  {"g/pal8.bmp", PixelFormat::pf8bit, 252},
      {"g/pal8os2.bmp", PixelFormat::pf8bit, 256}, {"g/rgb16.bmp", PixelFormat::pf24bit, 0},
      {"g/rgb32.bmp", PixelFormat::pf24bit, 0},    {"q/pal2.bmp", PixelFormat::pf4bit, 4},
      {"q/rgba32-1.bmp", PixelFormat::pf32bit, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = Bytes(c.file);
    const Bitmap picture = ReadBmp(AsBytes(bytes));
    EXPECT_EQ(picture.Format(), c.format);
    EXPECT_EQ(picture.Palette().size(), c.paletteSize);
  }
}

// Files the reader reads on purpose in a way none of their references shows.
const std::map<std::string, std::string> kKnownDeviations = {
    {"q/rgb24prof2.bmp", "colour profiles are not applied; this one swaps red and green"},
};
// Its 11-bit channels were not made by scaling the reference's 8-bit values, so exact scaling
// back misses the reference by one here and there.
const std::map<std::string, int> kTolerance = {{"q/rgb32-111110.bmp", 1}};

TEST_F(BmpSuite, QuestionableFilesReadLikeAReferenceOrFailClearly) {
  for (const std::string& file : FilesOf(suite_, "q")) {
    SCOPED_TRACE(file);
    Bitmap picture;
    std::string error;
    if (!Read(file, picture, error)) {
      // A message longer than ten characters is taken as a clear one.
      EXPECT_GT(error.size(), 10u) << "a clear message";
      continue;
    }
    // A known deviation must still read without error; only the comparison is skipped.
    if (kKnownDeviations.contains(file)) continue;
    // Files without an entry must match their reference exactly.
    const int tolerance = kTolerance.contains(file) ? kTolerance.at(file) : 0;
    EXPECT_EQ(MismatchWithReferences(picture, suite_, references_[file], tolerance), "");
  }
}

TEST_F(BmpSuite, BrokenAndForeignFilesFailCleanlyOrReadWithinBounds) {
  std::vector<std::string> files = FilesOf(suite_, "b");
  // The "b" and "x" sets are read alike: each either fails or reads within bounds.
  for (const std::string& file : FilesOf(suite_, "x")) files.push_back(file);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Bitmap picture;
    std::string error;
    if (Read(file, picture, error)) {
      // Nothing in these sets is larger than a few hundred pixels a side.
      EXPECT_LE(picture.SizeBytes(), 4u << 20);
    } else {
      EXPECT_GT(error.size(), 10u) << "a clear message";
    }
  }
}

TEST_F(BmpSuite, CutsAtEveryLengthFailCleanly) {
  for (const char* file :
       {"g/pal4rle.bmp", "g/pal8v5.bmp", "g/rgb16-565pal.bmp", "q/rgb24rle24.bmp",
        "q/rgba32abf.bmp", "q/rgb24png.bmp", "q/rgb24jpeg.bmp"}) {
    SCOPED_TRACE(file);
    const std::string bytes = Bytes(file);
    // Every seventh length from 0 up to one byte short of the whole file is tried; any Exception
    // passes, so the test fails only on a crash or another kind of throw.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
      try {
        ReadBmp(AsBytes(bytes).first(size));
      } catch (const Exception&) {
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Small fixtures, built field by field.

struct Dib {
  // The defaults make a 2 x 2 eight-bit file with a 40-byte header and no compression.
  int width = 2;
  int height = 2;  // negative: top-down rows
  int bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> masks;      // after a 40-byte header, or inside a V4/V5 header
  std::vector<std::uint32_t> palette;    // 0xRRGGBB
  Bytes pixels;                          // as stored
  std::optional<std::uint32_t> offBits;  // default: right after the colour table
};

Bytes InfoHeader(const Dib& d) {
  Bytes h;
  if (d.headerSize == 12) {
    // A 12-byte header is the short form with 16-bit width and height and no compression field.
    h.U32(12).U16(d.width).U16(d.height).U16(1).U16(d.bits);
    return h;
  }
  // Width and height are written as 32-bit words, so a negative value keeps its two's-complement
  // bits.
  h.U32(d.headerSize).U32(static_cast<std::uint32_t>(d.width));
  h.U32(static_cast<std::uint32_t>(d.height)).U16(1).U16(d.bits).U32(d.compression);
  h.U32(static_cast<std::uint32_t>(d.pixels.Size())).U32(2835).U32(2835);
  h.U32(d.colorsUsed).U32(0);
  if (d.headerSize > 40) {
    // A larger header carries the four masks inside it and is padded with zeros to its size: for
    // 124 bytes, 40 + 16 = 56 are written and 68 zeros follow.
    for (std::size_t i = 0; i < 4; ++i) h.U32(i < d.masks.size() ? d.masks[i] : 0);
    h.Zeros(d.headerSize - 56);
  } else {
    // With a 40-byte header, masks come after the header as separate words.
    for (std::uint32_t m : d.masks) h.U32(m);
  }
  return h;
}

Bytes BmpFile(const Dib& d) {
  Bytes info = InfoHeader(d);
  for (std::uint32_t c : d.palette) {
    // Each 0xRRGGBB entry is stored blue, green, red, followed by a zero byte except in the
    // 12-byte header's three-byte entries.
    info.U8(static_cast<int>(c)).U8(static_cast<int>(c >> 8)).U8(static_cast<int>(c >> 16));
    if (d.headerSize != 12) info.U8(0);
  }
  // For EightBitFixture the default offset is 14 + 40 + 12 = 66.
  const std::uint32_t offBits = d.offBits.value_or(14 + static_cast<std::uint32_t>(info.Size()));
  Bytes file;
  file.Raw({'B', 'M'}).U32(static_cast<std::uint32_t>(14 + info.Size() + d.pixels.Size()));
  file.U32(0).U32(offBits).Append(info).Append(d.pixels);
  return file;
}

// "(read)" stands out in a failed comparison when a file expected to fail is read.
std::string ErrorOf(std::span<const std::uint8_t> bytes) {
  try {
    ReadBmp(bytes);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(read)";
}

constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kGreen = RGB(0, 255, 0);
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kWhite = clWhite;
constexpr TColor kBlack = clBlack;
const std::vector<TColor> kColors = {kBlack, kWhite, kRed, kGreen, kBlue};
// Each character stands for the colour at the same position in kColors, so '.' is black, '#' white
// and 'R' red in the grids below.
constexpr char kLegend[] = ".#RGB";

// 8-bit 4 x 2, bottom row first in the file.
Dib EightBitFixture() {
  Dib d;
  d.width = 4;
  d.height = 2;
  d.palette = {0x000000, 0xFFFFFF, 0xFF0000};
  // Width 4 at 8 bits fills a 4-byte row exactly, so no padding bytes are needed.
  d.pixels = Bytes{0, 1, 2, 1, /*top row:*/ 2, 2, 0, 0};
  return d;
}

TEST(BmpRead, RowsAreStoredBottomUpUnlessTheHeightIsNegative) {
  Dib d = EightBitFixture();
  // Grids list the top row first, so the second row of the file, 2 2 0 0, appears first as "RR..".
  EXPECT_EQ(Grid(ReadBmp(BmpFile(d)), kLegend, kColors),
            (std::vector<std::string>{"RR..", ".#R#"}));
  d.height = -2;
  EXPECT_EQ(Grid(ReadBmp(BmpFile(d)), kLegend, kColors),
            (std::vector<std::string>{".#R#", "RR.."}));
}

TEST(BmpRead, ColourTablesThatAreShortMissingOrMisplaced) {
  Dib shortTable = EightBitFixture();
  // Index 0 is now white and indices 1 and 2 fall beyond the one-entry table: the top row 2 2 0 0
  // becomes "..##" and the bottom row 0 1 2 1 becomes "#...".
  shortTable.palette = {0xFFFFFF};
  shortTable.colorsUsed = 1;
  const Bitmap a = ReadBmp(BmpFile(shortTable));
  EXPECT_EQ(Grid(a, kLegend, kColors), (std::vector<std::string>{"..##", "#..."}))
      << "indices beyond the table read as black";
  EXPECT_EQ(a.Palette().size(), 3u);

  Dib noTable = EightBitFixture();
  noTable.palette.clear();
  noTable.colorsUsed = 0;
  // Pixel (1, 1) is bottom-row index 1 and pixel (0, 0) top-row index 2, each read as that gray
  // level.
  noTable.offBits = 14 + 40;  // the pixels follow the header at once
  const Bitmap b = ReadBmp(BmpFile(noTable));
  EXPECT_EQ(b.Pixel(1, 1), RGB(1, 1, 1)) << "a missing table reads as a gray ramp";
  EXPECT_EQ(b.Pixel(0, 0), RGB(2, 2, 2));

  Dib offsetIntoHeader = EightBitFixture();
  offsetIntoHeader.colorsUsed = 3;
  // Offset 20 lies inside the 40-byte info header that starts at 14; the pixels are taken from 14
  // + 40 + 3 * 4 = 66 instead.
  offsetIntoHeader.offBits = 20;
  EXPECT_EQ(ReadBmp(BmpFile(offsetIntoHeader)), ReadBmp(BmpFile(EightBitFixture())))
      << "an offset into the headers is taken as pixels right after the table";
}

TEST(BmpRead, BitFieldsScaleEveryChannelWidthToFullRange) {
  Dib d;
  d.width = 3;
  d.height = 1;
  d.bits = 16;
  d.compression = 3;
  d.masks = {0xC000, 0x3F00, 0x00FF};  // 2 bits red, 6 green, 8 blue
  // Three 2-byte pixels make 6 bytes, padded to 8. In 0x4080 the red bits hold 1 of 3, scaled to
  // 85; green holds 0; blue holds 0x80, which is 128.
  d.pixels = Bytes{}.U16(0xFFFF).U16(0x4080).U16(0x0000).Zeros(2);
  const Bitmap b = ReadBmp(BmpFile(d));
  ASSERT_EQ(b.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(b.Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(b.Pixel(1, 0), RGB(85, 0, 128));
  EXPECT_EQ(b.Pixel(2, 0), RGB(0, 0, 0));
}

TEST(BmpRead, AlphaIsKeptOnlyWhenItHoldsTransparency) {
  auto file = [](std::uint32_t compression, std::vector<std::uint32_t> masks, std::uint8_t alpha0,
                 std::uint8_t alpha1) {
    Dib d;
    d.width = 2;
    d.height = 1;
    d.bits = 32;
    d.compression = compression;
    // Four masks with compression 3 go into a 124-byte header; compression 6 keeps the 40-byte
    // header with the masks after it.
    d.headerSize = masks.size() == 4 && compression == 3 ? 124 : 40;
    d.masks = std::move(masks);
    // Stored bytes are blue, green, red, alpha, so the first pixel is RGB(0x10, 0x20, 0x30).
    d.pixels = Bytes{0x30, 0x20, 0x10, alpha0, 0x60, 0x50, 0x40, alpha1};
    return BmpFile(d);
  };
  const std::vector<std::uint32_t> withAlpha = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  const struct {
    const char* name;
    Bytes file;
    PixelFormat format;
  } cases[] = {
      {"V5 alpha mask, partly transparent", file(3, withAlpha, 0x80, 0xFF), PixelFormat::pf32bit},
      {"alpha bit fields", file(6, withAlpha, 0x00, 0x7F), PixelFormat::pf32bit},
      {"V5 alpha mask, all zero: never filled", file(3, withAlpha, 0, 0), PixelFormat::pf24bit},
      {"V5 alpha mask, all opaque", file(3, withAlpha, 0xFF, 0xFF), PixelFormat::pf24bit},
      {"plain 32 bits: the fourth byte is unused", file(0, {}, 0x80, 0x00), PixelFormat::pf24bit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap b = ReadBmp(c.file);
    EXPECT_EQ(b.Format(), c.format);
    EXPECT_EQ(b.Pixel(0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(b.Pixel(1, 0), RGB(0x40, 0x50, 0x60));
  }
  const Bitmap b = ReadBmp(cases[0].file);
  // The partly transparent file keeps each pixel's alpha as stored.
  EXPECT_EQ(test::RgbaAt(b, 0, 0).a, 0x80);
  EXPECT_EQ(test::RgbaAt(b, 1, 0).a, 0xFF);
}

TEST(BmpRead, RunLengthCodesWithMovesEarlyEndsAndOverlongRuns) {
  Dib d;
  d.width = 4;
  d.height = 3;
  d.compression = 1;
  d.palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
  d.pixels = Bytes{
      6, 2,              // bottom row: a run past the width is cut at the edge
      0, 0,              // end of row
      0, 3, 1, 3, 1, 0,  // middle row: three literal pixels, padded to an even count
      0, 2, 1, 1,        // move one right and one up: (0 + 3 + 1) is past the width
      1, 3,              // top row from x = 4: dropped
      0, 0,              // end of row: past the last row
      1, 2,              // ignored
  };
  // Pixels no code reaches read as index 0, which is black here.
  EXPECT_EQ(Grid(ReadBmp(BmpFile(d)), kLegend, kColors),
            (std::vector<std::string>{"....", "#G#.", "RRRR"}));

  Dib rle4;
  rle4.width = 5;
  rle4.height = 1;
  rle4.bits = 4;
  rle4.compression = 2;
  rle4.palette = d.palette;
  // A run of three, a move one right, then four literal pixels of which the data hold two.
  rle4.pixels = Bytes{3, 0x12, 0, 2, 1, 0, 0, 4, 0x30};
  const Bitmap b = ReadBmp(BmpFile(rle4));
  EXPECT_EQ(b.Format(), PixelFormat::pf4bit);
  EXPECT_EQ(Grid(b, kLegend, kColors), (std::vector<std::string>{"#R#.G"}));
}

TEST(BmpRead, DamagedFilesGiveClearErrors) {
  Dib tinyRle;
  tinyRle.width = 10000;
  tinyRle.height = 10000;
  tinyRle.compression = 1;
  tinyRle.palette = {0};
  // 0, 1 is the end-of-picture code, so the data end at once while the header claims 10000 x
  // 10000.
  tinyRle.pixels = Bytes{0, 1};

  Dib wrongDepthForRle = EightBitFixture();
  wrongDepthForRle.compression = 2;

  Dib splitMask;
  splitMask.bits = 16;
  splitMask.compression = 3;
  // The blue mask 0x15 has set bits with gaps between them.
  splitMask.masks = {0x7C00, 0x03E0, 0x0015};
  splitMask.pixels = Bytes{}.Zeros(8);

  Dib cmyk = EightBitFixture();
  cmyk.compression = 11;

  Dib wide = EightBitFixture();
  wide.width = 70000;

  Dib negativeWidth = EightBitFixture();
  negativeWidth.width = -4;

  Dib noRows = EightBitFixture();
  noRows.height = 0;

  Dib deep = EightBitFixture();
  deep.bits = 64;

  // 14 + 40 + 12 + 5 keeps the headers, the 12-byte table, the bottom row and one byte of the top
  // row; PutU32(10, 1000) moves the pixel offset past the end, and PutU32(14, 66) rewrites the
  // info header's size.
  const std::string cutShort = "The bitmap file is cut short.";
  const struct {
    const char* name;
    Bytes file;
    std::string error;
  } cases[] = {
      {"empty", Bytes{}, "The file is not a Windows bitmap."},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "The file is not a Windows bitmap."},
      {"file header only", BmpFile(EightBitFixture()).Truncate(14), cutShort},
      {"info header cut", BmpFile(EightBitFixture()).Truncate(30), cutShort},
      {"last row cut", BmpFile(EightBitFixture()).Truncate(14 + 40 + 12 + 5), cutShort},
      {"offset past the end", BmpFile(EightBitFixture()).PutU32(10, 1000), cutShort},
      {"RLE claiming a huge picture", BmpFile(tinyRle), cutShort},
      {"header of 66 bytes", BmpFile(EightBitFixture()).PutU32(14, 66),
       "Unsupported bitmap header."},
      {"RLE4 on 8 bits", BmpFile(wrongDepthForRle), "The bitmap file is damaged."},
      {"mask with a gap", BmpFile(splitMask), "The bitmap file is damaged."},
      {"CMYK", BmpFile(cmyk), "Unsupported bitmap compression."},
      {"64 bits", BmpFile(deep), "Unsupported bitmap bit depth."},
      {"negative width", BmpFile(negativeWidth), "The bitmap file is damaged."},
      {"no rows", BmpFile(noRows), "The bitmap file is damaged."},
      {"too wide", BmpFile(wide), "The picture is too large (70000 x 2 pixels)."},
  };
  for (const auto& c : cases) {
    // The texts must match exactly, so changing a reader message means changing the case here.
    EXPECT_EQ(ErrorOf(c.file), c.error) << c.name;
  }
}

TEST(BmpRead, OneLastRowWithoutItsPaddingStillReads) {
  Dib d = EightBitFixture();
  d.width = 3;
  // Width 3 gives a 4-byte stride: the bottom row has its pad byte, and the top row ends the file
  // after three bytes.
  d.pixels = Bytes{0, 1, 2, 0, 2, 2, 0};  // the top row lacks its padding byte
  EXPECT_EQ(Grid(ReadBmp(BmpFile(d)), kLegend, kColors), (std::vector<std::string>{"RR.", ".#R"}));
}

TEST(BmpRead, ReadingIntoAPictureReusesItAndReplacesItsPalette) {
  // The target starts larger and blue, so any leftover size or pixel would break the equality
  // below.
  Bitmap into = Bitmap::Filled(8, 8, kBlue);
  ReadBmp(BmpFile(EightBitFixture()), into);
  EXPECT_EQ(into, ReadBmp(BmpFile(EightBitFixture())));
  Dib otherTable = EightBitFixture();
  otherTable.palette = {0x00FF00, 0x0000FF, 0xFFFFFF};
  ReadBmp(BmpFile(otherTable), into);
  // Index 0 takes the new table's first entry, so the earlier palette is gone.
  EXPECT_EQ(into.Palette()[0], ToEntry(kGreen));
}

// ---------------------------------------------------------------------------------------------
// 24-bit files read straight from the file into the picture.

void WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(BmpFileRows, GiveWhatTheWholeFileReaderGives) {
  test::TempDir dir;
  std::mt19937 random(7);
  for (int width = 1; width <= 5; ++width) {
    for (int height : {1, 3, -1, -3}) {  // negative: top-down
      Dib d;
      d.bits = 24;
      d.width = width;
      d.height = height;
      // Worked stride: width 5 needs 15 bytes, and (15 + 3) / 4 * 4 = 16.
      const std::size_t stride = (3 * std::size_t(width) + 3) / 4 * 4;
      for (std::size_t i = 0; i < stride * std::size_t(std::abs(height)); ++i) {
        d.pixels.U8(static_cast<int>(random() & 255));
      }
      const Bytes file = BmpFile(d);
      WriteFile(dir / "rows.bmp", file);
      // A 9 x 9 blue target shows any row or size that is not overwritten.
      Bitmap direct = Bitmap::Filled(9, 9, kBlue);
      ASSERT_TRUE(ReadBmpFileRows(dir / "rows.bmp", direct)) << width << " x " << height;
      EXPECT_EQ(direct, ReadBmp(file)) << width << " x " << height;
      // Bytes after the last pixel of each row, up to the stride, must be zero.
      for (int y = 0; y < direct.Height(); ++y) {  // the row padding is cleared
        for (std::size_t i = 3 * std::size_t(width); i < direct.Stride(); ++i) {
          EXPECT_EQ(direct.Row(y)[i], 0) << width << " x " << height;
        }
      }
    }
  }
  // The last row without its padding is enough, as for the whole-file reader.
  Dib unpadded;
  unpadded.bits = 24;
  unpadded.width = 1;
  unpadded.height = 2;
  // One 24-bit pixel needs a 4-byte row: 1 2 3 0 is the padded bottom row, and 4 5 6 the top row
  // without its pad.
  unpadded.pixels = Bytes{1, 2, 3, 0, 4, 5, 6};
  WriteFile(dir / "unpadded.bmp", BmpFile(unpadded));
  Bitmap picture;
  ASSERT_TRUE(ReadBmpFileRows(dir / "unpadded.bmp", picture));
  EXPECT_EQ(picture, ReadBmp(BmpFile(unpadded)));

  // Everything else is left to the whole-file reader, which says what is wrong.
  Bytes cut = BmpFile(unpadded);
  // Dropping one more byte cuts into the last row's pixels, which is no longer enough.
  cut.Truncate(cut.Size() - 1);
  WriteFile(dir / "cut.bmp", cut);
  WriteFile(dir / "eight.bmp", BmpFile(EightBitFixture()));
  WriteFile(dir / "text.bmp", AsBytes("BM is not enough"));
  // A cut file, an 8-bit file, a text file and a missing file all answer false rather than
  // throwing.
  for (const char* name : {"cut.bmp", "eight.bmp", "text.bmp", "missing.bmp"}) {
    EXPECT_FALSE(ReadBmpFileRows(dir / name, picture)) << name;
  }
}

// A file cut while it is read gives the reader's error or the whole picture, never a crash
// and never rows from nowhere.
TEST(BmpFileRows, AFileThatShrinksWhileReadIsCutShort) {
  test::TempDir dir;
  // 1500 pixels of 24 bits make 4500-byte rows, about 4.5 MB in all, cut to 50000 bytes by the
  // other thread.
  const Bitmap whole = Bitmap::Filled(1500, 1000, RGB(1, 2, 3));
  const fs::path path = dir / "shrinking.bmp";
  int cut = 0;
  for (int round = 0; round < 20; ++round) {
    WriteFile(path, EncodeBmp(whole));
    std::thread truncate([&] { fs::resize_file(path, 50000); });
    Bitmap picture;
    try {
      // Depending on timing, the read sees the whole file, throws the cut-short error or answers
      // false; a false answer is not checked further.
      if (ReadBmpFileRows(path, picture)) {
        EXPECT_EQ(picture, whole);
      }
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "The bitmap file is cut short.");
      ++cut;
    }
    truncate.join();
  }
  // The count of rounds that saw the cut is recorded but not asserted, since it depends on timing.
  RecordProperty("cut", cut);
}

}  // namespace
}  // namespace quillo
