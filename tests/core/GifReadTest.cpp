/*
 * Tests the GIF reader: ReadGifStream parses a byte stream into sub-images with their extensions,
 * and FirstImageToBitmap or FirstImageToRgb turns the first one into an 8-bit paletted or a 24-bit
 * Bitmap. Test files come from the support writer, which either LZW-encodes pixel grids with
 * chosen options or stores raw data as given, so broken code streams, headers and truncations can
 * be fed in. Fixed cases cover interlacing, short and surplus data, palettes, extensions, progress
 * and the one-based byte arrays. A randomized test checks the decoder's pixels and error messages
 * against ReferenceDecode, a plain decoder written here.
 */
#include "pictures/GifRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "imaging/DrawOverColor.h"
#include "pictures/GifLzw.h"
#include "pictures/PictureFile.h"
#include "platform/Exception.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using test::Bytes;
using test::GifFileSpec;
using test::GifImage;
using test::LzwOptions;
using test::WriteGif;

// Rows of a paletted bitmap as hex digits, one character a pixel.
std::vector<std::string> Grid(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    // Only the low four bits show, so the tests that use Grid keep indices below 16.
    for (int x = 0; x < b.Width(); ++x) row += "0123456789abcdef"[b.Index(x, y) & 15];
    rows.push_back(row);
  }
  return rows;
}

// Pixels from a grid of hex digits.
std::vector<std::uint8_t> Pixels(const std::vector<std::string>& grid) {
  std::vector<std::uint8_t> out;
  for (const std::string& row : grid) {
    // Each character is read as one hex digit, so a grid names indices 0 to 15 only.
    for (char c : row)
      out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
  }
  return out;
}

GifImage ImageOf(const std::vector<std::string>& grid) {
  GifImage image;
  // Width comes from the first row, so the grid must be non-empty and every row that long.
  image.width = static_cast<int>(grid.front().size());
  image.height = static_cast<int>(grid.size());
  image.pixels = Pixels(grid);
  return image;
}

// An image whose data are the given codes, packed as a decoder reads them.
GifImage ImageWithCodes(int width, int height, int codeSize, const std::vector<int>& codes) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.codeSize = codeSize;
  // rawData has the writer store data as given instead of encoding pixels, so each code, valid or
  // not, is chosen by the test.
  image.rawData = true;
  image.data = test::PackCodes(codes, codeSize);
  return image;
}

GifFileSpec FileOf(GifImage image) {
  GifFileSpec spec;
  spec.images.push_back(std::move(image));
  return spec;
}

Bitmap Decode(const Bytes& bytes) {
  TGifFile gif;
  // Only the first image is converted; an Exception from reading or converting reaches the caller.
  gif.ReadGifStream(bytes);
  return gif.FirstImageToBitmap();
}

