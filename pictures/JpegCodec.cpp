#include "pictures/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "platform/Exception.h"
#include "platform/FileBytes.h"

// libjpeg reports fatal errors through error_exit, which must not return. Throwing a C++
// exception through libjpeg's C frames is not safe, so error_exit longjmps back to a setjmp
// taken in a function whose frame holds no object with a destructor (RunDecoder, RunEncoder).
// Everything that can reach error_exit runs inside those functions; the objects that need
// cleaning up (the libjpeg state, buffers, the picture) live in their callers, and the callers
// turn the saved message into an Exception once the jump has landed.

namespace quillo {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that libjpeg can step over, a premature end of the file) are counted
// by libjpeg and otherwise ignored: the picture shows what could be decoded.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void InitErrors(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
}

struct Decoder {
  jpeg_decompress_struct cinfo{};
  jpeg_progress_mgr progress{};
  ErrorManager err{};
  JpegReadLimits limits;
  std::unique_ptr<std::uint8_t[]> rowBuffer;  // CMYK rows before conversion
  const char* refusal = nullptr;  // set by checks that stop the decoder with our own text

  Decoder() {
    InitErrors(err);
    cinfo.err = &err.pub;
  }
  ~Decoder() { jpeg_destroy_decompress(&cinfo); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// Progressive files may hold any number of scans, each of which walks the whole picture;
// a hostile file could keep the decoder busy for hours.
void CountScans(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* decoder = reinterpret_cast<Decoder*>(cinfo->client_data);
  if (cinfo->is_decompressor && cinfo->input_scan_number > decoder->limits.maxScans) {
    decoder->refusal = "The JPEG file has too many scans.";
    std::longjmp(decoder->err.jump, 1);
  }
}

// A byte of CMYK in Adobe's convention is stored inverted (255 is no ink); files without the
// Adobe marker store ink amounts directly.
inline std::uint8_t InkToLight(unsigned ink, unsigned black) {
  return (ink * black + 127) / 255;
}

void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = cmyk[3] ^ flip;
    rgb[0] = InkToLight(cmyk[0] ^ flip, k);
    rgb[1] = InkToLight(cmyk[1] ^ flip, k);
    rgb[2] = InkToLight(cmyk[2] ^ flip, k);
  }
}

