/*
 * Exercises LoadPictureFile and SavePictureFile end to end on files in a temporary folder. On
 * loading, GIF content loads under any file name, unreadable bytes end in the GIF reader's error
 * whatever the extension, registered readers are chosen by extension, and the target is emptied on
 * failure. On saving, JPEG or 24-bit PNG is chosen by extension, BMP output is converted to a
 * depth chosen from the colour count, and the old file is kept when a write fails. Helpers build a
 * colourful picture, read PNG through libpng's simplified API as an independent check, and cap the
 * file size this process may write so that saves fail half-way.
 */
#include "pictures/PictureFile.h"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "imaging/DrawOverColor.h"
#include "pictures/JpegCodec.h"
#include "platform/Exception.h"
#include "platform/FileBytes.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// A 2 x 1 GIF: a red and a white pixel through a two-colour global table.
const std::string kTinyGif = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13) +
                             std::string("\xFF\x00\x00\xFF\xFF\xFF", 6) +
                             std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10) +
                             std::string("\x02\x02\x44\x0A\x00\x3B", 6);

// Each channel is a multiple of the coordinates wrapped to a byte, so neighbouring pixels differ:
// pixel (2, 1) is RGB(74, 53, 33).
Bitmap Colourful(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y,
                 RGB(static_cast<std::uint8_t>(x * 37), static_cast<std::uint8_t>(y * 53),
                     static_cast<std::uint8_t>((x + y) * 11)));
    }
  }
  return b;
}

// A failed load still resets the target, so the 4 x 4 white fill must be gone rather than kept.
TEST(LoadPictureFile, MissingFileGivesFalseAndAnEmptyPicture) {
  TempDir dir;
  Bitmap picture = Bitmap::Filled(4, 4, clWhite);
  EXPECT_FALSE(LoadPictureFile(dir / "nothing.bmp", picture));
  EXPECT_TRUE(picture.Empty());
}

// The same message for .bmp, .jpg, .png, .ico and .txt means unrecognised bytes are expected to
// fall through to the GIF reader, not to the reader the name suggests.
TEST(LoadPictureFile, ATextFileEndsInTheGifReadersError) {
  TempDir dir;
  for (const char* name : {"notes.bmp", "notes.jpg", "notes.png", "notes.ico", "notes.txt"}) {
    WriteFileBytes(dir / name, "These are not the pixels you are looking for.\n");
    Bitmap picture = Bitmap::Filled(4, 4, clWhite);
    try {
      LoadPictureFile(dir / name, picture);
      ADD_FAILURE() << name << " loaded";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Image read error") << name;
    }
    // The target is emptied even when loading throws.
    EXPECT_TRUE(picture.Empty()) << name;
  }
}

// The result stays an 8-bit indexed picture rather than being widened to true colour.
TEST(LoadPictureFile, GifFilesLoadWhateverTheirNameSays) {
  TempDir dir;
  for (const char* name : {"tiny.gif", "tiny.bmp", "tiny.jpeg", "tiny"}) {
    WriteFileBytes(dir / name, kTinyGif);
    Bitmap picture;
    ASSERT_TRUE(LoadPictureFile(dir / name, picture)) << name;
    EXPECT_EQ(picture.Format(), PixelFormat::pf8bit) << name;
    EXPECT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Pixel(0, 0), RGB(255, 0, 0)) << name;
    EXPECT_EQ(picture.Pixel(1, 0), clWhite) << name;
  }
}

