/*
 * Encodes a Bitmap as a PNG file in memory through libpng. EncodePng checks the keywords, builds
 * libpng's text records and row pointers, and converts any format other than pf32bit or pf24bit to
 * a 24-bit copy. PngEncoder owns the libpng structures, while PngSink collects the bytes libpng
 * emits through WriteToSink. WriteRows then runs the whole libpng sequence under one setjmp. An
 * allocation failure inside the sink is flagged so that it surfaces as std::bad_alloc, not as a
 * damaged-write Exception.
 */
#include "pictures/PngWrite.h"

#include <png.h>
#include <zlib.h>

#include <new>

#include "platform/Exception.h"

namespace quillo {
namespace {

// The output vector is owned by EncodePng; noMemory tells an allocation failure apart from
// libpng's own errors once WriteRows has returned false.
struct PngSink {
  std::vector<std::uint8_t>* out = nullptr;
  bool noMemory = false;
};

void WriteToSink(png_structp png, png_bytep data, std::size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  // A failed insert is caught here and turned into libpng's error path, which ends in WriteRows
  // returning false.
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    sink->noMemory = true;
    png_error(png, "out of memory");
  }
}
// The bytes already sit in the vector, so there is nothing to flush.
void FlushSink(png_structp) {}
// The message is dropped; control returns to the setjmp in WriteRows, which reports false.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: this frame holds only plain data, so no C++ destructor is
// ever skipped.
bool WriteRows(png_structp png, png_infop info, int width, int height, bool alpha, int level,
               png_bytepp rows, png_textp texts, int textCount) {
  // Every libpng call below must come after this setjmp, since any of them may longjmp back here.
  if (setjmp(png_jmpbuf(png))) return false;
  // Always 8 bits a channel and never interlaced; only the colour type follows alpha.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  // Levels 0 and 1 use the sub filter alone; higher levels let libpng try every filter on each
  // row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 level <= kPngFastLevel ? PNG_FILTER_SUB : PNG_ALL_FILTERS);
  // Texts are set before png_write_info, so they are written ahead of the image data.
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

class PngEncoder {
 public:
  // If either structure cannot be made, both are released and the failure is reported as
  // std::bad_alloc.
  PngEncoder() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr) {
      png_destroy_write_struct(&png_, &info_);
      throw std::bad_alloc();
    }
  }
  ~PngEncoder() { png_destroy_write_struct(&png_, &info_); }
  // Copying is forbidden because the destructor frees the libpng structures.
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  png_structp Png() const { return png_; }
  png_infop Info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// A keyword PNG accepts: 1 to 79 printable Latin-1 characters, no leading, trailing or double
// space (checked here, so a bad one is an error and not a chunk libpng quietly drops).
bool ValidKeyword(const std::string& key) {
  // A key that does not end with a space lets the loop read key[i + 1] only after a space, which
  // is never the last byte.
  if (key.empty() || key.size() > 79 || key.front() == ' ' || key.back() == ' ') return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    // Only bytes 0x20 to 0x7E pass, and two spaces in a row fail.
    if (c < 0x20 || c > 0x7E || (c == ' ' && key[i + 1] == ' ')) return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& picture, int compressionLevel,
                                    std::span<const PngText> texts) {
  if (picture.Empty()) throw Exception("An empty picture cannot be written as PNG.");
  // The records point into the strings of `texts`, which outlive the write because it finishes
  // inside this call.
  std::vector<png_text> chunks(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!ValidKeyword(texts[i].key)) {
      throw Exception("\"" + texts[i].key + "\" cannot be a keyword of a PNG file.");
    }
    // With no compression and itxt_length set, each entry becomes an uncompressed iTXt chunk.
    chunks[i].compression = PNG_ITXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(texts[i].key.c_str());
    chunks[i].text = const_cast<char*>(texts[i].text.c_str());
    chunks[i].itxt_length = texts[i].text.size();
  }
  const bool alpha = picture.Format() == PixelFormat::pf32bit;
  Bitmap converted;
  const Bitmap* source = &picture;
  // Any format other than pf32bit or pf24bit is written from a 24-bit copy.
  if (!alpha && picture.Format() != PixelFormat::pf24bit) {
    converted = picture.ConvertedTo(PixelFormat::pf24bit);
    source = &converted;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(source->Height()));
  for (int y = 0; y < source->Height(); ++y) {
    // libpng only reads these rows while writing, despite its non-const pointer type.
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(source->Row(y));
  }
  std::vector<std::uint8_t> out;
  // Roughly what a fast encode of a photo gives; grows when needed.
  out.reserve(source->SizeBytes() / 2 + 1024);
  PngSink sink{&out};
  PngEncoder encoder;
  png_set_write_fn(encoder.Png(), &sink, WriteToSink, FlushSink);
  // The level is clamped into zlib's 0 to 9 range, so 12 becomes 9 and -3 becomes 0.
  const int level = compressionLevel < Z_NO_COMPRESSION     ? Z_NO_COMPRESSION
                    : compressionLevel > Z_BEST_COMPRESSION ? Z_BEST_COMPRESSION
                                                            : compressionLevel;
  if (!WriteRows(encoder.Png(), encoder.Info(), source->Width(), source->Height(), alpha, level,
                 rows.data(), chunks.data(), static_cast<int>(chunks.size()))) {
    // A failed allocation in the sink is rethrown as std::bad_alloc; every other libpng error
    // becomes an Exception.
    if (sink.noMemory) throw std::bad_alloc();
    throw Exception("The picture could not be written as PNG.");
  }
  return out;
}

}  // namespace quillo