// The message of the exception that decoding raises, or "" when it succeeds.
std::string DecodeError(const Bytes& bytes) {
  try {
    // Only Exception is caught; any other exception type still fails the test.
    Decode(bytes);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(GifRead, RoundTripsWhatTheEncoderWrote) {
  struct Case {
    const char* name;
    int width, height, colors;
    bool interlaced;
    LzwOptions lzw;
    int blockSize;
  };
  const Case cases[] = {
      {"Plain", 13, 7, 4, false, {}, 255},
      {"Interlaced", 13, 21, 16, true, {}, 255},
      {"OneByteSubBlocks", 9, 5, 8, false, {}, 1},
      {"TableFillsAndClears", 200, 150, 256, false, {}, 255},
      {"FullTableKeptUntilTheEnd", 200, 150, 256, false, {.clearWhenFull = false}, 255},
      {"FullTableOnTwoColours", 300, 300, 2, true, {.clearWhenFull = false}, 255},
      {"ClearEveryFewCodes", 40, 30, 16, false, {.clearEvery = 5}, 255},
      {"RepeatedClearsAtStart", 10, 10, 4, false, {.extraClearsAtStart = 3}, 255},
      {"NoClearAtStart", 10, 10, 4, false, {.startWithClear = false}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding each case with 7 makes its pixels repeatable.
    std::mt19937 random(7);
    // Runs of one colour give long strings and codes that are not in the table yet.
    GifImage image;
    image.width = c.width;
    image.height = c.height;
    image.interlaced = c.interlaced;
    image.lzw = c.lzw;
    image.blockSize = c.blockSize;
    // A quarter of the draws add a run of 0 to 29 pixels of one colour, the others add one pixel;
    // the vector is then cut to width * height.
    while (image.pixels.size() < std::size_t(c.width * c.height)) {
      const auto color = static_cast<std::uint8_t>(random() % unsigned(c.colors));
      image.pixels.insert(image.pixels.end(), random() % 4 == 0 ? random() % 30 : 1, color);
    }
    image.pixels.resize(std::size_t(c.width * c.height));

    // The cases vary the encoder: interlacing, one-byte sub-blocks, a table that fills and clears
    // or stays full, clears every few codes, and repeated or no clears at the start. Every pixel
    // must come back unchanged.
    const Bitmap b = Decode(WriteGif(FileOf(image)));
    ASSERT_EQ(b.Width(), c.width);
    ASSERT_EQ(b.Height(), c.height);
    ASSERT_EQ(b.Format(), PixelFormat::pf8bit);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(b.Index(x, y), image.pixels[std::size_t(y * c.width + x)]) << x << "," << y;
      }
    }
  }
}

TEST(GifRead, InterlacedRowsGoToTheirPasses) {
  // The data hold the rows in file order; height 3 has no row in the second pass.
  GifImage image = ImageOf({"000", "111", "222"});
  image.rawData = true;
  // The rows are encoded in the given order, so file row 1 (111) lands at image row 2 and file row
  // 2 at image row 1.
  image.data = test::EncodeLzw(image.pixels, 2);
  image.interlaced = true;
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(image)))), (std::vector<std::string>{"000", "222", "111"}));

  // Height 10: passes 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9.
  GifImage tall = ImageOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  tall.rawData = true;
  // Code size 2 has only literals 0 to 3, so indices up to 9 need code size 4.
  tall.codeSize = 4;
  tall.data = test::EncodeLzw(tall.pixels, 4);
  tall.interlaced = true;
  // Each image row shows the file row stored there: file row 1 is the second of pass 0, at row 8,
  // and file row 5 is the first odd row, row 1.
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(tall)))),
            (std::vector<std::string>{"0", "5", "3", "6", "2", "7", "4", "8", "1", "9"}));
}

TEST(GifRead, DataThatEndEarlyLeaveTheRestAtIndexZero) {
  const std::vector<std::string> full = {"1231", "3213", "2222"};
  const std::vector<std::string> expected = {"1231", "0000", "0000"};
  // Codes for the first row and a half, without an end code: the half row is not kept.
  GifImage image = ImageOf(full);
  image.rawData = true;
  image.data = test::EncodeLzw(std::vector<std::uint8_t>{1, 2, 3, 1, 3, 2}, 2, {.endCode = false});
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(image)))), expected) << "missing end code";

  // The same with an end code.
  image.data = test::EncodeLzw(std::vector<std::uint8_t>{1, 2, 3, 1, 3, 2}, 2);
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(image)))), expected) << "early end code";

  // The file itself ends inside the data.
  GifImage whole = ImageOf(full);
  whole.lzw.endCode = false;
  Bytes cut = WriteGif(FileOf(whole));
  cut.resize(cut.size() - 5);  // trailer, terminator block and the last three data bytes
  // The last sub-block now claims bytes the file lacks; decoding must not throw, and the row
  // completed before the cut is kept.
  const Bitmap b = Decode(cut);
  EXPECT_EQ(Grid(b)[0], "1231");
  EXPECT_EQ(Grid(b)[2], "0000");

  // Interlaced: rows 0 and 2 come first in the file.
  GifImage interlaced = ImageOf({"11", "33", "22"});
  interlaced.interlaced = true;
  interlaced.rawData = true;
  // Five pixels: 1, 1 fill file row 0 (image row 0), 2, 2 fill file row 1, which goes to image row
  // 2, and the lone 3 is half of image row 1, so that row stays 00.
  interlaced.data = test::EncodeLzw(std::vector<std::uint8_t>{1, 1, 2, 2, 3}, 2);
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(interlaced)))),
            (std::vector<std::string>{"11", "00", "22"}));
}

TEST(GifRead, DataBeyondTheLastRowAreIgnored) {
  GifImage image = ImageOf({"12", "21"});
  image.rawData = true;
  // Three rows of data for two, and a code no decoder knows after them.
  image.data = test::PackCodes({4, 1, 2, 2, 1, 3, 3, 4095}, 2);
  // Code 4 is the clear code. The literals after it fill both rows with some left over, and
  // decoding stops at the second full row, so the surplus and code 4095 raise no error.
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(image)))), (std::vector<std::string>{"12", "21"}));
}

