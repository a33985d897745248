/*
 * Tests the WebP reader and writer against libwebp itself. The helpers build bitmaps whose pixels
 * follow from their coordinates, encode them through libwebp's simple and animation APIs, and give
 * the bytes to ReadWebp, which the tests check by format, pixels and error text. The writer must
 * match libwebp's own quality-75 RGB output byte for byte and keep a PSNR above 30 dB. The last
 * test goes through SavePictureFile and LoadPictureFile to check the 16383-pixel limit.
 */
#include "pictures/WebpCodec.h"

#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <string>
#include <vector>

#include "pictures/PictureFile.h"
#include "platform/Exception.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::PictureDifference;

// Channels come from the coordinates and wrap at 256, so neighbours differ. For example (3, 2)
// gives 111, 106, 55 and, in 32-bit, alpha 1 + 6 = 7. Alpha stays in 1..255 and is never zero.
Bitmap Colourful(int width, int height, PixelFormat format = PixelFormat::pf24bit) {
  Bitmap b(width, height, format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.Row(y);
    for (int x = 0; x < width; ++x) {
      *p++ = static_cast<std::uint8_t>(x * 37);
      *p++ = static_cast<std::uint8_t>(y * 53);
      *p++ = static_cast<std::uint8_t>((x + y) * 11);
      if (format == PixelFormat::pf32bit) *p++ = static_cast<std::uint8_t>(1 + (x * y) % 255);
    }
  }
  return b;
}

// Takes a buffer that libwebp allocated, copies it into a vector and releases it with WebPFree.
// The size must be the one the encoder returned.
Bytes Owned(std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, data + size);
  WebPFree(data);
  return bytes;
}

// Chooses the RGBA or RGB lossless encoder by format. The stride is passed so each row starts
// where the Bitmap puts it.
Bytes Lossless(const Bitmap& b) {
  std::uint8_t* out = nullptr;
  const int stride = static_cast<int>(b.Stride());
  const std::size_t size =
      b.Format() == PixelFormat::pf32bit
          ? WebPEncodeLosslessRGBA(b.Bits(), b.Width(), b.Height(), stride, &out)
          : WebPEncodeLosslessRGB(b.Bits(), b.Width(), b.Height(), stride, &out);
  return Owned(out, size);
}

// Reads only Width*3 bytes per row, so both pictures must be 24-bit and the same size. For example
// an MSE of 25 gives 10*log10(65025/25) ≈ 34.15 dB. Identical pictures divide by zero and give
// infinity.
double Psnr(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int i = 0; i < a.Width() * 3; ++i) {
      const double d = a.Row(y)[i] - b.Row(y)[i];
      sum += d * d;
    }
  }
  const double mse = sum / (3.0 * a.Width() * a.Height());
  return 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(WebpRead, LosslessFilesReadExactlyAlphaGivesStraightRgba) {
  for (const auto& [w, h] : {std::pair{1, 1}, {333, 77}}) {
    const Bitmap opaque = Colourful(w, h);
    const Bitmap read = ReadWebp(Lossless(opaque));
    EXPECT_EQ(read.Format(), PixelFormat::pf24bit);
    EXPECT_EQ(read, opaque) << w << " x " << h;

    const Bitmap glass = Colourful(w, h, PixelFormat::pf32bit);
    const Bitmap readGlass = ReadWebp(Lossless(glass));
    EXPECT_EQ(readGlass.Format(), PixelFormat::pf32bit);
    EXPECT_EQ(PictureDifference(readGlass, glass), "") << w << " x " << h;
  }
}