// Returns false after libjpeg (or a limit check) stopped with an error. May also throw our own
// Exception (size checks, allocation), which unwinds normally: this frame owns nothing.
bool RunDecoder(Decoder& d, const std::uint8_t* data, std::size_t size, Bitmap& out) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (setjmp(d.err.jump) != 0) return false;

  jpeg_create_decompress(&cinfo);
  cinfo.client_data = &d;
  // Caps libjpeg's whole-picture buffers (progressive and multi-scan files keep every
  // coefficient): four components of two bytes per pixel, plus room for padding.
  cinfo.mem->max_memory_to_use = static_cast<long>(d.limits.maxPixels * 8 + (64L << 20));
  d.progress.progress_monitor = CountScans;
  cinfo.progress = &d.progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);

  Bitmap::CheckSize(cinfo.image_width, cinfo.image_height);
  if (std::int64_t{cinfo.image_width} * cinfo.image_height > d.limits.maxPixels) {
    d.refusal = "The JPEG picture is too large.";
    return false;
  }
  bool cmyk = false;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo.out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      d.refusal = "The JPEG file uses a colour space this program cannot show.";
      return false;
  }

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  out.Reset(width, height, PixelFormat::pf24bit);
  if (cmyk) {
    d.rowBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * 4);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    if (cmyk) {
      JSAMPROW row = d.rowBuffer.get();
      jpeg_read_scanlines(&cinfo, &row, 1);
      CmykRowToRgb(row, out.Row(y), width, cinfo.saw_Adobe_marker);
    } else {
      JSAMPROW rows[8];
      const int count = std::min(8, height - y);
      for (int i = 0; i < count; ++i) rows[i] = out.Row(y + i);
      jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

struct Encoder {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  unsigned char* buffer = nullptr;  // malloc'd by jpeg_mem_dest
  unsigned long size = 0;

  Encoder() {
    InitErrors(err);
    cinfo.err = &err.pub;
  }
  ~Encoder() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// Compressed bytes go to a file through a buffer of 64 KB. A failed write is kept as the
// writer's exception and stops the encoder like any libjpeg error; the caller rethrows it.
struct FileDestination {
  static constexpr std::size_t kSize = std::size_t{64} << 10;

  jpeg_destination_mgr pub{};
  AtomicFileWriter* file = nullptr;
  ErrorManager* err = nullptr;
  std::exception_ptr error;
  std::unique_ptr<std::uint8_t[]> buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kSize);

  static void Init(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->pub.next_output_byte = d->buffer.get();
    d->pub.free_in_buffer = kSize;
  }
  static boolean Empty(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->Write(kSize);
    Init(cinfo);
    return TRUE;
  }
  static void Term(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->Write(kSize - d->pub.free_in_buffer);
  }
  static FileDestination* Of(j_compress_ptr cinfo) {
    return reinterpret_cast<FileDestination*>(cinfo->dest);
  }
  // No object with a destructor is alive in this frame when it jumps.
  void Write(std::size_t bytes) {
    bool written = true;
    try {
      file->Write(buffer.get(), bytes);
    } catch (...) {
      error = std::current_exception();
      written = false;
    }
    if (!written) std::longjmp(err->jump, 1);
  }
};

using SetDestination = void (*)(Encoder& e, void* target);

bool RunEncoder(Encoder& e, const Bitmap& rgb, int quality, SetDestination destination,
                void* target) {
  jpeg_compress_struct& cinfo = e.cinfo;
  if (setjmp(e.err.jump) != 0) return false;

  jpeg_create_compress(&cinfo);
  destination(e, target);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.Width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, FALSE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[16];
    const int y = static_cast<int>(cinfo.next_scanline);
    const int count = std::min(16, rgb.Height() - y);
    for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(rgb.Row(y + i));
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

void ReadJpeg(std::span<const std::uint8_t> data, Bitmap& into, const JpegReadLimits& limits) {
  Decoder decoder;
  decoder.limits = limits;
  if (!RunDecoder(decoder, data.data(), data.size(), into)) {
    if (decoder.refusal != nullptr) throw Exception(decoder.refusal);
    throw Exception(std::string("The JPEG file cannot be read: ") + decoder.err.message);
  }
}

Bitmap ReadJpeg(std::span<const std::uint8_t> data, const JpegReadLimits& limits) {
  Bitmap picture;
  ReadJpeg(data, picture, limits);
  return picture;
}

Bitmap ReadJpegFile(const std::filesystem::path& path) {
  return ReadJpeg(ReadFileBytes(path));
}

namespace {

// The picture as red, green, blue rows: itself or a converted copy in `storage`.
const Bitmap& RgbOf(const Bitmap& picture, Bitmap& storage) {
  if (picture.Empty()) throw Exception("An empty picture cannot be saved as JPEG.");
  if (picture.Format() == PixelFormat::pf24bit) return picture;
  storage = picture.ConvertedTo(PixelFormat::pf24bit);
  return storage;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality) {
  Bitmap converted;
  const Bitmap& rgb = RgbOf(picture, converted);
  Encoder encoder;
  const SetDestination memory = [](Encoder& e, void*) {
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  };
  if (!RunEncoder(encoder, rgb, quality, memory, nullptr)) {
    throw Exception(std::string("The JPEG file cannot be written: ") + encoder.err.message);
  }
  return {encoder.buffer, encoder.buffer + encoder.size};
}

void WriteJpegFile(const std::filesystem::path& path, const Bitmap& picture, int quality) {
  Bitmap converted;
  const Bitmap& rgb = RgbOf(picture, converted);
  AtomicFileWriter file(path);
  Encoder encoder;
  FileDestination destination;
  destination.file = &file;
  destination.err = &encoder.err;
  destination.pub.init_destination = FileDestination::Init;
  destination.pub.empty_output_buffer = FileDestination::Empty;
  destination.pub.term_destination = FileDestination::Term;
  const SetDestination toFile = [](Encoder& e, void* target) {
    e.cinfo.dest = &static_cast<FileDestination*>(target)->pub;
  };
  if (!RunEncoder(encoder, rgb, quality, toFile, &destination)) {
    if (destination.error) std::rethrow_exception(destination.error);
    throw Exception(std::string("The JPEG file cannot be written: ") + encoder.err.message);
  }
  file.Commit();
}

}  // namespace quillo