TEST(GifRead, CodesRightAfterAClear) {
  // Clear code 4, end code 5. After a clear, further clears are skipped and a code that is
  // not a literal is taken as 0.
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(ImageWithCodes(4, 1, 2, {4, 4, 7, 1, 4, 6, 3, 5}))))),
            (std::vector<std::string>{"0103"}));
  // A code equal to the next free one: the previous string and its own first byte (6 = "22").
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(ImageWithCodes(6, 1, 2, {4, 2, 6, 7, 5}))))),
            (std::vector<std::string>{"222222"}));
}

TEST(GifRead, BrokenDataFailWithTheirMessage) {
  struct Case {
    const char* name;
    GifImage image;
    std::string message;
  };
  GifImage noData = ImageOf({"11"});
  noData.rawData = true;
  GifImage huge = ImageOf({"11"});
  huge.width = huge.height = 65535;
  // Code sizes 1 and 10 lie outside 2 to 9. An end code as the first code, at the start or after a
  // clear, is Bad code. So is 7 after a clear and 1, because the next free code is still 6. huge
  // asks for 65535 x 65535 pixels.
  const Case cases[] = {
      {"CodeSizeOne", ImageWithCodes(2, 1, 1, {2, 1, 1, 3}), "Bad code Size"},
      {"CodeSizeTen", ImageWithCodes(2, 1, 10, {1024, 1, 1, 1025}), "Bad code Size"},
      {"EndRightAfterClear", ImageWithCodes(2, 1, 2, {4, 5}), "Bad code"},
      {"EndAtTheStart", ImageWithCodes(2, 1, 2, {5}), "Bad code"},
      {"CodeAboveNextFree", ImageWithCodes(4, 1, 2, {4, 1, 7, 5}), "Bad code"},
      {"NoDataBlock", noData, "The GIF image holds no picture data."},
      {"AbsurdSize", huge, "The picture is too large (65535 x 65535 pixels)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeError(WriteGif(FileOf(c.image))), c.message) << c.name;
  }

  TGifFile bounded;
  // MaxPixels caps width * height while reading: a 100 x 1 image is over 99 and throws.
  bounded.MaxPixels = 99;
  GifImage wide = ImageOf({"1"});
  wide.width = 100;
  EXPECT_THROW(bounded.ReadGifStream(WriteGif(FileOf(wide))), Exception);
}

TEST(GifRead, CodeSizeNineKeepsTheLowByteOfLiterals) {
  // Clear 512, end 513, codes start 10 bits wide.
  EXPECT_EQ(Grid(Decode(WriteGif(FileOf(ImageWithCodes(3, 1, 9, {512, 1, 258, 1, 513}))))),
            (std::vector<std::string>{"121"}));
}

TEST(GifRead, VersionIsCheckedAndSignatureIsNot) {
  GifFileSpec spec = FileOf(ImageOf({"1"}));
  for (const char* version : {"87a", "89a", "87A", "89A"}) {
    spec.version = version;
    // 87a and 89a are accepted in either letter case.
    EXPECT_EQ(DecodeError(WriteGif(spec)), "") << version;
  }
  // Any other version fails with the generic read message, as do a stream that ends inside the
  // header and an empty one. The signature is not compared, so XYZ still reads.
  for (const char* version : {"88a", "89b", "9a", ""}) {
    spec.version = version;
    EXPECT_EQ(DecodeError(WriteGif(spec)), "Image read error") << version;
  }
  spec.version = "89a";
  spec.signature = "XYZ";
  EXPECT_EQ(Grid(Decode(WriteGif(spec))), std::vector<std::string>{"1"});
  EXPECT_EQ(DecodeError(Bytes{'G', 'I', 'F', '8'}), "Image read error");
  EXPECT_EQ(DecodeError(Bytes{}), "Image read error");
}

TEST(GifRead, PaletteComesFromTheTableInUse) {
  const PaletteEntry black{0, 0, 0}, white{255, 255, 255};
  struct Case {
    const char* name;
    std::vector<PaletteEntry> global, local;
    std::vector<PaletteEntry> expectedStart;  // palette entries 0, 1, 2, ...
  };
  const auto four = test::TestPalette(4);
  const Case cases[] = {
      {"NoTables", {}, {}, {black, white, black}},
      {"GlobalOnly", four, {}, {four[0], four[1], four[2], four[3], black}},
      {"LocalWins", test::TestPalette(2), four, {four[0], four[1], four[2], four[3], black}},
      // A local table starts with the contents chosen by the global table's size.
      {"LocalAfterSixteen",
       test::TestPalette(16),
       four,
       {four[0], four[1], four[2], four[3], {0, 0, 128}}},
      {"LocalAfterGrayRamp",
       test::TestPalette(256),
       test::TestPalette(2),
       {test::TestPalette(2)[0], test::TestPalette(2)[1], {2, 2, 2}}},
  };
  // The bitmap palette has 256 entries in every case: the table in use, then the starting
  // contents. With a 256-entry global table, entry 2 of those contents is 2, 2, 2, which
  // LocalAfterGrayRamp expects after a two-entry local table.
  for (const Case& c : cases) {
    GifFileSpec spec = FileOf(ImageOf({"01", "10"}));
    spec.globalTable = c.global;
    spec.images[0].localTable = c.local;
    const Bitmap b = Decode(WriteGif(spec));
    ASSERT_EQ(b.Palette().size(), 256u) << c.name;
    for (std::size_t i = 0; i < c.expectedStart.size(); ++i) {
      EXPECT_EQ(b.Palette()[i], c.expectedStart[i]) << c.name << " entry " << i;
    }
  }
}

// The 24-bit picture is the 8-bit one drawn over a colour, also where the layout differs
// (interlaced rows, a local table) and where indices reach beyond the table in use (they take
// the table's starting contents, as the 8-bit palette holds them).
TEST(GifRead, RgbPictureIsThePalettedOneOverAColour) {
  struct Case {
    const char* name;
    GifFileSpec spec;
  };
  GifImage photo;
  photo.width = 67;
  photo.height = 45;
  photo.pixels = test::PhotoLikeIndices(photo.width, photo.height, 3);
  GifImage interlaced = photo;
  interlaced.interlaced = true;
  GifImage local = ImageOf({"0123", "3210", "1111"});
  local.localTable = test::TestPalette(4);
  GifFileSpec beyond = FileOf(ImageOf({"0127", "7654"}));
  beyond.globalTable = test::TestPalette(4);  // 4 to 7 lie beyond it
  GifFileSpec photoFile = FileOf(photo);
  photoFile.globalTable = test::TestPalette(256);
  GifFileSpec interlacedFile = FileOf(interlaced);
  interlacedFile.globalTable = test::TestPalette(256);
  GifFileSpec localFile = FileOf(local);
  localFile.globalTable = test::TestPalette(16);
  const Case cases[] = {{"Photo", photoFile},
                        {"Interlaced", interlacedFile},
                        {"LocalTable", localFile},
                        {"BeyondTheTable", beyond},
                        {"NoTable", FileOf(ImageOf({"01", "10"}))}};
  test::TempDir dir;
  for (const Case& c : cases) {
    const Bytes bytes = WriteGif(c.spec);
    TGifFile gif;
    gif.ReadGifStream(bytes);
    const Bitmap rgb = gif.FirstImageToRgb();
    const Bitmap paletted = gif.FirstImageToBitmap();
    // The 24-bit picture must equal the paletted one drawn over white, pixel for pixel.
    EXPECT_EQ(rgb, DrawOverColor(paletted, clWhite)) << c.name;

    test::WriteFileBytes(dir / "picture.gif", std::string(bytes.begin(), bytes.end()));
    Bitmap loaded;
    // Through LoadPictureFile, GifColors::kDirect gives the 24-bit picture and the default gives
    // the paletted one.
    ASSERT_TRUE(LoadPictureFile(dir / "picture.gif", loaded, {}, GifColors::kDirect));
    EXPECT_EQ(loaded, rgb) << c.name;
    ASSERT_TRUE(LoadPictureFile(dir / "picture.gif", loaded));
    EXPECT_EQ(loaded, paletted) << c.name;
  }
}

TEST(GifRead, ColorTableStartingContents) {
  struct Case {
    int size;
    std::size_t index;
    PaletteEntry entry;
  };
  const Case cases[] = {{0, 1, {255, 255, 255}},     {2, 0, {0, 0, 0}},
                        {2, 1, {255, 255, 255}},     {16, 1, {128, 0, 0}},
                        {16, 8, {192, 192, 192}},    {16, 15, {255, 255, 255}},
                        {256, 200, {200, 200, 200}}, {8, 1, {0, 0, 0}}};
  for (const Case& c : cases) {
    // A new table is filled with contents chosen by its size alone: size 16 has 128, 0, 0 at index
    // 1, size 8 has black there, and size 0 still has white at index 1.
    const TColorTable table(c.size);
    EXPECT_EQ(table.Count, c.size);
    EXPECT_EQ(table.Entries[c.index], c.entry) << "size " << c.size << " entry " << c.index;
  }
}

TEST(GifRead, AnimatedFileGivesItsFirstFrame) {
  GifFileSpec spec;
  spec.screenWidth = 10;
  spec.screenHeight = 10;
  spec.globalTable = test::TestPalette(4);
  GifImage first = ImageOf({"123", "321"});
  first.left = 2;
  first.top = 3;
  first.extensions = test::LoopingApplicationExtension();
  const Bytes control = test::GraphicControlExtension(1, 10, 2);
  first.extensions.insert(first.extensions.end(), control.begin(), control.end());
  GifImage second = ImageOf({"3333", "3333", "3333"});
  second.extensions = test::CommentExtension("frame two");
  const Bytes text = test::PlainTextExtension("hello");
  second.extensions.insert(second.extensions.end(), text.begin(), text.end());
  spec.images = {first, second};

  TGifFile gif;
  gif.ReadGifStream(WriteGif(spec));
  ASSERT_EQ(gif.Images.size(), 2u);
  EXPECT_EQ(gif.Images[0]->Extensions.size(), 2u);
  EXPECT_EQ(gif.Images[0]->Extensions[0].Kind, TExtensionKind::ekApplication);
  EXPECT_EQ(gif.Images[0]->Extensions[1].Kind, TExtensionKind::ekGraphicControl);
  EXPECT_EQ(gif.Images[0]->Extensions[1].Fixed.size(), 6u);
  ASSERT_EQ(gif.Images[1]->Extensions.size(), 2u);
  EXPECT_EQ(gif.Images[1]->Extensions[1].Kind, TExtensionKind::ekPlainText);
  EXPECT_EQ(gif.Images[1]->Extensions[1].Fixed.size(), 13u);
  // The comment's text comes back as the first sub-block of its extension.
  const auto comment = gif.Images[1]->Extensions[0].Blocks.Block(0);
  EXPECT_EQ(std::string(comment.begin(), comment.end()), "frame two");
  // Reading leaves the second image undecoded until DecodePixels is called.
  EXPECT_FALSE(gif.Images[1]->Decoded());

  // Own size, not the screen's; the transparent index shows its table colour.
  const Bitmap b = gif.FirstImageToBitmap();
  EXPECT_EQ(Grid(b), (std::vector<std::string>{"123", "321"}));
  // Pixel (0, 0) has index 1 and shows entry 1 of the global table.
  EXPECT_EQ(b.Pixel(0, 0), ToColor(test::TestPalette(4)[1]));

  gif.Images[1]->DecodePixels();
  // GetRow and Item count from one, so row 3, item 4 is the bottom-right pixel of the 4 x 3 second
  // frame.
  EXPECT_EQ(gif.Images[1]->Pixels.GetRow(3).Item(4), 3);
}

TEST(GifRead, TruncatedOrOddFilesEndTheSequence) {
  GifFileSpec spec = FileOf(ImageOf({"12"}));
  spec.images.push_back(ImageOf({"2"}));
  spec.images[1].extensions = test::CommentExtension("a comment long enough to be cut");
  const Bytes whole = WriteGif(spec);
  GifFileSpec firstOnly = FileOf(spec.images[0]);
  firstOnly.trailer = false;
  // The first image alone, without trailer, is exactly the bytes before the second image's comment
  // extension, so secondStart is where that extension begins.
  const std::size_t secondStart = WriteGif(firstOnly).size();

  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t images;
  };
  auto cutAt = [&](std::size_t size) {
    return Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(size));
  };
  Bytes stray = cutAt(secondStart);
  // After the first image, x introduces no known block, so the comma and zeros after it are not
  // read as an image.
  stray.insert(stray.end(), {'x', ',', 0, 0});
  const Case cases[] = {
      {"Whole", whole, 2},
      {"InsideComment", cutAt(secondStart + 10), 1},
      {"AfterIntroducer", cutAt(secondStart + 1), 1},
      {"NoTrailer", cutAt(whole.size() - 1), 2},
      // A byte that starts nothing known ends the file.
      {"StrayByte", stray, 1},
  };
  for (const Case& c : cases) {
    TGifFile gif;
    // No case throws: reading stops at the cut or at the unknown byte and keeps each image read
    // before it.
    ASSERT_NO_THROW(gif.ReadGifStream(c.bytes)) << c.name;
    EXPECT_EQ(gif.Images.size(), c.images) << c.name;
    EXPECT_EQ(Grid(gif.FirstImageToBitmap()), std::vector<std::string>{"12"}) << c.name;
  }
}