// Two frames: the first half red and half transparent, the second all blue.
Bytes TwoFrameAnimation() {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  // Both frames fill the whole 8 x 6 canvas, with lossless config. Frame 0 is added at timestamp 0
  // and frame 1 at 100.
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(8, 6, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int frame = 0; frame < 2; ++frame) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = 8;
    picture.height = 6;
    WebPPictureAlloc(&picture);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Values are 0xAARRGGBB. Frame 1 is opaque blue. Frame 0 is opaque red where x < 4 and
        // fully transparent elsewhere.
        picture.argb[y * picture.argb_stride + x] = frame == 1 ? 0xFF0000FFu
                                                    : x < 4    ? 0xFFFF0000u
                                                               : 0x00000000u;
      }
    }
    WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config);
    WebPPictureFree(&picture);
  }
  // A null frame tells libwebp the animation ends, and 200 becomes the end time of the last frame.
  WebPAnimEncoderAdd(encoder, nullptr, 200, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  WebPAnimEncoderDelete(encoder);
  // The bytes are copied before WebPDataClear frees the assembled buffer.
  Bytes bytes(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return bytes;
}

TEST(WebpRead, AnAnimationGivesItsFirstFrame) {
  const Bytes file = TwoFrameAnimation();
  ASSERT_GT(file.size(), 30u);
  const Bitmap read = ReadWebp(file);
  ASSERT_EQ(read.Format(), PixelFormat::pf32bit);
  ASSERT_EQ(read.Width(), 8);
  ASSERT_EQ(read.Height(), 6);
  EXPECT_EQ(test::RgbaAt(read, 0, 0), (test::Rgba{255, 0, 0, 255}));
  // (7, 5) lies in the transparent right half of frame 0.
  EXPECT_EQ(test::RgbaAt(read, 7, 5).a, 0);
}

// The header of a lossless file that claims `width` x `height` and holds nothing else.
Bytes LosslessHeaderClaiming(int width, int height) {
  // RIFF size 22 = "WEBP" (4) + chunk header (8) + payload (10), so the file is 30 bytes. The
  // payload is the 0x2F signature, the dimension word and five zero bytes.
  test::Bytes b;
  b.Raw({'R', 'I', 'F', 'F'}).U32(22).Raw({'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'}).U32(10);
  // Width-1 goes in the low 14 bits and height-1 in the next 14. Any size up to 16383 leaves the
  // top bits zero.
  const std::uint32_t bits = std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14;
  b.U8(0x2F).U32(bits).Zeros(5);
  return b.Vector();
}

TEST(WebpRead, DamagedCutAndBoastingFilesAreRefusedClearly) {
  const Bytes whole = Lossless(Colourful(200, 100));
  const struct {
    const char* name;
    Bytes data;
    const char* message;
  } kCases[] = {
      {"cut in half", Bytes(whole.begin(), whole.begin() + whole.size() / 2), "cut short"},
      {"cut in the header", Bytes(whole.begin(), whole.begin() + 22), "cut short"},
      {"16383 x 16383 in 30 bytes", LosslessHeaderClaiming(16383, 16383),
       "too small for the picture size it claims (16383 x 16383)"},
      {"garbage after the header",
       [&] {
         Bytes b = whole;
         // Bytes 0..24 (RIFF header, chunk header, signature and dimension word) stay intact, so
         // only the bitstream after them is garbage.
         for (std::size_t i = 25; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 97);
         return b;
       }(),
       "The WebP file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Ties the case names to the data: only the case named "30 bytes" may be exactly 30 bytes
    // long.
    ASSERT_EQ(c.data.size() == 30, std::string(c.name).find("30 bytes") != std::string::npos);
    try {
      ReadWebp(c.data);
      // Reached only if ReadWebp returns. Any exception other than DamagedPicture escapes and
      // fails the test.
      ADD_FAILURE() << "read";
    } catch (const DamagedPicture& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A RIFF container whose form type is not WEBP only has to raise some Exception.
  EXPECT_THROW(ReadWebp(test::AsBytes("RIFF\x04\0\0\0WEBX")), Exception);
}

TEST(WebpWrite, LossyAtQuality75AboveThirtyDecibels) {
  Bitmap photo(320, 240);
  for (int y = 0; y < photo.Height(); ++y) {
    for (int x = 0; x < photo.Width(); ++x) {
      // Red and green ramp across 0..255, and the sine keeps blue within 28..228.
      photo.SetPixel(
          x, y,
          RGB(static_cast<std::uint8_t>(x * 255 / 319), static_cast<std::uint8_t>(y * 255 / 239),
              static_cast<std::uint8_t>(128 + 100 * std::sin(x / 9.0 + y / 13.0))));
    }
  }
  const Bytes file = EncodeWebp(photo);
  std::uint8_t* expected = nullptr;
  const Bytes reference =
      Owned(expected,
            WebPEncodeRGB(photo.Bits(), 320, 240, static_cast<int>(photo.Stride()), 75, &expected));
  // EncodeWebp is pinned to libwebp's simple RGB encoder at quality 75.
  EXPECT_EQ(file, reference) << "what libwebp writes at quality 75 with its defaults";
  const Bitmap read = ReadWebp(file);
  ASSERT_EQ(read.Format(), PixelFormat::pf24bit);
  EXPECT_GT(Psnr(read, photo), 30.0);
}

TEST(WebpWrite, OverTheFormatsLimitIsRefusedBeforeAnyFileIsTouched) {
  test::TempDir dir;
  // 16384 is one pixel over the format's width limit.
  Bitmap wide = Bitmap::Filled(16384, 1, clWhite);
  std::string error;
  EXPECT_FALSE(SavePictureFile(dir / "wide.webp", wide, 2400, &error));
  EXPECT_NE(error.find("16383 x 16383"), std::string::npos) << error;
  EXPECT_NE(error.find("16384 x 1"), std::string::npos) << error;
  // Refusal happens before any file is created, so the directory stays empty.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  Bitmap edge = Bitmap::Filled(16383, 2, clWhite);
  // Exactly at the limit, the save succeeds, and the upper-case extension still selects WebP.
  ASSERT_TRUE(SavePictureFile(dir / "edge.WEBP", edge, 2, &error)) << error;
  Bitmap read;
  ASSERT_TRUE(LoadPictureFile(dir / "edge.WEBP", read));
  EXPECT_EQ(read.Width(), 16383);
}

}  // namespace
}  // namespace quillo
