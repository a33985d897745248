/*
 * Tests the JPEG encoder, reader and file functions through round trips, a byte-for-byte
 * comparison with cjpeg, and streamed writing with its failures. It also covers codings and colour
 * spaces written by libjpeg directly, Exif orientation, damaged and truncated input, and
 * pixel-count limits. TestPicture supplies gradients with a blocky blue pattern, and MaxDifference
 * measures the worst channel error between two pictures. EncodeRaw drives libjpeg's compressor
 * into memory and lets a callback adjust its settings first.
 */
#include "pictures/JpegCodec.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <jpeglib.h>

#include "platform/Exception.h"
#include "platform/FileBytes.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture with smooth areas and hard edges, so that every decoder stage has work.
Bitmap TestPicture(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red rises from 0 at the first column to 255 at the last; max(1, ...) keeps width 1 from
      // dividing by zero.
      const auto r = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      const auto g = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      // Blue alternates between 30 and 220 in 8 x 8 blocks, giving hard edges.
      const auto blue = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 220 : 30);
      b.SetPixel(x, y, RGB(r, g, blue));
    }
  }
  return b;
}

// Walks a's size, so b must be at least as large; returns the largest absolute red, green or blue
// difference.
int MaxDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const TColor p = a.Pixel(x, y), q = b.Pixel(x, y);
      worst = std::max({worst, std::abs(RedOf(p) - RedOf(q)), std::abs(GreenOf(p) - GreenOf(q)),
                        std::abs(BlueOf(p) - BlueOf(q))});
    }
  }
  return worst;
}

// Writes a JPEG with libjpeg directly, for the kinds of file the program only reads.
struct RawImage {
  int width, height, components;
  J_COLOR_SPACE space;
  // Gives component c of pixel (x, y); components and space must agree.
  std::function<std::uint8_t(int x, int y, int c)> sample;
};

Bytes EncodeRaw(const RawImage& image, const std::function<void(jpeg_compress_struct&)>& tune) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows buffer itself, and the bytes are copied out and freed once
  // compression ends.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = image.components;
  cinfo.in_color_space = image.space;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  tune(cinfo);
  // Full-resolution colour, so that the sharp edges of the test pictures stay sharp.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // One interleaved scanline: for RGB, pixel x occupies bytes 3x to 3x + 2.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width * image.components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < image.components; ++c)
        row[x * image.components + c] = image.sample(x, y, c);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// The sizes include 1 x 1 and widths and heights that are not multiples of 8.
TEST(Jpeg, RoundTripKeepsSizeAndColoursClose) {
  for (auto [w, h] : {std::pair{1, 1}, {17, 9}, {64, 48}, {3, 200}}) {
    const Bitmap picture = TestPicture(w, h);
    const Bitmap back = ReadJpeg(EncodeJpeg(picture));
    ASSERT_EQ(back.Width(), w);
    ASSERT_EQ(back.Height(), h);
    EXPECT_EQ(back.Format(), PixelFormat::pf24bit);
    EXPECT_LT(MaxDifference(back, picture), 90) << w << " x " << h;
  }
  // A flat colour has no edges to blur, so it must come back within 3 per channel.
  const Bitmap flat = Bitmap::Filled(16, 16, RGB(200, 40, 90));
  EXPECT_LE(MaxDifference(ReadJpeg(EncodeJpeg(flat)), flat), 3);
}

TEST(Jpeg, PalettedPicturesAreEncodedByTheirColours) {
  Bitmap mono(16, 16, PixelFormat::pf1bit);
  mono.Palette() = {{255, 255, 255}, {0, 0, 0}};
  const Bitmap back = ReadJpeg(EncodeJpeg(mono));
  // Read as a raw index, 0 would be black; a bright red channel shows that the palette colour was
  // encoded.
  EXPECT_GT(RedOf(back.Pixel(5, 5)), 250);  // index 0 is white here
}