TEST(GifRead, FilesWithoutAnImage) {
  GifFileSpec spec;
  spec.globalTable = test::TestPalette(2);
  // A header and table with no image fail at reading.
  EXPECT_EQ(DecodeError(WriteGif(spec)), "The GIF file holds no image.");

  // Truncated inside an extension before any image.
  Bytes comment = WriteGif(spec);
  // pop_back removes the trailer and end() - 2 drops the extension's last two bytes, so the file
  // ends inside the comment.
  comment.pop_back();
  const Bytes block = test::CommentExtension("cut");
  comment.insert(comment.end(), block.begin(), block.end() - 2);
  EXPECT_EQ(DecodeError(comment), "The GIF file holds no image.");

  Bytes unknown = WriteGif(spec);
  // An extension introducer with label 0x2C goes before the trailer; the message gives the label
  // in hex after a CRLF.
  unknown.insert(unknown.end() - 1, {'!', 0x2C, 0});
  EXPECT_EQ(DecodeError(unknown), "Unrecognized extension block.\r\nCode = $2C");
}

TEST(GifRead, ReportsProgressRowByRow) {
  GifImage image = ImageOf({"1111", "2222", "3333", "0000", "1212"});
  TGifFile gif;
  std::vector<int> reported;
  // Each call gets the rows done so far and the total height.
  gif.OnProgress = [&](int rows, int total) {
    EXPECT_EQ(total, 5);
    reported.push_back(rows);
  };
  gif.ReadGifStream(WriteGif(FileOf(image)));
  ASSERT_FALSE(reported.empty());
  // The counts may repeat but never fall, and the last one is the full height of five rows.
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  EXPECT_EQ(reported.back(), 5);
}