TEST(LoadPictureFile, TransparencyIsKeptUntilDrawnOverABackground) {
  TempDir dir;
  // Four bytes per pixel with alpha last, written straight into the row.
  Bitmap glass(2, 1, PixelFormat::pf32bit);
  const std::uint8_t pixels[] = {255, 0, 0, 0, 0, 0, 255, 128};  // clear red, half blue
  std::copy(std::begin(pixels), std::end(pixels), glass.Row(0));
  const std::vector<std::uint8_t> png = test::EncodePng(glass);
  WriteFileBytes(dir / "glass.png", std::string(png.begin(), png.end()));
  Bitmap picture;
  ASSERT_TRUE(LoadPictureFile(dir / "glass.png", picture));
  ASSERT_EQ(picture.Format(), PixelFormat::pf32bit);
  const Bitmap shown = DrawOverColor(picture, RGB(0, 255, 0));
  // Over green, half blue at alpha 128 gives blue 255 * 128 / 255 = 128 and green 255 * 127 / 255
  // = 127, so RGB(0, 127, 128); the fully clear pixel shows only the background.
  EXPECT_EQ(shown.Pixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(shown.Pixel(1, 0), RGB(0, 127, 128));
}

// The tiny GIF must produce exactly one progress call, with done and count both 1.
TEST(LoadPictureFile, ReportsGifProgress) {
  TempDir dir;
  WriteFileBytes(dir / "tiny.gif", kTinyGif);
  Bitmap picture;
  std::vector<std::pair<int, int>> calls;
  LoadPictureFile(dir / "tiny.gif", picture, [&](int done, int count) {
    calls.push_back({done, count});
  });
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Extensions match without regard to case: registered as QuilloTest, the reader is found as
// quillotest. The reader gets the raw file bytes, so the eight-byte content "anything" gives a
// picture 8 pixels wide.
TEST(LoadPictureFile, ReadersAreChosenByExtension) {
  TempDir dir;
  WriteFileBytes(dir / "a.quillotest", "anything");
  RegisterPictureReader("QuilloTest", [](std::span<const std::uint8_t> data) {
    return Bitmap::Filled(static_cast<int>(data.size()), 1, RGB(1, 2, 3));
  });
  EXPECT_TRUE(HasPictureReader("quillotest"));
  Bitmap picture;
  ASSERT_TRUE(LoadPictureFile(dir / "a.quillotest", picture));
  EXPECT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Pixel(0, 0), RGB(1, 2, 3));
}

// A .wmf file with no reader registered for it throws UnsupportedPicture rather than the generic
// read error, and the target is still emptied.
TEST(LoadPictureFile, MetafilesWithoutTheirReaderFailClearly) {
  TempDir dir;
  WriteFileBytes(dir / "drawing.wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
  Bitmap picture;
  EXPECT_THROW(LoadPictureFile(dir / "drawing.wmf", picture), UnsupportedPicture);
  EXPECT_TRUE(picture.Empty());
}

// The extension matches in any case. The saved bytes must equal EncodeJpeg of the untouched
// picture, so a colour count of 2 has no effect on JPEG output and the caller's picture stays as
// it was.
TEST(SavePictureFile, JpegNamesWriteJpegWhateverTheColours) {
  TempDir dir;
  for (const char* name : {"photo.JPEG", "photo.jpg", "photo.Jpg"}) {
    Bitmap picture = Colourful(16, 16);
    const Bitmap before = picture;
    ASSERT_TRUE(SavePictureFile(dir / name, picture, 2)) << name;
    const std::string bytes = ReadFileBytes(dir / name);
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF") << name;
    const std::vector<std::uint8_t> expected = EncodeJpeg(before);
    EXPECT_TRUE(bytes == std::string(expected.begin(), expected.end())) << name;
    EXPECT_EQ(picture, before) << "a JPEG save leaves the picture as it was";
  }
}

// What libpng's simplified reader makes of a file, as 8-bit RGB.
Bitmap ReadBySimplifiedApi(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Any failure, in the header or in the pixel data, returns an empty Bitmap, which then fails the
  // caller's comparison.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  // PNG_FORMAT_RGB asks libpng to convert whatever the file holds to three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  Bitmap picture(static_cast<int>(image.width), static_cast<int>(image.height));
  // Passing the Bitmap's stride lets libpng write straight into its row layout, padding included.
  if (!png_image_finish_read(&image, nullptr, picture.Bits(),
                             static_cast<png_int_32>(picture.Stride()), nullptr)) {
    return {};
  }
  return picture;
}

// The cases cover a single pixel, a 333-pixel width whose 999-byte RGB rows are not a multiple of
// four, and an upper-case extension. Colour counts of 2 and 256 must not reduce a PNG.
TEST(SavePictureFile, PngNamesWriteExact24BitRgbWhateverTheColours) {
  TempDir dir;
  const struct {
    const char* name;
    int width, height, colors;
  } kCases[] = {{"dot.png", 1, 1, 2400}, {"shot.png", 333, 77, 2}, {"SHOT.PNG", 333, 77, 256}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap picture = Colourful(c.width, c.height);
    const Bitmap before = picture;
    ASSERT_TRUE(SavePictureFile(dir / c.name, picture, c.colors));
    EXPECT_EQ(picture, before) << "the colour count is not applied";
    const std::string bytes = ReadFileBytes(dir / c.name);
    // IHDR follows the 8-byte signature and its 4-byte length, so its type sits at offset 12, bit
    // depth at 24 and colour type at 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type: RGB";
    EXPECT_EQ(ReadBySimplifiedApi(bytes), before);
  }
}

// Each colour count picks a BMP depth: 2 gives 1 bit, 16 gives 4, 256 gives 8, and 2400 or 0 give
// 24. Widths of 1, 13 and 32 make rows of awkward bit lengths at the low depths. The loaded file
// must equal the picture as SavePictureFile left it, converted in place.
TEST(SavePictureFile, EveryBitmapDepthRoundTrips) {
  TempDir dir;
  struct {
    int colors;
    PixelFormat format;
  } cases[] = {{2, PixelFormat::pf1bit},
               {16, PixelFormat::pf4bit},
               {256, PixelFormat::pf8bit},
               {2400, PixelFormat::pf24bit},
               {0, PixelFormat::pf24bit}};
  for (const auto& c : cases) {
    for (auto [w, h] : {std::pair{1, 1}, {13, 7}, {32, 3}}) {
      Bitmap picture = Colourful(w, h);
      const std::string name = "out" + std::to_string(c.colors) + ".bmp";
      ASSERT_TRUE(SavePictureFile(dir / name, picture, c.colors)) << name;
      EXPECT_EQ(picture.Format(), c.format) << "the picture stays converted";
      Bitmap loaded;
      ASSERT_TRUE(LoadPictureFile(dir / name, loaded));
      EXPECT_EQ(loaded, picture) << c.colors << " colours, " << w << " x " << h;
    }
  }
}

// With only two colours present, the 256-entry palette holds red at index 0 and white at index 1,
// and the other 254 entries are default entries. So the red pixel (1, 1) is index 0 and the white
// pixel (0, 0) is index 1.
TEST(SavePictureFile, RedAndWhiteAt256ColoursKeepTableOrder) {
  TempDir dir;
  Bitmap picture = Bitmap::Filled(2, 2, clWhite);
  picture.SetPixel(1, 1, RGB(255, 0, 0));
  ASSERT_TRUE(SavePictureFile(dir / "two.bmp", picture, 256));
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureFile(dir / "two.bmp", loaded));
  ASSERT_EQ(loaded.Format(), PixelFormat::pf8bit);
  ASSERT_EQ(loaded.Palette().size(), 256u);
  EXPECT_EQ(loaded.Palette()[0], (PaletteEntry{255, 0, 0}));
  EXPECT_EQ(loaded.Palette()[1], (PaletteEntry{255, 255, 255}));
  EXPECT_EQ(std::count(loaded.Palette().begin(), loaded.Palette().end(), PaletteEntry{}), 254);
  EXPECT_EQ(loaded.Index(1, 1), 0);
  EXPECT_EQ(loaded.Index(0, 0), 1);
}

// At two colours the palette is white then black, and each pixel goes to one side by brightness.
// The light lilac becomes index 0; the dark green and the saturated red both become index 1.
TEST(SavePictureFile, TwoColoursMakeLightWhiteAndDarkBlack) {
  TempDir dir;
  Bitmap picture = Bitmap::Filled(3, 1, RGB(230, 220, 240));
  picture.SetPixel(1, 0, RGB(20, 40, 10));
  picture.SetPixel(2, 0, RGB(250, 10, 10));  // red is darker than the middle
  ASSERT_TRUE(SavePictureFile(dir / "mono.bmp", picture, 2));
  Bitmap loaded;
  ASSERT_TRUE(LoadPictureFile(dir / "mono.bmp", loaded));
  ASSERT_EQ(loaded.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(loaded.Palette(), (std::vector<PaletteEntry>{{255, 255, 255}, {0, 0, 0}}));
  EXPECT_EQ(loaded.Index(0, 0), 0);
  EXPECT_EQ(loaded.Index(1, 0), 1);
  EXPECT_EQ(loaded.Index(2, 0), 1);
}

// Limits the size of files this process may write, so a save fails half-way as on a full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored first, so writing past the limit makes the write call fail with an error
  // instead of ending the process. The old handler and the old limit are kept for the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit changes and the hard limit is kept, so the destructor may raise the soft
    // limit back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so no write meets the lowered limit once the
  // signal's default action is back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

// A failed BMP save returns false and fills the error string, while a failed JPEG save throws
// Exception; either way the earlier 4 x 4 file keeps its bytes. The 300 x 300 picture holds 270
// 000 bytes of pixels, far over the 4096-byte cap.
TEST(SavePictureFile, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  Bitmap small = Colourful(4, 4);
  ASSERT_TRUE(SavePictureFile(dir / "keep.bmp", small, 2400));
  ASSERT_TRUE(SavePictureFile(dir / "keep.jpg", small, 2400));
  const std::string oldBmp = ReadFileBytes(dir / "keep.bmp");
  const std::string oldJpeg = ReadFileBytes(dir / "keep.jpg");

  Bitmap large = Colourful(300, 300);
  std::string error;
  {
    const FileSizeLimit limit(4096);
    EXPECT_FALSE(SavePictureFile(dir / "keep.bmp", large, 2400, &error));
    EXPECT_THROW(SavePictureFile(dir / "keep.jpg", large, 2400), Exception);
  }
  EXPECT_NE(error.find("keep.bmp"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(dir / "keep.bmp"), oldBmp);
  EXPECT_EQ(ReadFileBytes(dir / "keep.jpg"), oldJpeg);
  // Only the two kept files may remain, so anything written beside a target during a failed save
  // must be gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
      << "no temporary file is left behind";

  // A missing parent folder also returns false, and the message carries the system's error text.
  EXPECT_FALSE(SavePictureFile(dir / "no-such-folder" / "x.bmp", large, 2400, &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A PNG save that cannot finish returns false with the file name in the message and leaves the old
// file. A save into a folder that takes no new entries fails as well.
TEST(SavePictureFile, AFailedPngWriteKeepsTheOldFileAndSaysWhy) {
  TempDir dir;
  Bitmap small = Colourful(4, 4);
  ASSERT_TRUE(SavePictureFile(dir / "keep.png", small, 2400));
  const std::string old = ReadFileBytes(dir / "keep.png");
  // Noise does not compress: the file is about as large as the pixels.
  Bitmap noisy(300, 300);
  // A fixed seed keeps the noise, and so the size of the encoded file, the same on every run.
  std::mt19937 random(3);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 900; ++x) noisy.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  std::string error;
  {
    const FileSizeLimit limit(4096);
    EXPECT_FALSE(SavePictureFile(dir / "keep.png", noisy, 2400, &error));
  }
  EXPECT_NE(error.find("keep.png"), std::string::npos) << error;
  EXPECT_TRUE(ReadFileBytes(dir / "keep.png") == old);

  // A folder that cannot be written to; root writes anywhere, so for root a "folder" that is a
  // file.
  const bool root = geteuid() == 0;
  const std::filesystem::path folder = root ? dir / "plain-file" : dir / "locked";
  if (root) {
    WriteFileBytes(folder, "not a folder");
  } else {
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(SavePictureFile(folder / "keep.png", small, 2400));
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  error.clear();
  // The old keep.png inside the locked folder is itself still writable, so this failure shows the
  // save needs a new entry in the folder, not just the old file.
  EXPECT_FALSE(SavePictureFile(folder / "keep.png", noisy, 2400, &error));
  EXPECT_NE(error.find(root ? "Not a directory" : "Permission denied"), std::string::npos) << error;
  if (!root) {
    EXPECT_TRUE(ReadFileBytes(folder / "keep.png") == old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // Write permission is given back so the folder and its contents can be deleted afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  }
  // The two entries are the first keep.png and the locked folder, or the plain file when running
  // as root.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2)
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace quillo