// The writer must produce exactly what libjpeg-turbo's own cjpeg writes at quality 75.
TEST(Jpeg, WritesTheBytesOfCjpegAtQuality75) {
  // Skipped when cjpeg is not on the path.
  if (std::system("command -v cjpeg >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "cjpeg (Debian package libjpeg-turbo-progs) is not installed";
  }
  test::TempDir dir;
  const Bitmap picture = TestPicture(37, 23);
  // A binary PPM header: width 37, height 23, maximum value 255; each row's 37 x 3 bytes follow.
  std::string ppm = "P6\n37 23\n255\n";
  for (int y = 0; y < picture.Height(); ++y) {
    ppm.append(reinterpret_cast<const char*>(picture.Row(y)), 37 * 3);
  }
  test::WriteFileBytes(dir / "in.ppm", ppm);
  const std::string command = "cjpeg -quality 75 -outfile '" + (dir / "out.jpg").string() + "' '" +
                              (dir / "in.ppm").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string expected = test::ReadFileBytes(dir / "out.jpg");
  const Bytes ours = EncodeJpeg(picture);
  // Compared as strings so that a mismatch shows both sides.
  EXPECT_EQ(std::string(ours.begin(), ours.end()), expected);
}

// Streamed into the file as it is made: the same bytes as in memory, larger than the stream's
// buffer so that it is emptied many times; a file that cannot be written is named and leaves
// no file behind.
TEST(Jpeg, WritingAFileStreamsTheBytesOfEncodeJpeg) {
  test::TempDir dir;
  // The 700 x 500 picture is large enough to empty the stream's buffer repeatedly; the 1 x 1
  // picture ends within a single buffer.
  for (const Bitmap& picture : {TestPicture(700, 500), TestPicture(1, 1)}) {
    WriteJpegFile(dir / "out.jpg", picture);
    const Bytes expected = EncodeJpeg(picture);
    EXPECT_EQ(test::ReadFileBytes(dir / "out.jpg"), std::string(expected.begin(), expected.end()));
  }
  try {
    WriteJpegFile(dir / "missing/out.jpg", TestPicture(8, 8));
    ADD_FAILURE() << "written into a missing folder";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("missing/out.jpg"), std::string::npos) << e.what();
  }
  // A disk that fills while the stream is written, beyond the writer's own buffer of 1 MB:
  // a file size limit stands in for it.
  Bitmap noise(2000, 1500);
  // Pseudo-random bytes from a fixed seed compress badly, so the output stays large on every run.
  std::uint32_t seed = 1;
  for (int y = 0; y < noise.Height(); ++y) {
    for (std::size_t i = 0; i < 3 * std::size_t(noise.Width()); ++i) {
      seed = seed * 1103515245 + 12345;
      noise.Row(y)[i] = static_cast<std::uint8_t>(seed >> 16);
    }
  }
  // 3 << 19 is 1,572,864 bytes, more than the writer's 1 MB buffer.
  ASSERT_GT(EncodeJpeg(noise).size(), std::size_t{3} << 19);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // The soft limit becomes 64 << 10 = 65,536 bytes; the hard limit is unchanged so that the old
  // limit can be restored.
  const rlimit small{rlim_t{64} << 10, limit.rlim_max};
  // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
  // process; the signal is set before the limit takes effect.
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  try {
    WriteJpegFile(dir / "full.jpg", noise);
  } catch (const Exception& e) {
    error = e.what();
  }
  // The limit and signal are restored before the checks, so later writes in this process are not
  // capped.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_NE(error.find("full.jpg"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "full.jpg"));
  // An empty bitmap must fail too, and it leaves no file.
  EXPECT_THROW(WriteJpegFile(dir / "empty.jpg", Bitmap()), Exception);
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.jpg"));
}