TEST(GifRead, ReadsFiles) {
  test::TempDir dir;
  const Bytes gif = WriteGif(FileOf(ImageOf({"01", "10"})));
  test::WriteFileBytes(dir / "a.gif", std::string(gif.begin(), gif.end()));
  test::WriteFileBytes(dir / "text.bmp", "This is not a picture.\n");

  TGifFile file;
  file.ReadGifFile((dir / "a.gif").string());
  EXPECT_EQ(Grid(file.FirstImageToBitmap()), (std::vector<std::string>{"01", "10"}));

  TGifFile text;
  // The inner handler checks the message and rethrows, so EXPECT_THROW still sees the Exception.
  EXPECT_THROW(
      {
        try {
          text.ReadGifFile((dir / "text.bmp").string());
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Image read error");
          throw;
        }
      },
      Exception);
  TGifFile missing;
  EXPECT_THROW(missing.ReadGifFile((dir / "none.gif").string()), Exception);
}

// A plain decoder to check the fast one against: a table of prefix codes and last bytes,
// strings expanded through a stack into a row buffer, each full row stored at the row the
// interlace passes choose.
std::vector<std::uint8_t> ReferenceDecode(std::span<const std::uint8_t> data, int codeSize,
                                          int width, int height, bool interlaced) {
  std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height), 0);
  // These are the limits and message the program's decoder must match. Pixels start at 0, so rows
  // never filled read as index 0.
  if (codeSize < 2 || codeSize > 9) throw Exception("Bad code Size");
  const int clear = 1 << codeSize, end = clear + 1;
  std::size_t bit = 0;
  // Codes are read least significant bit first across bytes: with 3-bit codes, the third code
  // takes bits 6 and 7 of byte 0 and bit 0 of byte 1. A code that would run past the data ends
  // decoding without an error.
  auto readCode = [&](int bits, int& code) {
    if (bit + std::size_t(bits) > data.size() * 8) return false;
    code = 0;
    for (int i = 0; i < bits; ++i, ++bit) code |= (data[bit / 8] >> (bit % 8) & 1) << i;
    return true;
  };
  // Interlace passes start at rows 0, 4, 2 and 1 and step by 8, 8, 4 and 2.
  const int passStart[] = {0, 4, 2, 1}, passStep[] = {8, 8, 4, 2};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  int x = 0, y = 0, pass = 0, rowsDone = 0;
  // A row is copied out only when full, so a partial last row is never stored; once height rows
  // are done, further bytes are dropped.
  auto put = [&](std::uint8_t b) {
    if (rowsDone == height) return;
    row[std::size_t(x++)] = b;
    if (x < width) return;
    std::copy(row.begin(), row.end(), pixels.begin() + std::ptrdiff_t(y) * width);
    x = 0;
    ++rowsDone;
    if (!interlaced) {
      ++y;
      return;
    }
    // Past the bottom, move on to the next pass whose start lies inside: with height 3, pass 1
    // (start 4) is skipped, and row 2 of pass 2 follows row 0.
    y += passStep[pass];
    while (y >= height && pass < 3) y = passStart[++pass];
  };
  // Each entry above end is an earlier code (prefix) plus one byte (suffix); 4096 entries is the
  // 12-bit limit.
  std::vector<int> prefix(4096), suffix(4096);
  std::vector<std::uint8_t> stack;
  int bits = 0, next = 0, previous = -1, code = 0;
  // A clear restores width codeSize + 1 and first free code clear + 2, and forgets the previous
  // code.
  auto reset = [&] {
    bits = codeSize + 1;
    next = clear + 2;
    previous = -1;
  };
  reset();
  // A zero-width image has no row to fill, so no code is read.
  if (width == 0) return pixels;
  while (rowsDone < height && readCode(bits, code)) {
    if (code == clear) {
      reset();
      continue;
    }
    // First code after a clear or at the start: an end code is an error, an undefined code reads
    // as literal 0, and no entry is added.
    if (previous < 0) {
      if (code == end) throw Exception("Bad code");
      if (code >= next) code = 0;
      put(static_cast<std::uint8_t>(code));
      previous = code;
      continue;
    }
    // Otherwise an end code stops decoding normally, and a code above next is an error.
    if (code == end) break;
    if (code > next) throw Exception("Bad code");
    stack.clear();
    // A code equal to next is not yet defined: its string is previous's string plus that string's
    // first byte. So the walk starts at previous, and the first byte is put once more below.
    int c = code == next ? previous : code;
    // Bytes are collected from last to first while walking prefixes down to a literal, then put in
    // reverse.
    while (c > end) {
      stack.push_back(static_cast<std::uint8_t>(suffix[c]));
      c = prefix[c];
    }
    // The literal at the root is the first byte; the cast keeps the low byte of literals above 255
    // at code size 9.
    const auto first = static_cast<std::uint8_t>(c);
    stack.push_back(first);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) put(*it);
    if (code == next) put(first);
    // At 4096 entries no more are added, and the width stays at 12 until a clear. The width grows
    // when next reaches 1 << bits: with code size 2 it goes from 3 to 4 bits when next becomes 8.
    if (next < 4096) {
      prefix[next] = previous;
      suffix[next] = first;
      ++next;
      if (next == 1 << bits && bits < 12) ++bits;
    }
    previous = code;
  }
  return pixels;
}

