#include "pictures/PngRead.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/Exception.h"

namespace quillo {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate never expands data by more than about 1032:1, so a file of N bytes cannot hold more
// than this many bytes of filtered rows; a header claiming more lies about the size.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kInflateSlack = 64 * 1024;

struct PngSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  bool cutShort = false;
};

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t fileRowBytes = 0;  // bytes of one row as stored, before our transforms
  int channels = 0;              // after the transforms: 3 or 4
};

// libpng reports errors by longjmp. The callbacks and the two functions that call libpng below
// hold only plain data, so no C++ destructor is ever skipped; every C++ object lives in ReadPng.
void ReadFromSource(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->size - source->pos < length) {
    source->cutShort = true;
    png_error(png, "cut short");
  }
  std::memcpy(out, source->data + source->pos, length);
  source->pos += length;
}

void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

bool ReadHeaderAndSetTransforms(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, Bitmap::kMaxSide, Bitmap::kMaxSide);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->fileRowBytes = png_get_rowbytes(png, info);

  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->channels = png_get_channels(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The end chunks are not read: a file whose pixels are complete is shown even when what
  // follows them is missing or damaged.
  png_read_image(png, rows);
  return true;
}

bool ReadEnd(png_structp png, png_infop endInfo) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_end(png, endInfo);
  return true;
}

void CollectTexts(png_structp png, png_infop info, std::vector<PngText>& texts) {
  png_textp chunks = nullptr;
  int count = 0;
  png_get_text(png, info, &chunks, &count);
  for (int i = 0; i < count; ++i) {
    const png_text& chunk = chunks[i];
    const std::size_t length =
        chunk.compression >= PNG_ITXT_COMPRESSION_NONE ? chunk.itxt_length : chunk.text_length;
    texts.push_back({chunk.key, std::string(chunk.text != nullptr ? chunk.text : "", length)});
  }
}

class PngDecoder {
 public:
  PngDecoder() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) {
      png_destroy_read_struct(&png_, &info_, nullptr);
      throw Exception("Not enough memory to read the PNG file.");
    }
  }
  ~PngDecoder() { png_destroy_read_struct(&png_, &info_, &endInfo_); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }
  // The chunks after the pixels, kept apart from those before them.
  png_infop EndInfo() {
    if (endInfo_ == nullptr) endInfo_ = png_create_info_struct(png_);
    if (endInfo_ == nullptr) throw Exception("Not enough memory to read the PNG file.");
    return endInfo_;
  }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_infop endInfo_ = nullptr;
};

std::uint32_t BigU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The size in the first chunk, checked before libpng sees it, so that an absurd size reads
// as such rather than as damage.
void CheckClaimedSize(std::span<const std::uint8_t> data) {
  if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return;
  Bitmap::CheckSize(BigU32(data.data() + 16), BigU32(data.data() + 20));
}

[[noreturn]] void Fail(const PngSource& source) {
  throw Exception(source.cutShort ? "The PNG file is cut short." : "The PNG file is damaged.");
}

void Decode(std::span<const std::uint8_t> data, Bitmap& into, std::vector<PngText>* texts) {
  if (!IsPng(data)) throw Exception("The file is not a PNG file.");
  CheckClaimedSize(data);
  PngSource source{data.data(), data.size(), 0, false};
  PngDecoder decoder;
  png_set_read_fn(decoder.Png(), &source, ReadFromSource);

  PngHeader header;
  if (!ReadHeaderAndSetTransforms(decoder.Png(), decoder.Info(), &header)) Fail(source);
  if (header.channels != 3 && header.channels != 4) Fail(source);
  Bitmap::CheckSize(header.width, header.height);
  const std::uint64_t filtered = (std::uint64_t{header.fileRowBytes} + 1) * header.height;
  if (filtered > kMaxInflateRatio * data.size() + kInflateSlack) {
    throw Exception("The PNG file is cut short.");
  }

  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  into.Reset(width, height, header.channels == 4 ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = into.Row(y);
  if (!ReadRows(decoder.Png(), rows.data())) Fail(source);
  if (texts == nullptr) return;
  png_infop endInfo = decoder.EndInfo();
  if (!ReadEnd(decoder.Png(), endInfo)) Fail(source);
  texts->clear();
  CollectTexts(decoder.Png(), decoder.Info(), *texts);
  CollectTexts(decoder.Png(), endInfo, *texts);
}

}  // namespace

bool IsPng(std::span<const std::uint8_t> data) {
  return data.size() >= sizeof kSignature &&
         std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

Bitmap ReadPng(std::span<const std::uint8_t> data) {
  Bitmap result;
  ReadPng(data, result);
  return result;
}

void ReadPng(std::span<const std::uint8_t> data, Bitmap& into) {
  Decode(data, into, nullptr);
}

void ReadPng(std::span<const std::uint8_t> data, Bitmap& into, std::vector<PngText>& texts) {
  Decode(data, into, &texts);
}

}  // namespace quillo