TEST(Jpeg, ReadsEveryKindOfFileAsRgb) {
  const auto gray = [](int x, int y, int) {
    // Left half 40; right half 200 or 201 on alternate rows, within the tolerance of 8.
    return static_cast<std::uint8_t>(x < 8 ? 40 : 200 + y % 2);
  };
  const auto rgb = [](int x, int, int c) {
    return static_cast<std::uint8_t>(c == 0 ? 250 : c == 1 ? (x < 8 ? 10 : 128) : 60);
  };
  // Adobe's CMYK is stored inverted: 255 means no ink. Left half cyan, right half red.
  const auto cmyk = [](int x, int, int c) {
    const bool cyan = x < 8;
    const int ink = c == 3 ? 0 : cyan ? (c == 0 ? 255 : 0) : (c == 0 ? 0 : 255);
    return static_cast<std::uint8_t>(255 - ink);
  };
  struct Case {
    const char* name;
    RawImage image;
    std::function<void(jpeg_compress_struct&)> tune;
    // left is expected for x < 8 and right for x >= 8.
    TColor left, right;
  } cases[] = {
      {"baseline", {16, 8, 3, JCS_RGB, rgb}, [](auto&) {}, RGB(250, 10, 60), RGB(250, 128, 60)},
      {"progressive",
       {16, 8, 3, JCS_RGB, rgb},
       [](auto& c) { jpeg_simple_progression(&c); },
       RGB(250, 10, 60),
       RGB(250, 128, 60)},
      {"arithmetic",
       {16, 8, 3, JCS_RGB, rgb},
       [](auto& c) { c.arith_code = TRUE; },
       RGB(250, 10, 60),
       RGB(250, 128, 60)},
      {"grayscale",
       {16, 8, 1, JCS_GRAYSCALE, gray},
       [](auto&) {},
       RGB(40, 40, 40),
       RGB(200, 200, 200)},
      {"cmyk", {16, 8, 4, JCS_CMYK, cmyk}, [](auto&) {}, RGB(0, 255, 255), RGB(255, 0, 0)},
      {"ycck",
       {16, 8, 4, JCS_CMYK, cmyk},
       [](auto& c) { jpeg_set_colorspace(&c, JCS_YCCK); },
       RGB(0, 255, 255),
       RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    const Bitmap picture = ReadJpeg(EncodeRaw(c.image, c.tune));
    ASSERT_EQ(picture.Width(), 16) << c.name;
    ASSERT_EQ(picture.Height(), 8) << c.name;
    // The expected picture is built in place: c.right everywhere, then c.left over the first 8
    // columns.
    EXPECT_LE(MaxDifference(picture,
                            [&] {
                              Bitmap expected = Bitmap::Filled(16, 8, c.right);
                              for (int y = 0; y < 8; ++y)
                                for (int x = 0; x < 8; ++x) expected.SetPixel(x, y, c.left);
                              return expected;
                            }()),
              8)
        << c.name;
  }
}

// A CMYK photo marked with Exif orientation 8 (a quarter turn counter-clockwise) is turned
// like any other: its one black pixel at the stored top-left ends at the bottom-left.
TEST(Jpeg, CmykPhotosAreTurnedUprightToo) {
  const Bytes stored = EncodeRaw(
      {5, 3, 4, JCS_CMYK,
       [](int x, int y, int c) { return std::uint8_t(c == 3 && x == 0 && y == 0 ? 255 : 0); }},
      [](jpeg_compress_struct& cinfo) { cinfo.write_Adobe_marker = FALSE; });
  const Bytes exif = {0xFF, 0xE1, 0,    34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                      1,    0,    0x12, 1,  3,   0,   1,   0,   0, 0, 8,   0,   0,  0, 0, 0, 0, 0};
  // The Exif segment is spliced in right after the 2-byte start marker, ahead of every other
  // segment.
  Bytes file(stored.begin(), stored.begin() + 2);
  file.insert(file.end(), exif.begin(), exif.end());
  file.insert(file.end(), stored.begin() + 2, stored.end());
  const Bitmap read = ReadJpeg(file);
  // The stored 5 x 3 picture comes back 3 wide and 5 tall.
  ASSERT_EQ(read.Width(), 3);
  ASSERT_EQ(read.Height(), 5);
  EXPECT_LT(RedOf(read.Pixel(0, 4)), 40);
  EXPECT_GT(RedOf(read.Pixel(0, 0)), 215);
  EXPECT_GT(RedOf(read.Pixel(2, 4)), 215);
}

TEST(Jpeg, BadDataFailsWithAClearMessage) {
  // Empty input, plain text, and a start marker followed by the start of a segment and nothing
  // else.
  const std::string texts[] = {"", "not a picture at all", std::string("\xFF\xD8\xFF\xE0", 4)};
  for (const std::string& text : texts) {
    const Bytes bytes(text.begin(), text.end());
    try {
      ReadJpeg(bytes);
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const Exception& e) {
      // rfind at position 0 tests that the message starts with this 30-character prefix.
      EXPECT_EQ(std::string(e.what()).rfind("The JPEG file cannot be read: ", 0), 0u) << e.what();
      // Longer than 32 characters, so some reason follows the prefix.
      EXPECT_GT(std::string(e.what()).size(), 32u) << "libjpeg's reason follows";
    }
  }
}

TEST(Jpeg, TruncatedFileKeepsTheRowsDecodedSoFar) {
  const Bytes whole = EncodeJpeg(TestPicture(256, 256));
  const Bitmap full = ReadJpeg(whole);
  // Cuts at two thirds of the bytes; rows 0 to 95 must match the full decode exactly, while the
  // last row must differ.
  const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() * 2 / 3));
  const Bitmap partial = ReadJpeg(cut);
  ASSERT_EQ(partial.Width(), 256);
  ASSERT_EQ(partial.Height(), 256);
  for (int y = 0; y < 96; ++y) {
    ASSERT_TRUE(std::equal(partial.Row(y), partial.Row(y) + 256 * 3, full.Row(y))) << "row " << y;
  }
  EXPECT_FALSE(std::equal(partial.Row(255), partial.Row(255) + 256 * 3, full.Row(255)));

  // Cut inside the header, before any picture data: nothing to show, so an error.
  const Bytes header(whole.begin(), whole.begin() + 300);
  EXPECT_THROW(ReadJpeg(header), Exception);
}