// Random images with random encoder options, some data cut short or with bits flipped, read
// by the program's decoder and by the plain one: the same pixels or the same error.
TEST(GifRead, FastDecoderMatchesThePlainOne) {
  // QUILLO_SEED=n replays a failure.
  const char* seedText = std::getenv("QUILLO_SEED");
  // The default seed makes runs repeatable; every failure message prints the seed and round.
  const unsigned seed = seedText ? unsigned(std::stoul(seedText)) : 20240611u;
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    // Large ones fill the code table.
    const bool large = pick(0, 5) == 0;
    // One round in six (pick(0, 5) == 0) is large, up to 400 x 300.
    const int width = pick(1, large ? 400 : 40), height = pick(1, large ? 300 : 40);
    // Code size 9 comes up in one round of 16, otherwise 2 to 8.
    const int codeSize = pick(0, 15) == 0 ? 9 : pick(2, 8);
    const bool interlaced = pick(0, 1) == 1;
    // Colours stay within 1 << codeSize, capped at 256, so every index is a literal; code size 2
    // allows 4.
    const int colors =
        std::min(1 << std::min(codeSize, 8), pick(0, large ? 1 : 5) == 0 ? 256 : pick(2, 8));
    LzwOptions lzw;
    // Encoder options are drawn per round: a clear at the start in five rounds of six, extra
    // clears, periodic clears, clearing when full, and the end code in three rounds of four.
    lzw.startWithClear = pick(0, 5) != 0;
    lzw.extraClearsAtStart = pick(0, 5) == 0 ? pick(1, 3) : 0;
    lzw.clearEvery = pick(0, 5) == 0 ? pick(1, 60) : 0;
    lzw.clearWhenFull = pick(0, 1) == 1;
    lzw.endCode = pick(0, 3) != 0;

    // Sometimes fewer or more pixels than the image holds.
    std::size_t count = std::size_t(width) * std::size_t(height);
    // One round in five draws a count from 0 to twice the image size, so data run short or long.
    if (pick(0, 4) == 0) count = std::size_t(pick(0, int(count) * 2));
    std::vector<std::uint8_t> indices;
    while (indices.size() < count) {
      const auto color = static_cast<std::uint8_t>(pick(0, colors - 1));
      indices.insert(indices.end(), std::size_t(pick(0, 3) == 0 ? pick(1, 40) : 1), color);
    }
    indices.resize(count);
    Bytes data = test::EncodeLzw(indices, codeSize, lzw);
    // In one round of four the data are cut to a random length, and independently in one of four
    // they get 1 to 4 bit flips, so both decoders meet missing and invalid codes.
    if (!data.empty() && pick(0, 3) == 0) data.resize(std::size_t(pick(1, int(data.size()))));
    if (!data.empty() && pick(0, 3) == 0) {
      for (int flips = pick(1, 4); flips > 0; --flips) {
        data[std::size_t(pick(0, int(data.size()) - 1))] ^= std::uint8_t(1 << pick(0, 7));
      }
    }

    if (data.empty()) data = {0};  // an image needs one data block

    std::string expectedError, actualError;
    std::vector<std::uint8_t> expected, actual;
    // Whatever the reference does, give pixels or an error message, the program's decoder must do
    // the same.
    try {
      expected = ReferenceDecode(data, codeSize, width, height, interlaced);
    } catch (const Exception& e) {
      expectedError = e.what();
    }
    GifImage image;
    image.width = width;
    image.height = height;
    image.codeSize = codeSize;
    image.interlaced = interlaced;
    image.rawData = true;
    image.data = data;
    // A random sub-block size of 1 to 255 splits the codes across blocks at varying places.
    image.blockSize = pick(1, 255);
    try {
      const Bitmap b = Decode(WriteGif(FileOf(image)));
      // Rows are gathered into one array laid out like the reference output.
      for (int y = 0; y < height; ++y) actual.insert(actual.end(), b.Row(y), b.Row(y) + width);
    } catch (const Exception& e) {
      actualError = e.what();
    }
    ASSERT_EQ(actualError, expectedError) << "seed " << seed << " round " << round;
    ASSERT_EQ(actual.size(), expected.size()) << "seed " << seed << " round " << round;
    // The first differing pixel's offset gives x = at % width and y = at / width for the message.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (mismatch.first != actual.end()) {
      const auto at = mismatch.first - actual.begin();
      FAIL() << "seed " << seed << " round " << round << ": " << width << "x" << height
             << " code size " << codeSize << (interlaced ? " interlaced" : "") << ", pixel ("
             << at % width << ", " << at / width << ") is " << int(*mismatch.first) << ", expected "
             << int(*mismatch.second);
    }
  }
}

