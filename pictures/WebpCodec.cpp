/*
 * Reads WebP data into a Bitmap through libwebp and writes a Bitmap back as lossy WebP. ReadWebp
 * checks the RIFF header and the declared length, asks libwebp for the picture's features, then
 * takes one of two paths. A still picture is decoded straight into the rows of a Bitmap. An
 * animation goes to ReadFirstFrame, which composes frame one on the animation decoder's canvas and
 * copies it out. Both paths run CheckSize before any large allocation. Every libwebp failure
 * reaches the caller as DamagedPicture, as std::bad_alloc, or as Exception for data that is not
 * WebP at all.
 */
#include "pictures/WebpCodec.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "pictures/LittleEndian.h"
#include "pictures/PictureFile.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

[[noreturn]] void CutShort() {
  throw DamagedPicture("The WebP file is cut short.");
}
[[noreturn]] void Damaged() {
  throw DamagedPicture("The WebP file is damaged.");
}

// libwebp's answer as the reader's error; nothing for VP8_STATUS_OK.
void Check(VP8StatusCode status) {
  // Each branch returns or throws, and the helpers are noreturn, so no case falls through into the
  // next.
  switch (status) {
    case VP8_STATUS_OK:
      return;
    case VP8_STATUS_NOT_ENOUGH_DATA:
      CutShort();
    case VP8_STATUS_OUT_OF_MEMORY:
      throw std::bad_alloc();
    default:
      Damaged();
  }
}

// The size checks every reading path makes before it allocates the picture.
void CheckSize(std::span<const std::uint8_t> data, int width, int height) {
  Bitmap::CheckSize(width, height);
  // Computed in 64 bits because width times height can overflow int. For a 100-byte file the limit
  // is 4,194,304 + 65,536 × 100 = 10,747,904 pixels, so a claimed 4000 x 3000 picture (12,000,000
  // pixels) is refused.
  const std::int64_t pixels = std::int64_t{width} * height;
  if (pixels > kWebpFreePixels &&
      pixels - kWebpFreePixels > kWebpPixelsPerByte * static_cast<std::int64_t>(data.size())) {
    throw DamagedPicture("The WebP file is too small for the picture size it claims (" +
                         std::to_string(width) + " x " + std::to_string(height) + ").");
  }
}

// Lets unique_ptr release the animation decoder on every exit, including the throws from Damaged.
struct AnimDecoderFree {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation as the animation shows it, over a transparent canvas.
Bitmap ReadFirstFrame(std::span<const std::uint8_t> data) {
  const WebPData whole{data.data(), data.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw std::bad_alloc();
  options.color_mode = MODE_RGBA;
  // Decoding stays on the calling thread.
  options.use_threads = 0;
  WebPAnimInfo info{};
  {
    // The canvas size, checked before the decoder allocates its canvases.
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demux(WebPDemux(&whole),
                                                                         WebPDemuxDelete);
    if (!demux) Damaged();
    CheckSize(data, static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH)),
              static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT)));
  }
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderFree> decoder(
      WebPAnimDecoderNew(&whole, &options));
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) Damaged();
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  // canvas points into memory the decoder owns. It is read in full before `decoder` is destroyed
  // at return.
  if (!WebPAnimDecoderHasMoreFrames(decoder.get()) ||
      !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
    Damaged();
  }
  const int width = static_cast<int>(info.canvas_width);
  const int height = static_cast<int>(info.canvas_height);
  const std::size_t rowBytes = std::size_t(width) * 4;
  bool opaque = true;
  // Tests every fourth byte (3, 7, 11, …), the alpha of each RGBA pixel, and stops at the first
  // one that is not 255.
  for (std::size_t i = 3; i < rowBytes * height && opaque; i += 4) opaque = canvas[i] == 255;
  Bitmap picture(width, height, opaque ? PixelFormat::pf24bit : PixelFormat::pf32bit);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = canvas + rowBytes * y;
    std::uint8_t* to = picture.Row(y);
    if (!opaque) {
      std::memcpy(to, from, rowBytes);
      continue;
    }
    // An opaque picture keeps only the first three bytes of each four-byte canvas pixel.
    for (int x = 0; x < width; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
  }
  return picture;
}

}  // namespace

bool IsWebp(std::span<const std::uint8_t> data) {
  // Twelve bytes are enough: "RIFF" at 0, the size at 4, "WEBP" at 8.
  return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
         std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

Bitmap ReadWebp(std::span<const std::uint8_t> data) {
  // Data that is not WebP raises a plain Exception, while damaged WebP raises DamagedPicture.
  if (!IsWebp(data)) throw Exception("The file is not a WebP file.");
  // The RIFF size counts everything after its own field; a file shorter than that lost its end.
  // (A longer one may carry padding or trailing bytes, which libwebp ignores.)
  if (std::uint64_t{LoadU32(data.data() + 4)} + 8 > data.size()) CutShort();
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw std::bad_alloc();
  Check(WebPGetFeatures(data.data(), data.size(), &config.input));
  // An animated file never reaches the still-picture decoder below.
  if (config.input.has_animation) return ReadFirstFrame(data);
  const int width = config.input.width;
  const int height = config.input.height;
  CheckSize(data, width, height);
  const bool alpha = config.input.has_alpha != 0;
  Bitmap picture(width, height, alpha ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
  // libwebp writes into the Bitmap's own buffer with its stride, so no second full-size copy is
  // made.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = picture.Bits();
  config.output.u.RGBA.stride = static_cast<int>(picture.Stride());
  config.output.u.RGBA.size = picture.SizeBytes();
  const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
  WebPFreeDecBuffer(&config.output);  // owns nothing of ours; frees what libwebp may keep
  // Checked only after WebPFreeDecBuffer, so a throw here leaves nothing allocated by libwebp
  // behind.
  Check(status);
  return picture;
}

std::vector<std::uint8_t> EncodeWebp(const Bitmap& picture, int quality) {
  if (picture.Empty()) throw Exception("An empty picture cannot be saved as WebP.");
  if (picture.Width() > kWebpMaxSide || picture.Height() > kWebpMaxSide) {
    throw Exception("A WebP picture can be at most " + std::to_string(kWebpMaxSide) + " x " +
                    std::to_string(kWebpMaxSide) + " pixels; this one is " +
                    std::to_string(picture.Width()) + " x " + std::to_string(picture.Height()) +
                    ". Save it as PNG, JPEG or a bitmap.");
  }
  Bitmap converted;
  const Bitmap* rgb = &picture;
  // Any format other than pf24bit is converted into `converted`, and `rgb` then points at that
  // copy.
  if (picture.Format() != PixelFormat::pf24bit) {
    converted = picture.ConvertedTo(PixelFormat::pf24bit);
    rgb = &converted;
  }
  std::uint8_t* output = nullptr;
  const std::size_t size =
      WebPEncodeRGB(rgb->Bits(), rgb->Width(), rgb->Height(), static_cast<int>(rgb->Stride()),
                    static_cast<float>(quality), &output);
  // Frees libwebp's buffer on every exit. On success the vector below has copied it before this
  // destructor runs.
  const std::unique_ptr<std::uint8_t, decltype(&WebPFree)> owned(output, WebPFree);
  // libwebp reports failure as a size of 0.
  if (size == 0) throw Exception("The picture could not be written as WebP.");
  return {output, output + size};
}

}  // namespace quillo