// Overwrites the frame header's height and width (SOF0: FF C0, length, precision, height, width).
Bytes WithClaimedSize(Bytes bytes, int width, int height) {
  for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      bytes[i + 5] = static_cast<std::uint8_t>(height >> 8), bytes[i + 6] = height & 255;
      bytes[i + 7] = static_cast<std::uint8_t>(width >> 8), bytes[i + 8] = width & 255;
      return bytes;
    }
  }
  ADD_FAILURE() << "no SOF0 marker";
  return bytes;
}

TEST(Jpeg, HugeClaimedSizeIsRefusedBeforeAllocating) {
  const Bytes small = EncodeJpeg(TestPicture(8, 8));
  // 65000 x 65000 is refused under the default limit, and 4000 x 3000 = 12,000,000 exceeds
  // maxPixels 1,000,000.
  EXPECT_THROW(ReadJpeg(WithClaimedSize(small, 65000, 65000)), Exception);
  EXPECT_THROW(ReadJpeg(WithClaimedSize(small, 4000, 3000), {.maxPixels = 1000000}), Exception);
  // 8 x 8 = 64 equals maxPixels and is accepted, so the limit is inclusive.
  const Bitmap ok = ReadJpeg(WithClaimedSize(small, 8, 8), {.maxPixels = 64});
  EXPECT_EQ(ok.Width(), 8);
}

TEST(Jpeg, ReadsFromFileAndNamesAMissingOne) {
  test::TempDir dir;
  // The file is written with WriteFileAtomically, not the JPEG writer, so only reading is tested
  // here.
  WriteFileAtomically(dir / "a.jpg", EncodeJpeg(TestPicture(10, 10)));
  EXPECT_EQ(ReadJpegFile(dir / "a.jpg").Width(), 10);
  try {
    ReadJpegFile(dir / "missing.jpg");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("missing.jpg"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quillo