TEST(GifByteArrays, IndicesCountFromOne) {
  TByteArray2D matrix(3, 2);
  // Items run from 1 to the length; 0 and length + 1 throw.
  TBigByteArray row(3);
  row.SetItem(1, 7);
  row.SetItem(3, 9);
  // After SetRow, row 2 reads back 7 and 9; row 1 was never set and reads 0.
  matrix.SetRow(2, row);
  EXPECT_EQ(matrix.GetRow(2).Item(1), 7);
  EXPECT_EQ(matrix.GetRow(2).Item(3), 9);
  EXPECT_EQ(matrix.GetRow(1).Item(3), 0);

  auto message = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  };
  const std::string outOfBounds = "Dynamic array index out of bounds";
  EXPECT_EQ(message([&] { row.SetItem(0, 1); }), outOfBounds);
  EXPECT_EQ(message([&] { row.Item(4); }), outOfBounds);
  EXPECT_EQ(message([&] { matrix.GetRow(3); }), outOfBounds);
  // A row whose length differs from the matrix's is refused.
  EXPECT_EQ(message([&] { matrix.SetRow(1, TBigByteArray(2)); }),
            "Row doesn't have equal number of elements as Matrix row");
  // SIZE_MAX / 2 rows of 3 bytes overflow size_t, and the message must report SIZE_MAX as the
  // requested size.
  EXPECT_EQ(message([&] { TByteArray2D(SIZE_MAX / 2, 3); }),
            "error in TBigByteArray.create: Not enough contiguous memory available\n\r"
            " requested memory block: " +
                std::to_string(SIZE_MAX) + " bytes");
  TGifFile owner;
  // The colour count must be a power of two; 3 is refused.
  EXPECT_EQ(message([&] { TGifSubImage(3, owner); }),
            "Number of colors (3) wrong; must be a power of 2");
}

}  // namespace
}  // namespace quillo
